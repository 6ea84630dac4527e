#pragma once

#include <benchmark/benchmark.h>

#include <vector>

namespace vl::bench {

// The display reporter the flags ask for, noting whether any benchmark stopped with an error (a scene
// that does not hold what its goal names, a program that never started): such a run fails.
class ErrorNotingReporter final : public benchmark::BenchmarkReporter {
public:
    explicit ErrorNotingReporter(benchmark::BenchmarkReporter* display) : m_display(display) {}

    bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            m_failed = m_failed || run.error_occurred;
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }

    bool failed() const { return m_failed; }

private:
    benchmark::BenchmarkReporter* m_display;
    bool m_failed = false;
};

// Runs the benchmarks the flags select: the process's exit status, 1 when one of them failed.
inline int runBenchmarks() {
    ErrorNotingReporter reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}

} // namespace vl::bench
