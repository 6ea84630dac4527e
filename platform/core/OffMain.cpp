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
    const threads::HandOverTag tag;
    std::function<void()> run = [tag, job = std::move(job)] {
        tag.takingOver();
        job();
    };
    tag.handingOver();
    pool().start(std::move(run));
}

void waitOffMain() {
    pool().waitForDone();
}

} // namespace vl
