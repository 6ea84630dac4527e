#include "widgets/ProgressRing.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QVBoxLayout>

namespace vl {
namespace {

using ProgressRingTest = test::EnvTest;

// Runs Qt's event loop until `done` holds, for at most two seconds.
bool processEventsUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST_F(ProgressRingTest, TurnsOnlyWhileItsWindowIsShown) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* ring = new ProgressRing;
    layout->addWidget(ring);
    // Not on screen yet: no timer.
    EXPECT_FALSE(ring->turning());

    window.show();
    ASSERT_TRUE(processEventsUntil([&] { return ring->isVisible(); }));
    EXPECT_TRUE(ring->turning());
    const int start = ring->angle();
    ASSERT_TRUE(processEventsUntil([&] { return ring->angle() != start; }));
    EXPECT_EQ((ring->angle() - start + 360) % RingMotion::stepDegrees, 0);

    window.hide();
    EXPECT_FALSE(ring->turning());
    const int stopped = ring->angle();
    QCoreApplication::processEvents();
    EXPECT_EQ(ring->angle(), stopped);

    window.show();
    EXPECT_TRUE(ring->turning());
    // Hidden by itself inside a shown window.
    ring->hide();
    EXPECT_FALSE(ring->turning());
}

} // namespace
} // namespace vl
