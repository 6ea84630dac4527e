/*
 * Checks what a shortcut row shows and how it reacts to the mouse: hint, wrapped label, background
 * and click. A row is built from an item, the shared live state, a callback and a compact flag.
 * Its background is worked out from the live state when asked for, so a flash set there also shows
 * in rows that already exist. Clicks are made of hand-built press and release events sent straight
 * to the widget.
 */
#include "PanelFixture.h"

#include "panels/PanelStyle.h"
#include "panels/ShortcutRow.h"
#include "widgets/Theme.h"

#include <QCoreApplication>
#include <QMouseEvent>

using namespace vl;

using ShortcutRowTest = PanelTest;

namespace {
void send(QWidget* w, QEvent::Type type, QPoint at) {
    // A release still names the button that caused it, but the set of buttons held down is empty
    // by then, as Qt reports it for a real mouse.
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers before it returns and takes no ownership, so the event can live on the
    // stack and tests can look at the effect at once.
    QCoreApplication::sendEvent(w, &e);
}
} // namespace

TEST_F(ShortcutRowTest, hintShowsTheKeysOrTheNumberOfSteps) {
    struct Row {
        const char* name;
        Raccourci item;
        QString hint;
    };
    Raccourci macro(QStringLiteral("Macro"), Raccourci::Kind::sequence);
    macro.steps = {menu(QStringLiteral("A")), menu(QStringLiteral("B")), keys(QStringLiteral("C"))};
    const Row rows[] = {
        {"keys with a label", keys(QStringLiteral("Save"), QStringLiteral("⌘S")), QStringLiteral("⌘S")},
        {"keys without a label", keys(QStringLiteral("Save"), QString()), QString()},
        {"macro", macro, QStringLiteral("3 actions")},
        {"macro without steps", Raccourci(QStringLiteral("Empty"), Raccourci::Kind::sequence),
         QStringLiteral("0 actions")},
        {"menu command", menu(QStringLiteral("Undo")), QString()},
        {"clean-up", Raccourci(QStringLiteral("Clean"), Raccourci::Kind::cleanup), QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The compact flag changes the height of a row but must not change its hint.
        for (bool compact : {false, true}) {
            ShortcutRow button(row.item, live, {}, compact);
            EXPECT_EQ(button.hint(), row.hint);
        }
    }
}

TEST_F(ShortcutRowTest, longLabelIsCutAfterTheSecondLine) {
    const QString longLabel =
        QStringLiteral("Ouvrir tous les plugins de la piste sélectionnée puis les ranger "
                       "proprement à l'emplacement mémorisé pour la suite du travail");
    ShortcutRow button(menu(longLabel), live, {}, false);
    const QStringList lines = button.labelLines(230);
    ASSERT_EQ(lines.size(), 2);
    // U+2026 is the ellipsis that marks the cut. The size check above has to be fatal, because
    // lines[1] is read here.
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
    // Two lines take more height than one, three lines' worth no more than two.
    ShortcutRow shortButton(menu(QStringLiteral("Short")), live, {}, false);
    EXPECT_GT(button.heightForWidth(230), shortButton.heightForWidth(230));
    ShortcutRow longer(menu(longLabel + longLabel), live, {}, false);
    EXPECT_EQ(longer.heightForWidth(230), button.heightForWidth(230));
    // The compact size is smaller.
    ShortcutRow compact(menu(QStringLiteral("Short")), live, {}, true);
    EXPECT_LT(compact.heightForWidth(230), shortButton.heightForWidth(230));
}

TEST_F(ShortcutRowTest, backgroundFollowsFlashThenHover) {
    const Raccourci item = keys(QStringLiteral("Save"));
    const Raccourci other = keys(QStringLiteral("Other"));
    struct Row {
        const char* name;
        std::optional<QUuid> flash;
        bool ok;
        bool hover;
        QColor expected;
    };
    // Precedence: a flash of the row's own item, matched by id, then the hover, then the resting
    // colour. A flash of another item leaves the hover colour in place.
    const Row rows[] = {
        {"at rest", std::nullopt, true, false, Color::tbrPanel()},
        {"hovered", std::nullopt, true, true, Color::tbrSelect()},
        {"flash succeeded", item.id, true, false, PanelStyle::faded(Color::tbrGreen(), 0.35)},
        {"flash failed", item.id, false, false, PanelStyle::faded(Color::tbrAmber(), 0.35)},
        {"hovering a flashing button keeps the flash", item.id, true, true,
         PanelStyle::faded(Color::tbrGreen(), 0.35)},
        {"another item flashes", other.id, true, true, Color::tbrSelect()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The live state outlives the rows of this table, so both values are set for each row, the
        // empty flash included.
        live.setFlashID(row.flash);
        live.setFlashOK(row.ok);
        ShortcutRow button(item, live, {}, false);
        button.setHover(row.hover);
        EXPECT_EQ(button.background(), row.expected);
    }
}

TEST_F(ShortcutRowTest, twoButtonsOfTheSameItemFlashTogether) {
    const Raccourci item = keys(QStringLiteral("Save"));
    ShortcutRow a(item, live, {}, false), b(item, live, {}, true);
    live.setFlashID(item.id);
    // Both buttons were built before the flash was set. setFlashOK() is not called, so the green
    // relies on live reporting success beforehand.
    EXPECT_EQ(a.background(), PanelStyle::faded(Color::tbrGreen(), 0.35));
    EXPECT_EQ(b.background(), a.background());
}

TEST_F(ShortcutRowTest, aClickAnywhereRunsTheItemOnce) {
    const Raccourci item = keys(QStringLiteral("Save"));
    QList<QUuid> runs;
    ShortcutRow button(
        item, live, [&](const Raccourci& r) { runs.append(r.id); }, false);
    // The points below depend on this size: (220, 15) lies inside 230 x 30, while (400, 10) lies
    // to the right of it.
    button.resize(230, 30);
    send(&button, QEvent::MouseButtonPress, QPoint(220, 15));
    send(&button, QEvent::MouseButtonRelease, QPoint(220, 15));
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first(), item.id);
    // A press that ends outside is no click.
    send(&button, QEvent::MouseButtonPress, QPoint(10, 10));
    send(&button, QEvent::MouseButtonRelease, QPoint(400, 10));
    EXPECT_EQ(runs.size(), 1);
}
