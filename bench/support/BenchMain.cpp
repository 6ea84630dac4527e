// The main of the benchmarks that need a Qt application object and nothing else.
#include "BenchRun.h"
#include "core/Trace.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    vl::TraceRouter::install();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    return vl::bench::runBenchmarks();
}
