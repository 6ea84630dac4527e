/*
 * Checks RackCard without a rack: its static size and text rules, its context menu, and what a
 * point on the card does or explains. Cards are built directly from a RackSlot and an optional
 * latency, and the tests set the callbacks by hand. The same callbacks drive both the menu and the
 * mouse, so the menu is built after they are set. Points are taken from bypassBadge() and
 * latencyChip(), which keeps the tests tied to the drawn regions.
 */
#include "rackviews/RackCard.h"
#include "TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

namespace vl {
namespace {

class RackCardTest : public test::EnvTest {
protected:
    // Sends a press and a release straight to the widget, so the click is handled before the call
    // returns and no event loop is needed. On release the button is still the cause of the event
    // but no longer held, hence NoButton in the held state.
    static void click(QWidget& widget, QPointF at) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(&widget, &event);
        }
    }
};

// A card is compact below a width of 150. From there up the picture height is 112; below, it
// follows the width at about 0.62, so 140 gives 86.8, rounded to 87, and 100 gives 62.
TEST_F(RackCardTest, Rules) {
    struct Geometry {
        double w;
        bool compact;
        int height;
    } sizes[] = {{202, false, 112}, {150, false, 112}, {149, true, 92}, {140, true, 87}, {100, true, 62}};
    for (const Geometry& g : sizes) {
        SCOPED_TRACE(g.w);
        EXPECT_EQ(RackCard::compact(g.w), g.compact);
        EXPECT_EQ(RackCard::pictureHeight(g.w), g.height);
    }
    // Initials are the first letters of the first two words, in capitals. Repeated and outer
    // spaces make no empty words, so "  space  designer pro " gives "SD".
    struct Text {
        const char* in;
        const char* out;
    } initials[] = {{"Channel EQ", "CE"}, {"compressor", "C"}, {"  space  designer pro ", "SD"}, {"", ""}};
    for (const Text& t : initials) {
        SCOPED_TRACE(t.in);
        EXPECT_EQ(RackCard::initials(QString::fromUtf8(t.in)), QString::fromUtf8(t.out));
    }
    // Names of the same player family share one generic picture name, whatever the case. Kontakt
    // is tested before the Spitfire names, so "labs in kontakt" goes to Kontakt; a name outside
    // the families, such as "Alchemy", is returned unchanged.
    const Text players[] = {{"Kontakt 7", "Kontakt Instrument"},
                            {"LABS", "Spitfire"},
                            {"Spitfire Audio", "Spitfire"},
                            {"BBC SO Core", "Spitfire"},
                            {"SINE Player", "SINE"},
                            {"Alchemy", "Alchemy"},
                            {"labs in kontakt", "Kontakt Instrument"}};
    for (const Text& t : players) {
        SCOPED_TRACE(t.in);
        EXPECT_EQ(RackCard::lecteur(QString::fromUtf8(t.in)), QString::fromUtf8(t.out));
    }
}

TEST_F(RackCardTest, MenuClicksAndDragData) {
    struct Row {
        const char* why;
        bool active, up, down;
        // The expected texts in order; an empty one is a separator, since a separator action has
        // no text.
        QStringList items;
    } rows[] = {
        {"active, both moves",
         true,
         true,
         true,
         {"Bypass", "Move Up", "Move Down", "", "Remove Plugin", "", "Clear Thumbnail"}},
        {"bypassed, no moves", false, false, false, {"Enable", "", "Remove Plugin", "", "Clear Thumbnail"}},
        {"only down", true, false, true, {"Bypass", "Move Down", "", "Remove Plugin", "", "Clear Thumbnail"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        RackCard card(RackSlot(QStringLiteral("EQ#1"), QStringLiteral("EQ"), r.active), std::nullopt, false,
                      0.004);
        QStringList ran;
        card.onBypass = [&] { ran << "bypass"; };
        card.onRemove = [&] { ran << "remove"; };
        card.onDeleteThumb = [&] { ran << "clear"; };
        // The move callbacks are set only where the row wants them, because the menu offers a move
        // only if its callback exists. The active state changes just the first label, Bypass or
        // Enable.
        if (r.up) card.onUp = [&] { ran << "up"; };
        if (r.down) card.onDown = [&] { ran << "down"; };
        // Built without a parent, so the test has to own the menu and delete it.
        std::unique_ptr<QMenu> menu(card.menu(nullptr));
        QStringList items;
        for (QAction* a : menu->actions())
            items << a->text();
        EXPECT_EQ(items, r.items);
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) a->trigger();
        // Each entry must run one callback. The two separators run nothing: the first row has 7
        // items and 5 calls.
        EXPECT_EQ(ran.size(), r.items.size() - 2);
    }

    RackCard card(RackSlot(QStringLiteral("EQ#2"), QStringLiteral("EQ"), true), std::nullopt, true,
                  std::nullopt);
    // Below 150, so the clicks that follow are tried on a compact card.
    card.setCardWidth(140);
    EXPECT_EQ(card.width(), 140);
    int clicks = 0, bypasses = 0;
    card.action = [&] { ++clicks; };
    card.onBypass = [&] { ++bypasses; };
    // A click on the badge must reach onBypass and not the card's own action, or switching a
    // plug-in off would open its window too. The second click, on the left of the picture, must do
    // the reverse.
    click(card, card.bypassBadge().center());
    click(card, QPointF(20, 60));
    EXPECT_EQ(bypasses, 1);
    EXPECT_EQ(clicks, 1);
    // The badge sits in the picture's top right corner.
    EXPECT_GT(card.bypassBadge().left(), 70);
    EXPECT_LT(card.bypassBadge().bottom(), 40);
}

// The help text depends on the region under the pointer: badge, chip or the rest of the card. The
// chip exists only for a latency above zero, so no value, 0 and the -1 of a plug-in that cannot be
// measured all leave it out.
TEST_F(RackCardTest, HelpTagsByRegionAndTheChip) {
    const QString cardTip =
        QStringLiteral("Click: open / close · drag: reorder · ON/OFF: bypass · right-click: move, remove");
    struct Row {
        const char* why;
        bool active;
        std::optional<double> latency;
        bool chip;
        const char* badgeTip;
    } rows[] = {
        {"active, measured", true, 0.004, true, "Bypass the plugin"},
        {"bypassed, measured", false, 0.02, true, "Enable the plugin"},
        {"no latency", true, std::nullopt, false, "Bypass the plugin"},
        {"zero", true, 0.0, false, "Bypass the plugin"},
        {"cannot be measured", true, -1.0, false, "Bypass the plugin"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        RackCard card(RackSlot(QStringLiteral("EQ#1"), QStringLiteral("EQ"), r.active), std::nullopt, false,
                      r.latency);
        // The badge names what a click would do, not the present state: an active plug-in offers
        // "Bypass the plugin".
        EXPECT_EQ(card.helpAt(card.bypassBadge().center()), QString::fromUtf8(r.badgeTip));
        EXPECT_EQ(!card.latencyChip().isEmpty(), r.chip);
        // Without a chip its rectangle is empty and has no centre worth asking about.
        if (r.chip) {
            EXPECT_EQ(card.helpAt(card.latencyChip().center()),
                      QStringLiteral("Latency of this plugin (default settings)"));
            // Bottom left of the picture.
            EXPECT_LT(card.latencyChip().left(), 10);
            // No width was set, so the card has its normal 202 and a picture 112 high; the chip's
            // bottom must lie below 102.
            EXPECT_GT(card.latencyChip().bottom(), RackCard::pictureHeight(202) - 10);
        }
        // A point clear of both badge and chip, which must give the general text in each row.
        EXPECT_EQ(card.helpAt(QPointF(100, 50)), cardTip);
    }
}

} // namespace
} // namespace vl
