#include "OffMain.h"

#include "ThreadHandOver.h"

#include <QThreadPool>

namespace vl {

namespace {

QThreadPool& pool() {
    // Never destroyed: the end of the program does not wait for work nobody awaits any more.
    static QThreadPool* threads = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(16);
        return p;
    }();
    return *threads;
}

} // namespace

void runOffMain(std::function<void()> job) {
    QThreadPool& workers = pool();
    threads::handingOver(&workers);
    workers.start([&workers, job = std::move(job)] {
        threads::takingOver(&workers);
        job();
    });
}

void waitOffMain() {
    pool().waitForDone();
}

} // namespace vl
