/*
 * Checks that the processor time read from the system grows with work, that unreadable processes
 * give zero, and that a registered source answers for its process until removed.
 */
#include "workspace/ProcessorTime.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(ProcessorTimeTest, SystemReadingOfThisProcessAdvancesWithWork) {
    const auto pid = std::int32_t(QCoreApplication::applicationPid());
    const std::uint64_t before = systemProcessorTime(pid);
    // Volatile keeps the compiler from dropping the loop, whose result is otherwise unused.
    volatile std::uint64_t sink = 0;
    std::uint64_t after = before;
    // Work until the kernel's tick count moves (a tick is at most 10 ms).
    for (int round = 0; round < 2000 && after == before; ++round) {
        for (int i = 0; i < 1'000'000; ++i)
            sink = sink + std::uint64_t(i);
        after = systemProcessorTime(pid);
    }
    EXPECT_GT(after, before);
}

TEST(ProcessorTimeTest, UnreadableProcessesGiveZero) {
    // The last value lies above any pid Linux hands out.
    for (std::int32_t pid : {0, -4, 0x7ffffff0}) {
        SCOPED_TRACE(pid);
        EXPECT_EQ(systemProcessorTime(pid), 0u);
        EXPECT_EQ(processorTime(pid), 0u);
    }
}

TEST(ProcessorTimeTest, RegisteredSourceAnswersForItsProcessUntilRemoved) {
    const std::int32_t pid = 0x7ffffff1;
    std::uint64_t value = 42;
    setProcessorTimeSource(pid, [&] { return value; });
    EXPECT_EQ(processorTime(pid), 42u);
    value = 7;
    EXPECT_EQ(processorTime(pid), 7u);
    // An empty function removes the source; with no such process running, the reading falls back
    // to 0.
    setProcessorTimeSource(pid, {});
    EXPECT_EQ(processorTime(pid), 0u);
}

} // namespace
} // namespace vl
