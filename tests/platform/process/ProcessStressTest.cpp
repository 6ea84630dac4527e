// Child processes read on threads of their own, under load: many at once, ended midway, and the
// owner gone while the child still writes. Run under ThreadSanitizer by
// `scripts/test --sanitize=thread`.
#include "process/PipedProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace vl {
namespace {

const QString shell = QStringLiteral("/bin/sh");

// What the handlers of one child saw.
struct Seen {
    std::mutex mutex;
    QByteArray output;
    int ends = 0;
    std::optional<int> status;
};

PipedProcess::Handlers handlersFor(const std::shared_ptr<Seen>& seen) {
    return {[seen](const QByteArray& chunk) {
                std::lock_guard lock(seen->mutex);
                seen->output += chunk;
            },
            [seen](std::optional<int> status) {
                std::lock_guard lock(seen->mutex);
                ++seen->ends;
                seen->status = status;
            }};
}

void waitUntilEnded(PipedProcess& process) {
    while (!process.hasEnded())
        process.waitForNews(0.5);
}

TEST(PipedProcessStressTest, ManyChildrenAtOnceEachGiveAllTheirOutput) {
    constexpr int children = 16;
    constexpr int lines = 2000;
    std::vector<std::unique_ptr<PipedProcess>> processes;
    std::vector<std::shared_ptr<Seen>> seen;
    for (int i = 0; i < children; ++i) {
        processes.push_back(std::make_unique<PipedProcess>());
        seen.push_back(std::make_shared<Seen>());
        QString error;
        // Standard output and standard error both reach the one pipe.
        const QString script =
            QStringLiteral(
                "i=0; while [ $i -lt %1 ]; do echo \"%2 $i\"; i=$((i+1)); done; echo err >&2; exit %3")
                .arg(lines)
                .arg(i)
                .arg(i % 3);
        ASSERT_TRUE(
            processes.back()->start(shell, {QStringLiteral("-c"), script}, handlersFor(seen.back()), &error))
            << error.toStdString();
    }
    for (int i = 0; i < children; ++i) {
        SCOPED_TRACE(i);
        waitUntilEnded(*processes[std::size_t(i)]);
        std::lock_guard lock(seen[std::size_t(i)]->mutex);
        const QList<QByteArray> got = seen[std::size_t(i)]->output.split('\n');
        ASSERT_EQ(got.size(), lines + 2); // the lines, "err", and the empty rest after the last break
        EXPECT_EQ(got.first(), QByteArray::number(i) + " 0");
        EXPECT_EQ(got[lines - 1], QByteArray::number(i) + " " + QByteArray::number(lines - 1));
        EXPECT_EQ(got[lines], "err");
        EXPECT_EQ(seen[std::size_t(i)]->ends, 1);
        EXPECT_EQ(seen[std::size_t(i)]->status, i % 3);
    }
}

TEST(PipedProcessStressTest, ChildrenEndedMidwayReportTheirEndOnce) {
    constexpr int children = 8;
    std::vector<std::unique_ptr<PipedProcess>> processes;
    std::vector<std::shared_ptr<Seen>> seen;
    for (int i = 0; i < children; ++i) {
        processes.push_back(std::make_unique<PipedProcess>());
        seen.push_back(std::make_shared<Seen>());
        QString error;
        ASSERT_TRUE(processes.back()->start(
            shell, {QStringLiteral("-c"), QStringLiteral("echo started; exec sleep 60")},
            handlersFor(seen.back()), &error))
            << error.toStdString();
    }
    // Each is asked to end once it has written, from this thread while its reader runs.
    for (int i = 0; i < children; ++i) {
        PipedProcess& p = *processes[std::size_t(i)];
        for (;;) {
            {
                std::lock_guard lock(seen[std::size_t(i)]->mutex);
                if (seen[std::size_t(i)]->output.contains("started")) break;
            }
            p.waitForNews(0.5);
        }
        p.terminate();
        p.terminate();
    }
    for (int i = 0; i < children; ++i) {
        SCOPED_TRACE(i);
        waitUntilEnded(*processes[std::size_t(i)]);
        std::lock_guard lock(seen[std::size_t(i)]->mutex);
        EXPECT_EQ(seen[std::size_t(i)]->ends, 1);
        EXPECT_EQ(seen[std::size_t(i)]->status, std::nullopt) << "ended by a signal, not by an exit";
    }
}

TEST(PipedProcessStressTest, TheOwnerGoesWhileTheChildStillWrites) {
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        auto seen = std::make_shared<Seen>();
        {
            PipedProcess process;
            QString error;
            ASSERT_TRUE(process.start(QStringLiteral("/usr/bin/yes"), {QStringLiteral("velmor")},
                                      handlersFor(seen), &error))
                << error.toStdString();
            if (round % 2) process.waitForNews(0.5);
        }
        // The child was ended, its end reported once, and the handlers released with the thread.
        EXPECT_EQ(seen.use_count(), 1);
        EXPECT_EQ(seen->ends, 1);
        EXPECT_EQ(seen->status, std::nullopt);
        EXPECT_TRUE(seen->output.isEmpty() || seen->output.startsWith("velmor\n"));
    }
}

} // namespace
} // namespace vl
