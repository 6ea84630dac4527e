/*
 * Checks how texts give way when there is too little room: by an ellipsis, by a smaller font or by
 * moving to a line of their own. Two tests show real widgets and run the event loop so that the
 * layout is settled before it is read; the other two call elidedAfter and fontToFit directly.
 * Limits are computed from measured text widths and not written as pixels, so they hold whatever
 * font the machine has.
 */
#include "TestEnv.h"
#include "widgets/DoNotTouchCard.h"
#include "widgets/ElidedLine.h"
#include "widgets/TitleRow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace vl {
namespace {

using ElidingTest = test::EnvTest;

TEST_F(ElidingTest, TheStepLineKeepsItsCounterWhole) {
    DoNotTouchCard card(QStringLiteral("Renaming the tracks in Logic."), [] {});
    card.resize(DoNotTouchCard::width, DoNotTouchCard::height);
    card.show();
    QCoreApplication::processEvents();
    const QString longName =
        QStringLiteral("Preparing… Spitfire Symphonic Strings Professional — Violins I Long Sul Tasto CS");
    struct Case {
        QString step;
        QString starts;
        QString ends;
    } cases[] = {
        {QStringLiteral("Preparing… (3/48)"), QStringLiteral("Preparing… (3/48)"), QStringLiteral("(3/48)")},
        {longName + QStringLiteral(" (12/48)"), QStringLiteral("Preparing"),
         QStringLiteral("Tasto CS (12/48)")},
        {longName + longName, QStringLiteral("Preparing"), QStringLiteral("…")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step.toStdString());
        card.setStep(c.step);
        const QString shown = card.shownStep();
        EXPECT_TRUE(shown.startsWith(c.starts)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.ends)) << shown.toStdString();
        // Only the short step is whole; the others lose a part marked by an ellipsis.
        EXPECT_EQ(shown == c.step, c.step.size() < 20);
        // The steps already contain an ellipsis after "Preparing", so an uncut one shows 1 and a
        // cut one 2. In the last case the name's second copy has its own ellipsis, but that falls
        // in the part cut away.
        EXPECT_EQ(shown.count(QChar(0x2026)), c.step.size() < 20 ? 1 : 2) << shown.toStdString();
    }
}

TEST_F(ElidingTest, ATitleTakesALineOfItsOwnOnlyWhenItsSmallestSizeCannotFit) {
    QFont font;
    font.setPointSizeF(16);
    auto* title = ElidedLine::shrinkingTitle(QStringLiteral("Bibliothèque"), font);
    TitleRow row(title, 1);
    auto* control = new QLabel(QStringLiteral("81 · ? · ⋯ · ↻ · ✕"));
    row.row()->addWidget(control);
    // The narrowest row in which the title at its smallest size, the spacing and the control fit
    // side by side.
    const int beside = title->smallestWidth() + control->sizeHint().width() + row.row()->spacing();
    // The order matters: the row goes from wide to too narrow and back to wide, so the title has
    // to return beside the control and not stay on its own line.
    for (const auto& [width, alone] :
         {std::pair{beside + 40, false}, std::pair{beside - 10, true}, std::pair{beside + 10, false}}) {
        SCOPED_TRACE(width);
        row.resize(width, 80);
        row.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(row.titleAlone(), alone);
        // The title keeps at least its smallest width, unless the whole row is narrower than that.
        EXPECT_GE(title->width(), std::min(title->smallestWidth(), width));
    }
}

// A bounce's detail: the project and the date stay whole, the folder gives up its middle.
TEST_F(ElidingTest, AKeptStartStaysWholeWhileTheRestIsCut) {
    QFont font;
    font.setPointSizeF(11);
    const QFontMetricsF metrics(font);
    const QString start = QStringLiteral("Song · Today, 10:21:33 PM · ");
    const QString folder = QStringLiteral("/Users/someone/Music/Logic/Projects/Song/Bounces");
    const QString text = start + folder;
    const double full = metrics.horizontalAdvance(text);
    const double head = metrics.horizontalAdvance(start);
    const QString ellipsis(QChar(0x2026));
    const struct {
        double width;
        // How many characters at the start must stay whole. With 0 the mode applies to the entire
        // text.
        qsizetype kept;
        Qt::TextElideMode mode;
        QString starts, ends;
    } cases[] = {
        {full + 1, start.size(), Qt::ElideMiddle, text, text},
        {head + (full - head) / 2, start.size(), Qt::ElideMiddle, start + QStringLiteral("/Users"),
         QStringLiteral("Bounces")},
        // Cut at its start, the folder would have taken the date with it.
        {head + (full - head) / 2, 0, Qt::ElideLeft, ellipsis, QStringLiteral("Bounces")},
        {head + (full - head) / 2, start.size(), Qt::ElideLeft, start + ellipsis, QStringLiteral("Bounces")},
        // Not even the start fits: the whole is cut at its end.
        {head / 2, start.size(), Qt::ElideMiddle, QStringLiteral("Song"), ellipsis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        SCOPED_TRACE(c.kept);
        const QString shown = elidedAfter(text, c.kept, metrics, c.width, c.mode);
        EXPECT_TRUE(shown.startsWith(c.starts)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.ends)) << shown.toStdString();
        // One pixel of tolerance for fractional text widths.
        EXPECT_LE(metrics.horizontalAdvance(shown), c.width + 1);
        EXPECT_EQ(shown.count(ellipsis), shown == text ? 0 : 1) << shown.toStdString();
    }
}

TEST_F(ElidingTest, FontToFitShrinksPointSizesOnlyDownToItsScale) {
    QFont points;
    points.setPointSizeF(12);
    const QString text = QStringLiteral("Toutes les marques");
    const double full = QFontMetricsF(points).horizontalAdvance(text);
    EXPECT_EQ(fontToFit(points, text, full + 1, 0.7).pointSizeF(), 12);
    const QFont shrunk = fontToFit(points, text, full * 0.85, 0.7);
    EXPECT_LT(shrunk.pointSizeF(), 12);
    EXPECT_LE(QFontMetricsF(shrunk).horizontalAdvance(text), full * 0.85);
    // No size fits 5 pixels, so the scale sets the floor: 12 points times 0.7 is 8.4.
    EXPECT_GE(fontToFit(points, text, 5, 0.7).pointSizeF(), 12 * 0.7);
    QFont pixels;
    pixels.setPixelSize(12);
    // A font sized in pixels comes back at its own size, even when the text does not fit.
    EXPECT_EQ(fontToFit(pixels, text, 5, 0.7).pixelSize(), 12);
}

} // namespace
} // namespace vl
