// The main of the benchmarks that draw widgets: offscreen unless a platform is named.
#include "BenchRun.h"
#include "core/Trace.h"

#include <QApplication>

int main(int argc, char** argv) {
    vl::TraceRouter::install();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    return vl::bench::runBenchmarks();
}
