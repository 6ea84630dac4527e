#include "LogicSimFixture.h"

#include "workspace/DistributedNotificationCenter.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace vl {
namespace {

using sim::LogicBuilder;

class LogicSessionTest : public test::LogicSimTest {
protected:
    void post(const QString& object) {
        DistributedNotificationCenter::defaultCenter().post(AutreAppli::notification, object);
    }
};

// Each part of the Logic layer's state, changed through the layer's own functions, stays with
// the session that was current: a fresh one starts as at launch and the previous one comes back
// as it was left.
TEST_F(LogicSessionTest, StateStaysWithTheSessionThatWasCurrent) {
    auto logic = LogicBuilder().build();
    const ax::Element app = ax::Element::application(logic->pid());
    const QString mobile = QStringLiteral("com.apple.mobilelogic");
    struct Row {
        const char* what;
        std::function<void()> change;
        std::function<bool()> changed;
    };
    const Row rows[] = {
        {"bundle-identifier cache",
         [&] {
             env.clock().advance(3.0); // past the cache of the last look
             ScopedWorkspace elsewhere;
             elsewhere.workspace().launch(mobile, QStringLiteral("Logic Pro")).activate();
             LogicAX::bundleID();
         },
         [&] { return LogicAX::bundleID() == mobile; }},
        {"back-off",
         [&] {
             logic->faults().cannotComplete(1, QStringLiteral("AXRole"));
             LogicAX::role(app);
         },
         [] { return LogicAX::blocages() == 1 && LogicAX::busyUntil() > now(); }},
        {"another application's pause", [] { AutreAppli::recevoir(QStringLiteral("debut")); },
         [] { return AutreAppli::autreAppli(); }},
        {"own jobs", [] { AutreAppli::setOccupe(2); }, [] { return AutreAppli::occupe() == 2; }},
        {"live scroll", [] { ScrollActivity::liveScrollStarted(); }, [] { return ScrollActivity::live(); }},
        {"last scroll", [] { ScrollActivity::setLastScroll(now()); },
         [] { return ScrollActivity::isScrolling(); }},
        {"report log", [] { KontaktLecture::setImmediat(true); }, [] { return KontaktLecture::immediat(); }},
        {"slow passes", [&] { Perf::measure(QStringLiteral("passe"), [&] { env.clock().block(0.05); }); },
         [] { return Perf::samples().size() == 1; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::FreshLogicSession outer;
        ASSERT_FALSE(row.changed());
        row.change();
        ASSERT_TRUE(row.changed());
        {
            test::FreshLogicSession inner;
            EXPECT_FALSE(row.changed());
        }
        EXPECT_TRUE(row.changed());
    }
}

TEST_F(LogicSessionTest, TheNotificationListenerEndsWithItsSession) {
    {
        test::FreshLogicSession gone;
        AutreAppli::ecouter();
    }
    post(QStringLiteral("debut"));
    EXPECT_FALSE(AutreAppli::autreAppli()) << "this session does not listen yet";
    AutreAppli::ecouter();
    AutreAppli::ecouter(); // once per session
    post(QStringLiteral("debut"));
    EXPECT_TRUE(AutreAppli::autreAppli());
}

TEST_F(LogicSessionTest, TheSamplingTimerStopsWithItsSession) {
    const std::size_t before = env.clock().pending();
    {
        test::FreshLogicSession gone;
        Perf::start();
        EXPECT_EQ(env.clock().pending(), before + 1);
    }
    EXPECT_EQ(env.clock().pending(), before);
}

// The sampling started on a clock that is no longer current when its session ends is dropped from
// that clock with the session, rather than left to sample for a session that is gone.
TEST_F(LogicSessionTest, SamplingOnAnotherClockEndsWithItsSession) {
    ASSERT_TRUE(QDir().mkpath(env.folders().developer()));
    ManualClock other;
    {
        test::FreshLogicSession gone;
        ScopedClock onOther(other);
        Perf::start();
        EXPECT_EQ(other.pending(), 1u);
    }
    EXPECT_EQ(other.pending(), 0u);
    const std::size_t before = env.clock().pending();
    env.clock().block(0.5); // long enough to be noted as blocking by a live sampling
    other.runAll();
    EXPECT_EQ(env.clock().pending(), before);
    EXPECT_FALSE(QFile::exists(QDir(env.folders().developer()).filePath("diagnostic-fluidite.txt")));
    EXPECT_TRUE(Perf::hitches().isEmpty());
}

} // namespace
} // namespace vl
