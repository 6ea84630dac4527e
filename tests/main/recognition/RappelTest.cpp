/*
 * Checks when the reminder to send improvement data opens its window. The Reminder depends on the
 * dates and frequency in the defaults, on the noted unsent data, and on a hook that says whether a
 * rename is running. An event filter on the application counts the window's showings, and opened()
 * returns that count and hides the window again. Some tests call verifierRappel directly; others
 * start the timed checks with demarrerRappel and move the test clock.
 */
#include "recognition/Rappel.h"
#include "LogicTest.h"
#include "recognition/Amelioration.h"
#include "recognition/AmeliorationEtat.h"
#include "recognition/AmeliorationVue.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>

#include <QDateTime>
#include <QTimeZone>

#include <utility>

namespace vl {
namespace {

using namespace Amelioration;

constexpr double day = 86400;

// An unset frequency counts as a month, 30 × 86400 = 2592000 s, but an empty or unknown string
// gives no period at all. The match is exact, so "Mois" with a capital is unknown.
TEST(Periode, ByFrequence) {
    struct Row {
        QVariant frequence;
        std::optional<double> seconds;
    } rows[] = {
        {QVariant(), 2592000},
        {QStringLiteral("mois"), 2592000},
        {QStringLiteral("semaine"), 604800},
        {QStringLiteral("jamais"), std::nullopt},
        {QStringLiteral("Mois"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frequence.toString().toStdString());
        EXPECT_EQ(periode(row.frequence), row.seconds);
    }
}

class RappelTest : public test::LogicTest {
protected:
    // The hook reads renaming through this, so a test changes the answer by setting the field.
    RappelTest() {
        reminder.hooks().renommageEnCours = [this] { return renaming; };
        qApp->installEventFilter(&shows);
    }
    ~RappelTest() override { fermer(); }
    // Taken from the test clock and cut to whole milliseconds, so ago(0) equals a date stamped at
    // the current test time.
    QDateTime ago(double seconds) {
        return QDateTime::fromMSecsSinceEpoch(qint64((env.clock().wallTime() - seconds) * 1000),
                                              QTimeZone::utc());
    }
    void somethingToSend() { noterNonLu(QStringLiteral("Zebra"), {QStringLiteral("Harp")}); }

    // The improvement-data window's showings since the last call, each with the reminder's
    // heading; the window is hidden again, so that the next opening shows it anew.
    int opened() {
        if (panneau() && panneau()->isVisible()) {
            EXPECT_TRUE(AmeliorationEtat::current().rappel());
        }
        fermer();
        return std::exchange(shows.count, 0);
    }

    struct Shows : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override {
            // The filter also sees the Show events of child widgets and other windows, hence the
            // comparison. Returning false lets the event go on to its receiver.
            if (event->type() == QEvent::Show && watched == panneau()) ++count;
            return false;
        }
        int count = 0;
    } shows;
    bool renaming = false;
    Reminder reminder;
};

// The window opens when the latest known date is more than one period old, there is data to send
// and no rename is running. With 90, 2 and 40 days the 2-day date decides and nothing opens.
// Weekly, 7 days and 1 second make 604801 s against 604800, and it opens.
TEST_F(RappelTest, Decisions) {
    struct Row {
        const char* why;
        std::optional<QString> frequence;
        std::optional<double> depuis, envoi, demande; // seconds ago
        bool data;
        bool renaming;
        bool opens;
    } rows[] = {
        {"a month and a second since the first launch",
         std::nullopt,
         30 * day + 1,
         {},
         {},
         true,
         false,
         true},
        {"exactly a month is not more", std::nullopt, 30 * day, {}, {}, true, false, false},
        {"the latest date counts", QStringLiteral("mois"), 90 * day, 2 * day, 40 * day, true, false, false},
        {"a week, weekly", QStringLiteral("semaine"), 8 * day, {}, 7 * day + 1, true, false, true},
        {"never", QStringLiteral("jamais"), 90 * day, {}, {}, true, false, false},
        {"an unknown frequency", QStringLiteral("daily"), 90 * day, {}, {}, true, false, false},
        {"no date at all", std::nullopt, {}, {}, {}, true, false, false},
        {"nothing to send", std::nullopt, 90 * day, {}, {}, false, false, false},
        {"during a rename", std::nullopt, 90 * day, {}, {}, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The rows share the defaults and the data file. Without this clearing, a date from an
        // earlier row could count as the latest.
        Defaults& d = env.defaults();
        for (const char* key :
             {"amelioFrequence", "amelioDepuis", "amelioDernierEnvoi", "amelioDerniereDemande"})
            d.remove(QString::fromLatin1(key));
        QFile::remove(fichierNonLus());
        if (row.frequence) d.setValue(QStringLiteral("amelioFrequence"), *row.frequence);
        if (row.depuis) d.setValue(QStringLiteral("amelioDepuis"), ago(*row.depuis));
        if (row.envoi) d.setValue(QStringLiteral("amelioDernierEnvoi"), ago(*row.envoi));
        if (row.demande) d.setValue(QStringLiteral("amelioDerniereDemande"), ago(*row.demande));
        if (row.data) somethingToSend();
        renaming = row.renaming;
        opened();
        // Invalid when the row sets no request date, so the comparison below also shows that none
        // was created.
        const QVariant before = d.value(QStringLiteral("amelioDerniereDemande"));

        reminder.verifierRappel();
        EXPECT_EQ(opened(), row.opens ? 1 : 0);
        if (row.opens)
            EXPECT_EQ(d.value(QStringLiteral("amelioDerniereDemande")).toDateTime(), ago(0));
        else
            EXPECT_EQ(d.value(QStringLiteral("amelioDerniereDemande")), before) << "stamps nothing";
    }
}

TEST_F(RappelTest, ADateThatIsNotADateIsSkipped) {
    env.defaults().setValue(QStringLiteral("amelioDepuis"), ago(40 * day));
    env.defaults().setValue(QStringLiteral("amelioDernierEnvoi"), QStringLiteral("yesterday"));
    somethingToSend();
    reminder.verifierRappel();
    EXPECT_EQ(opened(), 1);
}

TEST_F(RappelTest, OnTheClock) {
    somethingToSend();
    reminder.demarrerRappel();
    const QDateTime first = env.defaults().value(QStringLiteral("amelioDepuis")).toDateTime();
    EXPECT_EQ(first, ago(0)) << "the first launch starts the first period";
    // The showing stamps a new date, so the checks that follow within these 31 days find a period
    // that has barely begun.
    env.clock().advance(31 * day);
    EXPECT_EQ(opened(), 1) << "one reminder, then a new period";

    // Started again: the repeating check is replaced, one delayed check is added each time and the
    // first date stays.
    const std::size_t pending = env.clock().pending();
    reminder.demarrerRappel();
    reminder.demarrerRappel();
    EXPECT_EQ(env.clock().pending(), pending + 2);
    EXPECT_EQ(env.defaults().value(QStringLiteral("amelioDepuis")).toDateTime(), first);
    // The month is now 100 s short, so by date the reminder is due before the delayed checks run.
    // Nothing at 119 s shows that the check sets the moment. By 121 s both delayed checks have
    // run, and the second finds the date stamped by the first.
    env.defaults().setValue(QStringLiteral("amelioDerniereDemande"), ago(30 * day - 100));
    env.clock().advance(119);
    EXPECT_EQ(opened(), 0);
    env.clock().advance(2);
    EXPECT_EQ(opened(), 1) << "the check 120 s after the start, once";
}

TEST_F(RappelTest, StoppedLeavesNothingOnTheClock) {
    somethingToSend();
    const std::size_t before = env.clock().pending();
    reminder.demarrerRappel();
    env.clock().advance(121); // the first delayed check has run
    reminder.demarrerRappel();
    // One repeating and one delayed check: the earlier repeating one was replaced, not kept beside
    // the new one.
    EXPECT_EQ(env.clock().pending(), before + 2);
    reminder.stopReminder();
    EXPECT_EQ(env.clock().pending(), before) << "the repeating and the delayed checks are gone";
    env.clock().advance(60 * day);
    EXPECT_EQ(opened(), 0);
    // The first launch date outlives the stop and is over 60 days old here, so a check within the
    // next day finds the month long past.
    reminder.demarrerRappel();
    env.clock().advance(day);
    EXPECT_EQ(opened(), 1) << "started again after a stop";
}

} // namespace
} // namespace vl
