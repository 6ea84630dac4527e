#pragma once

#include "audio/ComponentRegistry.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "core/Task.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace vl::test {

// The folder of real files written by Logic and by other people (read-only): VL_FIXTURES, else the
// "fixtures" folder beside the clone's "shared" one.
QString fixtures(const QString& relative = {});
// Why a test needing `relative` in the fixtures cannot run here (the path is missing), or nothing.
std::optional<QString> fixturesMissing(const QString& relative = {});
// With VL_FIXTURES_REQUIRED set (CI), missing fixtures fail a test instead of skipping it.
bool fixturesRequired();

// Makes a fresh set of the process-wide objects of the code a test program links, installed until the
// set is dropped. A test program of the program's own code registers one (tests/support/TestObjects.cpp).
using ObjectsMaker = std::shared_ptr<void> (*)();
void setObjectsMaker(ObjectsMaker maker);

// Everything a test of the program needs apart from the real machine: a home folder of its own,
// a user-defaults store in it, the manual clock, the machine's audio components (the built-in
// ones) and a fresh set of the registered process-wide objects, made after the rest and dropped
// first.
class TestEnv {
public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;
    QString root() const { return m_dir.path(); }
    const Folders& folders() const { return m_folders.folders(); }
    Defaults& defaults() { return m_defaults.defaults(); }
    ManualClock& clock() { return m_clock; }
    // The installed registry: the process-wide set's where the program registers one.
    ComponentRegistry& components() { return ComponentRegistry::current(); }

private:
    QTemporaryDir m_dir;
    ScopedFolders m_folders;
    ScopedDefaults m_defaults;
    ManualClock m_clock;
    ScopedClock m_scopedClock;
    ComponentRegistry m_components;
    ScopedComponentRegistry m_componentsScope{m_components};
    std::shared_ptr<void> m_objects;
};

// A gtest fixture holding a TestEnv.
class EnvTest : public ::testing::Test {
protected:
    TestEnv env;
};

// The bytes of `path` (empty when it cannot be read).
QByteArray readAll(const QString& path);
// Writes `bytes` to `path`, creating its folder; false when it cannot.
bool writeAll(const QString& path, const QByteArray& bytes);
// Sets the modification date of `path`; false when it cannot.
bool setModified(const QString& path, const QDateTime& when);

// Runs `task` to its end on the manual clock and returns its result. A task that does not end
// within `limit` wake-ups is destroyed.
template <typename T> T run(ManualClock& clock, Task<T> task, int limit = 10'000'000) {
    TaskScope scope;
    auto pending = scope.spawn(std::move(task));
    if (!clock.runUntil([&] { return pending->done; }, limit))
        throw std::runtime_error("task did not finish on the manual clock");
    if constexpr (!std::is_void_v<T>) return std::move(*pending->result);
}

} // namespace vl::test

// Skips the test, naming the folder, when the fixtures (or `relative` in them) are absent; fails it
// instead where they are required.
#define VL_REQUIRE_FIXTURES(...)                                                                             \
    do {                                                                                                     \
        if (const auto vlMissing = ::vl::test::fixturesMissing(__VA_ARGS__)) {                               \
            if (::vl::test::fixturesRequired()) GTEST_FAIL() << vlMissing->toStdString();                    \
            GTEST_SKIP() << vlMissing->toStdString();                                                        \
        }                                                                                                    \
    } while (false)
