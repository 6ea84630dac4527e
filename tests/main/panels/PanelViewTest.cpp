/*
 * Tests the shortcut panel's content widget against a real Store and Live: which rows, title, pin
 * and status it shows, and what its buttons, menu and resize edges do. Data goes one way: a click
 * or a test changes the store or the live state, and the view rebuilds itself from them during
 * that same call, so results can be read right after the change. Effects outside the view go
 * through PanelView::Callbacks, which tests fill with recording lambdas. Rows may be reused or
 * deleted later, so a row pointer held across a change has to be a QPointer.
 */
#include "PanelFixture.h"

#include "desktop/FloatingPanel.h"
#include "panels/PanelEdges.h"
#include "panels/PanelView.h"
#include "panels/ShortcutRow.h"

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

using namespace vl;

namespace {

// Two always contexts (one empty), a zone context with two items and an empty zone context.
struct Scene {
    Contexte always{QStringLiteral("Général"), QString(), {}};
    // Commas and blanks hold no keyword, so this context counts as an always context, just like
    // one with no text.
    Contexte alwaysEmpty{QStringLiteral("Partout"), QStringLiteral(" , ,"), {}};
    Contexte mixer{QStringLiteral("Mixer"), QStringLiteral("mixer, console"), {}};
    Contexte piano{QStringLiteral("Piano Roll"), QStringLiteral("piano"), {}};
};

} // namespace

class PanelViewTest : public PanelTest {
protected:
    // The store gets copies that keep the ids, so a test can pass scene.mixer.id to the live
    // state. The order matters too: the mixer is at index 2.
    PanelViewTest() {
        scene.always.items = {keys(QStringLiteral("Save"))};
        scene.mixer.items = {menu(QStringLiteral("Mute")), menu(QStringLiteral("Solo"))};
        store.setContexts({scene.always, scene.alwaysEmpty, scene.mixer, scene.piano});
    }

    QStringList labels(const PanelView& view) const {
        QStringList list;
        for (const ShortcutRow* row : view.rows())
            list.append(row->item().label);
        return list;
    }

    Scene scene;
};

TEST_F(PanelViewTest, listShowsAlwaysThenCurrentContext) {
    struct Row {
        const char* name;
        std::optional<QUuid> detected, manual;
        QStringList labels;
        QString title;
        QString menuTitle;
        bool pin;
    };
    const QUuid gone = QUuid::createUuid();
    // The pinned context takes precedence over the detected one. title() is the upper-case name
    // and stays empty when the current context has no items, while menuTitle() still names it.
    // With no current context, menuTitle() falls back to General. The pin shows whenever something
    // is pinned, even if that context no longer exists.
    const Row rows[] = {
        {"nothing detected",
         std::nullopt,
         std::nullopt,
         {"Save"},
         QString(),
         QStringLiteral("General"),
         false},
        {"zone detected",
         scene.mixer.id,
         std::nullopt,
         {"Save", "Mute", "Solo"},
         QStringLiteral("MIXER"),
         QStringLiteral("Mixer"),
         false},
        {"pinned wins over the zone",
         scene.piano.id,
         scene.mixer.id,
         {"Save", "Mute", "Solo"},
         QStringLiteral("MIXER"),
         QStringLiteral("Mixer"),
         true},
        {"current context without items: no title",
         scene.piano.id,
         std::nullopt,
         {"Save"},
         QString(),
         QStringLiteral("Piano Roll"),
         false},
        {"an always context is never current",
         scene.alwaysEmpty.id,
         std::nullopt,
         {"Save"},
         QString(),
         QStringLiteral("General"),
         false},
        {"pinned context deleted", std::nullopt, gone, {"Save"}, QString(), QStringLiteral("General"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        live.setDetected(row.detected);
        live.setManual(row.manual);
        PanelView view(store, live, {});
        EXPECT_EQ(labels(view), row.labels);
        EXPECT_EQ(view.title(), row.title);
        EXPECT_EQ(view.menuTitle(), row.menuTitle);
        EXPECT_EQ(view.pinShown(), row.pin);
        EXPECT_FALSE(view.emptyShown());
    }
}

TEST_F(PanelViewTest, emptyLineOnlyWhenNothingAnywhere) {
    scene.always.items.clear();
    // Clearing the scene's list does not reach the store, which holds its own copy, so the
    // contexts have to be set again.
    store.setContexts({scene.always, scene.alwaysEmpty, scene.mixer, scene.piano});
    live.setDetected(scene.piano.id);
    PanelView view(store, live, {});
    // The always contexts are empty and so is the detected one; a single item in either would
    // suppress the empty line.
    EXPECT_TRUE(view.emptyShown());
    EXPECT_TRUE(view.rows().isEmpty());
    // The view follows the live state without being rebuilt by hand.
    live.setDetected(scene.mixer.id);
    EXPECT_FALSE(view.emptyShown());
    EXPECT_EQ(labels(view), (QStringList{"Mute", "Solo"}));
}

TEST_F(PanelViewTest, menuListsZoneContextsAndAutomaticRemovesThePin) {
    PanelView view(store, live, {});
    const QList<QAction*> entries = view.menuEntries();
    QStringList titles;
    for (const QAction* a : entries)
        titles.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(titles, (QStringList{"Automatic (by Logic's area)", "-", "Mixer", "Piano Roll"}));
    // Index 3 is Piano Roll, after the automatic entry, the separator and Mixer. The always
    // contexts are not offered, since they are shown whatever is pinned.
    entries[3]->trigger();
    EXPECT_EQ(live.manual(), scene.piano.id);
    EXPECT_TRUE(view.pinShown());
    view.menuEntries().first()->trigger();
    EXPECT_EQ(live.manual(), std::nullopt);
    EXPECT_FALSE(view.pinShown());
}

// At the usual width a pinned context shows its name where the logo was; unpinned, the logo is back.
TEST_F(PanelViewTest, aPinnedContextsNameIsReadableAtTheUsualWidth) {
    Contexte score{
        QStringLiteral("Éditeur de partition"), QStringLiteral("score"), {menu(QStringLiteral("Quantise"))}};
    store.setContexts({scene.always, scene.mixer, score});
    live.setManual(score.id);
    PanelView view(store, live, {});
    view.resize(250, 300);
    view.show();
    // The button gets its width from the layout, which runs once the shown view has processed its
    // events. The same is needed after the pin is removed.
    QCoreApplication::processEvents();
    const QToolButton* button = view.menuButton();
    // Measured with the button's own font, so the limit holds whatever font the platform supplies.
    // It covers only the start of the name, because the rest may be elided.
    const int word = button->fontMetrics().horizontalAdvance(QStringLiteral("Éditeur de"));
    EXPECT_GE(button->width(), word + button->iconSize().width()) << "the name shows more than its ellipsis";
    live.setManual(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_LT(button->width(), word) << "the logo takes its place back";
}

TEST_F(PanelViewTest, foldKeepsTheHeaderAndStatusShowsUnchanged) {
    live.setDetected(scene.mixer.id);
    QList<QSizeF> sizes;
    PanelView::Callbacks callbacks;
    callbacks.onResize = [&](QSizeF s) { sizes.append(s); };
    PanelView view(store, live, callbacks);
    // The reference height for the whole test: folding must go below it, unfolding must return
    // exactly to it, and a wrapped status must exceed it.
    const int unfolded = view.measuredHeight(250);
    EXPECT_EQ(view.foldButton()->toolTip(), QStringLiteral("Fold"));
    view.foldButton()->click();
    EXPECT_TRUE(live.collapsed());
    EXPECT_TRUE(view.rows().isEmpty());
    EXPECT_EQ(view.foldButton()->toolTip(), QStringLiteral("Unfold"));
    const int folded = view.measuredHeight(250);
    EXPECT_LT(folded, unfolded);
    ASSERT_FALSE(sizes.isEmpty());
    // The size reported through onResize must match the measured one, because the panel around the
    // view is sized from that report.
    EXPECT_EQ(sizes.last().height(), folded);
    view.foldButton()->click();
    EXPECT_EQ(labels(view), (QStringList{"Save", "Mute", "Solo"}));
    EXPECT_EQ(view.measuredHeight(250), unfolded);

    const QString message = QStringLiteral("Step 2: Logic is not open. Try again. Then once more.");
    live.setStatus(message);
    EXPECT_EQ(view.statusText(), message);
    // A long status wraps: the panel grows in height, never in width.
    EXPECT_GT(view.measuredHeight(250), unfolded);
    EXPECT_EQ(view.width(), 250);
}

TEST_F(PanelViewTest, editAndRememberButtons) {
    int edits = 0;
    PanelView::Callbacks callbacks;
    callbacks.onEdit = [&] { ++edits; };
    // The returned text goes into the live status, and the view then displays it from there, so
    // both are checked.
    callbacks.rememberSpot = [] { return QStringLiteral("Emplacement mémorisé"); };
    PanelView view(store, live, callbacks);
    view.editButton()->click();
    EXPECT_EQ(edits, 1);
    view.rememberButton()->click();
    EXPECT_EQ(live.status(), QStringLiteral("Emplacement mémorisé"));
    EXPECT_EQ(view.statusText(), QStringLiteral("Emplacement mémorisé"));
}

TEST_F(PanelViewTest, edgesResizeTheWidth) {
    FloatingPanel panel;
    auto* view = new PanelView(store, live, {});
    panel.setContent(view);
    panel.setFrame(QRectF(400, 300, 250, 200));
    struct Row {
        const char* name;
        bool left;
        double distance;
        double width;
        double x;
    };
    // The right edge starts at 400 + 250 = 650, and a left drag must keep it there: 650 - 300 =
    // 350. At the 700 maximum x becomes -50, so the position is not held on the screen. A drag of
    // 80 would leave 170, which is raised to 180, giving x 470. Right drags leave x at 400 and
    // round 260.5 up to 261.
    const Row rows[] = {
        {"left edge 50 to the left keeps the right edge", true, -50, 300, 350},
        {"left edge far to the left", true, -1000, 700, -50},
        {"left edge right past the start", true, 80, 180, 470},
        {"right edge 10.5 to the right", false, 10.5, 261, 400},
        {"right edge 10.4 to the right", false, 10.4, 260, 400},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both the stored width and the frame are reset, or a row would start from the size the
        // previous one left.
        live.setWidth(250);
        panel.setFrame(QRectF(400, 300, 250, 200));
        ResizeEdge* edge = (row.left ? view->leftGrip() : view->rightGrip())->edge();
        // 500 is just where the drag starts; the width depends on the distance from it, not on
        // where the edge really is.
        edge->begin(500);
        edge->dragTo(500 + row.distance);
        EXPECT_EQ(live.width(), row.width);
        EXPECT_EQ(view->width(), int(row.width));
        EXPECT_EQ(panel.frame().x(), row.x);
        if (row.left) {
            EXPECT_EQ(panel.frame().x() + panel.frame().width(), 650);
        }
    }
}

// A click whose run changes what the panel shows (the status line) rebuilds it inside the click: the
// rows, the status and the size are there when the click returns; the rows are kept for the items
// shown again (the clicked one is never deleted inside its click), and the rows left over, hidden,
// live until the event is over.
TEST_F(PanelViewTest, aRowsOwnClickRebuildsAtOnceAndDropsTheRowLater) {
    live.setDetected(scene.mixer.id);
    QStringList ran;
    QList<QSizeF> sizes;
    PanelView::Callbacks callbacks;
    // item comes by reference, and setStatus() rebuilds the rows before it returns. If that
    // rebuild deleted the clicked row or gave it another item, the label and path appended below
    // would be wrong or no longer exist.
    callbacks.onRun = [&](const Raccourci& item) {
        live.setStatus(QStringLiteral("Ran ") + item.label);
        // Read after the rebuild.
        ran.append(item.label + QStringLiteral(" ") + item.menuPath.join(QLatin1Char('/')));
    };
    callbacks.onResize = [&](QSizeF size) { sizes.append(size); };
    PanelView view(store, live, callbacks);
    const int width = int(live.width());
    view.resize(width, 300);
    ASSERT_EQ(view.rows().size(), 3);
    const int before = view.measuredHeight(width);
    // A QPointer turns null when its object is deleted, so the later checks can ask whether the
    // row survived without touching freed memory.
    QPointer<ShortcutRow> clicked = view.rows()[1];
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // sendEvent() delivers directly and returns after the handlers have run, so the results below
    // are those of the click itself, before any deferred deletion.
    QCoreApplication::sendEvent(clicked, &press);
    QCoreApplication::sendEvent(clicked, &release);
    EXPECT_EQ(ran, (QStringList{"Mute Edit/Mute"}));
    EXPECT_EQ(view.statusText(), QStringLiteral("Ran Mute"));
    EXPECT_EQ(labels(view), (QStringList{"Save", "Mute", "Solo"}));
    ASSERT_FALSE(clicked.isNull()) << "not deleted inside its own click";
    EXPECT_EQ(view.rows().value(1), clicked.data()) << "the rows are kept for the new items";
    EXPECT_EQ(clicked->item().label, QStringLiteral("Mute"));
    EXPECT_FALSE(clicked->isHidden());
    const int after = view.measuredHeight(width);
    EXPECT_GT(after, before) << "the status line counts at once";
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_EQ(sizes.last(), QSizeF(width, after));
    // deleteLater() only posts an event, and no event loop runs here. Delivering the
    // DeferredDelete events by hand shows that the kept row was never scheduled for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(clicked.isNull()) << "a kept row stays";
    EXPECT_EQ(view.measuredHeight(width), after);

    // A click that takes rows away: the rows left over go once the event is over.
    QPointer<ShortcutRow> last = view.rows().last();
    // Index 2 is the mixer, so this removes Solo and leaves one row too many. That row is hidden
    // at once but stays alive until the deferred deletion below is delivered.
    store.modify([](QList<Contexte>& contexts) { contexts[2].items.removeLast(); });
    EXPECT_EQ(labels(view), (QStringList{"Save", "Mute"}));
    ASSERT_FALSE(last.isNull());
    EXPECT_TRUE(last->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(last.isNull());
}
