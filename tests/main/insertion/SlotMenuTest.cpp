/*
 * Opens a slot's insertion menu in a simulated Logic that answers just the chosen ways of opening
 * it: 0 the show-menu action, 1 the press, 2 a mouse click. A test builds its Logic from options,
 * runs openMenu() on the free slot to its end and then looks at the menu, the notes and the
 * remembered method. That method and the click-through hook outlast a single call, so the tests
 * that depend on them set or clear them.
 */
#include "InsertionFixture.h"

#include "core/Defaults.h"
#include "insertion/SlotMenu.h"
#include "logic/LogicAX.h"

namespace vl {
namespace {

using sim::InsertMenuOptions;
using Place = InsertMenuOptions::Place;

class SlotMenuTest : public test::InsertionTest {
protected:
    // The strip's free slot and Logic's application element.
    std::pair<ax::Element, ax::Element> slotOf(sim::SimulatedLogic& logic) {
        // The rack serves this one lookup and ends here; the elements returned are used after it
        // is gone.
        Rack r;
        const ax::Element strip = r.trackStrip(true);
        return {Insertion::emptySlot(strip), ax::Element::application(logic.pid())};
    }
    ax::Element open(sim::SimulatedLogic& logic, QStringList& notes) {
        const auto [slot, app] = slotOf(logic);
        return test::run(env.clock(),
                         SlotMenu::openMenu(slot, app, [&](const QString& n) { notes.append(n); }));
    }
};

TEST_F(SlotMenuTest, RemembersTheFirstFallbackThatOpens) {
    struct Row {
        const char* why;
        std::optional<int> stored;
        bool showMenu, press, click;
        QStringList notes;
        std::optional<int> after;
    };
    // The remembered method goes first, 0 when nothing is stored, then the others in the order
    // click, show-menu, press. With 1 stored that gives 1, 2, 0, as the notes of the last two rows
    // tell. A method is stored, and its note says so, when it opens the menu and is not the one
    // remembered.
    const Row rows[] = {
        {"nothing stored, only the click works",
         std::nullopt,
         false,
         false,
         true,
         {"AXShowMenu sans effet", "menu ouvert par clic (retenu pour la suite)"},
         2},
        {"the click remembered and working", 2, false, false, true, {"menu ouvert par clic"}, 2},
        {"the click remembered, only the press works",
         2,
         false,
         true,
         false,
         {"clic sans effet", "AXShowMenu sans effet", "menu ouvert par AXPress (retenu pour la suite)"},
         1},
        {"the press remembered, only the show-menu action works",
         1,
         true,
         false,
         false,
         {"AXPress sans effet", "clic sans effet", "menu ouvert par AXShowMenu (retenu pour la suite)"},
         0},
        {"nothing works: the remembered method stays",
         1,
         false,
         false,
         false,
         {"AXPress sans effet", "clic sans effet", "AXShowMenu sans effet"},
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        test::FreshLogicSession session;
        // The method is kept in the defaults, so the row before would otherwise decide what is
        // tried first.
        Defaults::current().remove("libMenuMethod");
        if (row.stored) SlotMenu::setMenuMethod(*row.stored);
        InsertMenuOptions options;
        options.byShowMenu = row.showMenu;
        options.byPress = row.press;
        options.byClick = row.click;
        auto logic = logicWith(options);
        QStringList notes;
        const ax::Element menu = open(*logic, notes);
        EXPECT_EQ(bool(menu), row.showMenu || row.press || row.click);
        EXPECT_EQ(notes, row.notes);
        EXPECT_EQ(SlotMenu::menuMethod(), row.after.value_or(0));
    }
}

TEST_F(SlotMenuTest, FindsTheMenuWhereverItHangs) {
    for (Place place : {Place::slot, Place::application, Place::windowOnly}) {
        SCOPED_TRACE(int(place));
        test::FreshLogicSession session;
        InsertMenuOptions options;
        options.place = place;
        auto logic = logicWith(options);
        QStringList notes;
        const ax::Element menu = open(*logic, notes);
        ASSERT_TRUE(menu);
        EXPECT_EQ(LogicAX::role(menu), QStringLiteral("AXMenu"));
        EXPECT_EQ(LogicAX::title(LogicAX::kids(menu).value(0)), QStringLiteral("Dynamics"));
        const ax::Element app = ax::Element::application(logic->pid());
        EXPECT_EQ(LogicAX::kids(app).contains(menu), place == Place::application);
        // The search by window has to find the menu at the last two places, but not one that hangs
        // under the slot.
        EXPECT_EQ(SlotMenu::menuByWindow(logic->pid()) == menu, place != Place::slot);
        SlotMenu::closeMenu(menu);
        EXPECT_FALSE(logic->model().insertMenu().openMenu());
    }
}

TEST_F(SlotMenuTest, TheClickPutsThePointerAndThePanelsBack) {
    for (bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        test::FreshLogicSession session;
        SlotMenu::setMenuMethod(2);
        InsertMenuOptions options;
        options.byShowMenu = false;
        options.byClick = opens;
        auto logic = logicWith(options);
        int through = 0, restored = 0;
        // The hook lets the click pass and hands back the function that ends this. Equal counts
        // show that each call was undone, even when the click brought no menu.
        SlotMenu::setLetClicksThrough([&] {
            ++through;
            return std::function<void()>([&] { ++restored; });
        });
        m_input.input().setPointer(QPointF(7, 9));
        QStringList notes;
        const ax::Element menu = open(*logic, notes);
        EXPECT_EQ(bool(menu), opens);
        EXPECT_EQ(m_input.input().pointer(), QPointF(7, 9));
        EXPECT_GE(through, 1);
        EXPECT_EQ(restored, through);
        // The hook refers to the two counters of this loop body, so it must go before they do.
        SlotMenu::setLetClicksThrough({});
    }
}

TEST_F(SlotMenuTest, WindowsTextListsLogicsOnScreenWindows) {
    InsertMenuOptions options;
    options.place = Place::windowOnly;
    auto logic = logicWith(options);
    QStringList notes;
    ASSERT_TRUE(open(*logic, notes));
    const QString text = SlotMenu::menuWindowsText(logic->pid());
    // A bar parts the entries, and the one at level 101 has to come first, ahead of a window at
    // level 0.
    EXPECT_TRUE(text.startsWith("niveau 101 {{")) << text.toStdString();
    EXPECT_TRUE(text.contains(" | niveau 0 {{")) << text.toStdString();
}

} // namespace
} // namespace vl
