#include "OffMain.h"

#include "WorkerPool.h"

namespace vl {

namespace {

WorkerPool& pool() {
    // Never destroyed: the end of the program does not wait for work nobody awaits any more.
    static auto* threads = new WorkerPool(16);
    return *threads;
}

} // namespace

void runOffMain(std::function<void()> job) {
    pool().start(std::move(job));
}

void waitOffMain() {
    pool().waitForDone();
}

} // namespace vl
