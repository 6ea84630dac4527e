// Two races of the kind our code could make, with no synchronisation a thread sanitizer can see:
// run under it with the project's suppressions, each must still be reported. A suppression that
// silenced a race of ours would make the canary tests built from this program fail.
//
//   race_probe timer    a worker writes an int that the main thread reads in a QTimer::singleShot call
//   race_probe bytes    a worker writes a buffer that the main thread copies into a QByteArray

#include <QByteArray>
#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

int g_count = 0;
char g_buffer[64];
std::atomic<bool> g_written{false}; // polled with relaxed loads only: no order the sanitizer sees

// Waits in real time until the worker is done, without ordering anything (a sleep would leave the
// sanitizer a hint of order).
void waitForWorker() {
    while (!g_written.load(std::memory_order_relaxed))
        std::this_thread::yield();
}

// The event loop starts only once the call is posted, so that it runs the call before it first
// waits: the wake-up Qt writes for a sleeping loop is a file descriptor, whose read the sanitizer
// would take for an order.
void raceProbeTimer(QCoreApplication& app) {
    std::thread worker([&app] {
        g_count = 42;
        QTimer::singleShot(0, &app, [&app] {
            std::printf("read %d\n", g_count);
            app.quit();
        });
        g_written.store(true, std::memory_order_relaxed);
    });
    waitForWorker();
    app.exec();
    worker.join();
}

void raceProbeBytes(QCoreApplication& app) {
    std::thread worker([] {
        for (char& c : g_buffer)
            c = 'x';
        g_written.store(true, std::memory_order_relaxed);
    });
    waitForWorker();
    const QByteArray copy(g_buffer, sizeof g_buffer);
    std::printf("copied %lld\n", static_cast<long long>(copy.count('x')));
    worker.join();
    (void)app;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "timer") {
        raceProbeTimer(app);
    } else if (mode == "bytes") {
        raceProbeBytes(app);
    } else {
        std::fprintf(stderr, "usage: race_probe timer|bytes\n");
        return 2;
    }
    return 0;
}
