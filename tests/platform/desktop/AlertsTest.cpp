/*
 * Checks which button an alert answers with when nobody can see it, and which one Escape chooses
 * when it is shown. Buttons are named by their index, and a cancel index of -1 means that there is
 * none. The rule is tested first on its own, then through the calls that would otherwise open a
 * modal box.
 */
#include "TestEnv.h"

#include "desktop/Alerts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace vl::test {
namespace {

TEST(AlertsTest, UnseenAnswerIsTheCancelElseTheDefault) {
    struct Case {
        const char* name;
        QStringList buttons;
        int cancel;
        int answer;
    };
    // An index past the end counts as no cancel: with two buttons, 2 falls back to 0. An alert
    // without buttons answers 0 as well.
    const Case cases[] = {
        {"no buttons", {}, -1, 0},
        {"one button", {"OK"}, -1, 0},
        {"cancel second", {"Move", "Not now"}, 1, 1},
        {"cancel third", {"Measure", "Choose…", "Cancel"}, 2, 2},
        {"no cancel", {"Split", "Later", "No"}, -1, 0},
        {"cancel out of range", {"Move", "Not now"}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Alert alert{QStringLiteral("Message"), {}, c.buttons};
        alert.cancel = c.cancel;
        EXPECT_EQ(Alerts::unseenAnswer(alert), c.answer);
    }
}

TEST(AlertsTest, WithoutAScreenAnAlertAnswersItselfInsteadOfWaiting) {
    // The tests run on the offscreen platform; a shown box would wait for a click for good, so a
    // box still open after a while is closed and counted as a failure.
    ASSERT_TRUE(Alerts::nobodySees());
    bool boxShown = false;
    QTimer guard;
    guard.setInterval(2000);
    // A modal box runs an event loop of its own, in which this timer still fires; reject() ends
    // that loop, so the test fails instead of hanging. If no box opens, nothing here runs.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            boxShown = true;
            dialog->reject();
        }
    });
    guard.start();

    Alert offer{QStringLiteral("Move it?"),
                {},
                {QStringLiteral("Move"), QStringLiteral("Not now")},
                QStringLiteral("Don’t ask again")};
    // Differs from the default 0, so the answer 1 can only come from the cancel rule.
    offer.cancel = 1;
    const AlertAnswer answer = Alerts::runWithSuppression(offer);
    EXPECT_EQ(answer.button, 1);
    EXPECT_FALSE(answer.suppressed);

    Alert notice{QStringLiteral("Done"), {}, {}};
    EXPECT_EQ(Alerts::run(notice), 0);
    Alerts::about(QStringLiteral("VelmorTarnly"), QStringLiteral("credits"));
    EXPECT_FALSE(boxShown);
}

TEST(AlertsTest, EscapeChoosesTheCancelButton) {
    Alert alert{QStringLiteral("Rename 3 tracks?"), {}, {QStringLiteral("Rename"), QStringLiteral("Cancel")}};
    alert.cancel = 1;
    const std::unique_ptr<QWidget> shown = Alerts::preview(alert);
    // Points into `shown`, which keeps ownership.
    auto* box = qobject_cast<QMessageBox*>(shown.get());
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->escapeButton(), nullptr);
    EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Rename"));
}

} // namespace
} // namespace vl::test
