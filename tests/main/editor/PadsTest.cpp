// The pad grid, its menu and the pad editor.
#include "../shortcuts/SimFixture.h"
#include "AccentInk.h"
#include "Glyphs.h"

#include "core/Defaults.h"
#include "editor/EditorStyle.h"
#include "editor/PadEditor.h"
#include "editor/PadsView.h"
#include "panels/PanelStyle.h"
#include "shortcuts/PadStore.h"
#include "symbols/Symbols.h"
#include "texts/UiLanguage.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>

using namespace vl;
using K = Raccourci::Kind;

namespace {

// Compares the whole text, so the wording must be that of the current UI language, with the single
// character "…" where there is one. Null when nothing matches; most callers use the result
// directly and so count on the entry being there.
QAction* find(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// Separators become a dash, so one list comparison checks the grouping of the entries as well as
// their order.
QStringList texts(QMenu* menu) {
    QStringList list;
    for (QAction* a : menu->actions())
        list << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return list;
}

// A catalog entry with only its path set; the other members keep their defaults.
MenuNode node(const QStringList& path) {
    MenuNode n;
    n.path = path;
    return n;
}

} // namespace

// Pads wired to recorders instead of real effects: running an item appends it to ran, and asking
// for the editor appends the pad's index to opened. Two sample items, a keystroke and a menu
// command, sit in the first context, and the second context stays empty.
class PadsTest : public ShortcutsSimTest {
protected:
    void SetUp() override {
        UiLanguage::choose(QStringLiteral("en"));
        keys = Raccourci(QStringLiteral("Hide"), K::keys, {}, 4, 0x100000, QStringLiteral("⌘H"));
        menuItem = Raccourci(QStringLiteral("Mixer"), K::menu, {"View", "Show Mixer"});
        engine().store().setContexts({Contexte(QStringLiteral("Toujours"), QString(), {keys, menuItem}),
                                      Contexte(QStringLiteral("Vide"), QStringLiteral("x"))});
    }
    void TearDown() override {
        // The editor window is reached through PadEditor and not owned by the fixture, so one left
        // open by a test is deleted here, at once, before the next test looks for it.
        if (QWidget* w = PadEditor::window()) delete w;
        ShortcutsSimTest::TearDown();
    }
    Store& store() { return engine().store(); }
    // Built at the first call. The callbacks capture the fixture and only take notes, so pressing
    // a pad in a test opens no window and sends nothing.
    PadsView& view() {
        if (!m_view) {
            m_view = std::make_unique<PadsView>(
                store(), engine().live(), [this](const Raccourci& item) { ran.append(item); }, ps);
            m_view->setOpenEditor([this](int index) { opened.append(index); });
        }
        return *m_view;
    }

    PadStore ps;
    Raccourci keys;
    Raccourci menuItem;
    QList<Raccourci> ran;
    QList<int> opened;

private:
    // Declared last and therefore destroyed first among these members: the callbacks inside the
    // view write to ran and opened, which must outlive it.
    std::unique_ptr<PadsView> m_view;
};

TEST_F(PadsTest, TwelvePadsInThreeRowsOfFour) {
    auto* grid = view().findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->columnCount(), 4);
    for (int i = 0; i < PadStore::count; ++i) {
        SCOPED_TRACE(i);
        int row = -1, column = -1, rs = 0, cs = 0;
        // Pads fill the grid row by row: pad 6 sits in row 6 / 4 = 1, column 6 % 4 = 2. The -1
        // start values fail the check if the position is not filled in.
        grid->getItemPosition(grid->indexOf(view().button(i)), &row, &column, &rs, &cs);
        EXPECT_EQ(row, i / 4);
        EXPECT_EQ(column, i % 4);
        EXPECT_EQ(view().button(i)->pad(), ps.pads()[i]);
    }
}

TEST_F(PadsTest, TheHoverLineSurvivesAnyOrderOfExitAndEnter) {
    ps.setPad(0, Pad(QString(), keys));
    ps.setPad(1, Pad(QString(), std::nullopt));
    view().enter(0);
    EXPECT_EQ(view().statusText(), "Hide");
    view().enter(1);
    // The exit from pad 0 arrives after the enter of pad 1. An exit counts only for the pad that
    // is hovered at that moment, otherwise the late one would blank the line of pad 1.
    view().exit(0);
    EXPECT_EQ(view().hovered(), 1);
    EXPECT_EQ(view().statusText(), "Empty pad · click to set it up");
    view().exit(0);
    EXPECT_EQ(view().hovered(), 1);
    view().exit(1);
    EXPECT_FALSE(view().hovered());
    // The idle line is one space, not an empty text.
    EXPECT_EQ(view().statusText(), " ");
    // Index 40 lies beyond the twelve pads: the line stays blank.
    view().enter(40);
    EXPECT_EQ(view().statusText(), " ");
}

TEST_F(PadsTest, PressingRunsOrOpensTheEditorAndTheRunFlashes) {
    ps.setPad(0, Pad(QStringLiteral("flag"), keys));
    // This pad has an icon but no action. It is the action that decides whether a pad is empty, so
    // it opens the editor when pressed and shows "plus" below, not its flag.
    ps.setPad(1, Pad(QStringLiteral("flag"), std::nullopt));
    view().button(1)->press();
    EXPECT_EQ(opened, QList<int>{1});
    EXPECT_TRUE(ran.isEmpty());
    view().button(0)->press();
    ASSERT_EQ(ran.size(), 1);
    EXPECT_EQ(ran[0], *ps.pads()[0].action);
    EXPECT_EQ(opened.size(), 1);

    // The flash wins over the hover: the third row has both and expects the green. The ok value
    // matters only during a flash, which is why the idle row has it true and still expects the
    // plain button colour.
    const struct {
        const char* name;
        bool flashing;
        bool ok;
        bool hover;
        QColor colour;
    } cases[] = {
        {"idle", false, true, false, Color::tbrButton()},
        {"hovered", false, true, true, Color::tbrSelect()},
        {"flash ok", true, true, true, PanelStyle::faded(Color::tbrGreen(), 0.45)},
        {"flash failed", true, false, false, PanelStyle::faded(Color::tbrAmber(), 0.45)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flash is matched by the action's id, so it lights the pad that holds this action.
        engine().live().setFlashID(c.flashing ? std::optional(ps.pads()[0].action->id) : std::nullopt);
        engine().live().setFlashOK(c.ok);
        view().button(0)->setHover(c.hover);
        EXPECT_EQ(view().button(0)->background(), c.colour);
        // An empty pad is only outlined, whatever happens.
        view().button(1)->setHover(c.hover);
        // An invalid colour stands for "no fill".
        EXPECT_FALSE(view().button(1)->background().isValid());
        EXPECT_EQ(view().button(1)->symbol(), "plus");
    }
    // A pad with an action but no icon name gets the question mark, which sets it apart from an
    // empty pad's plus.
    ps.setPad(0, Pad(QString(), keys));
    EXPECT_EQ(view().button(0)->symbol(), "questionmark");
}

// A run that changes its own pad (here it clears it) still reads the item it was given.
TEST_F(PadsTest, ARunThatChangesItsOwnPadKeepsItsItem) {
    ps.setPad(0, Pad(QStringLiteral("flag"), keys));
    QStringList seen;
    // A view of its own, because the one from the fixture only records the item, while this
    // callback has to change the pad in the middle of the run.
    PadsView pads(
        store(), engine().live(),
        [&](const Raccourci& item) {
            // The item comes by reference. If it referred to the action inside the pad, this line
            // would destroy it and the next would read a dead object, so the view must hand over
            // something that outlives the change.
            ps.setPad(0, Pad(QString(), std::nullopt));
            seen.append(item.label + QStringLiteral(" ") + item.keyLabel);
        },
        ps);
    pads.button(0)->press();
    EXPECT_EQ(seen, QStringList{QStringLiteral("Hide ⌘H")});
    EXPECT_TRUE(pads.button(0)->empty());
}

TEST_F(PadsTest, TheMenuAssignsIconsClearsAndRestores) {
    ps.setPad(2, Pad(QString(), std::nullopt));
    // Made without a parent, so the test owns the menu. An empty pad's menu has no "Clear Pad"
    // entry.
    std::unique_ptr<QMenu> emptyMenu(view().menu(2, ps.pads()[2], nullptr));
    EXPECT_EQ(texts(emptyMenu.get()),
              QStringList({"Edit Pad…", "—", "Action", "Icon", "—", "Restore Default Pads"}));
    QMenu* action = find(emptyMenu.get(), "Action")->menu();
    // The context without items is left out; entries are stored labels.
    // The default context by its name in the UI language.
    EXPECT_EQ(texts(action), QStringList({"Always", "—", "Open Track Plugins", "Open Master Plugins",
                                          "Clean Up (unused audio)"}));
    // Choosing an item puts a copy with a new id on the pad and marks the pad as custom, so the
    // pad's action and the store's item are told apart by id.
    find(action, "Always")->menu()->actions()[0]->trigger();
    ASSERT_TRUE(ps.pads()[2].action);
    EXPECT_EQ(ps.pads()[2].action->label, "Hide");
    EXPECT_NE(ps.pads()[2].action->id, keys.id);
    EXPECT_EQ(ps.pads()[2].custom, true);

    // Built-in items are stored in English whatever the interface language.
    UiLanguage::choose(QStringLiteral("fr"));
    std::unique_ptr<QMenu> french(view().menu(3, ps.pads()[3], nullptr));
    // The entries are translated now, so they are found by position: after the edit entry and a
    // separator, the action submenu is at index 2. Its last but one entry opens the master
    // plug-ins.
    QMenu* frenchAction = french->actions()[2]->menu();
    frenchAction->actions()[frenchAction->actions().size() - 2]->trigger();
    ASSERT_TRUE(ps.pads()[3].action);
    EXPECT_EQ(ps.pads()[3].action->label, "Open Master Plugins");
    // The kind is the same for both plug-in entries; the path is what carries "master".
    EXPECT_EQ(ps.pads()[3].action->menuPath, QStringList{"master"});
    EXPECT_EQ(ps.pads()[3].action->kind, K::openPlugins);
    UiLanguage::choose(QStringLiteral("en"));

    // An icon on an empty pad keeps it empty, and an action assigned later keeps that icon.
    ps.setPad(5, Pad(QString(), std::nullopt));
    std::unique_ptr<QMenu> iconMenu(view().menu(5, ps.pads()[5], nullptr));
    find(find(iconMenu.get(), "Icon")->menu(), "Metronome")->trigger();
    EXPECT_EQ(ps.pads()[5].icon, "metronome");
    EXPECT_FALSE(ps.pads()[5].action);
    // The icon chosen while the pad was empty stays, instead of giving way to the default icon of
    // a menu command.
    ps.assign(5, menuItem);
    EXPECT_EQ(ps.pads()[5].icon, "metronome");

    std::unique_ptr<QMenu> fullMenu(view().menu(5, ps.pads()[5], nullptr));
    // Clearing resets all three together: the action, the icon chosen by hand and the custom mark.
    find(fullMenu.get(), "Clear Pad")->trigger();
    EXPECT_FALSE(ps.pads()[5].action);
    EXPECT_EQ(ps.pads()[5].icon, "");
    EXPECT_FALSE(ps.pads()[5].custom);

    std::unique_ptr<QMenu> restore(view().menu(0, ps.pads()[0], nullptr));
    find(restore.get(), "Restore Default Pads")->trigger();
    QList<Pad> defaults = PadStore::defaults();
    // The sizes must agree before the loop, which indexes both lists.
    ASSERT_EQ(ps.pads().size(), defaults.size());
    for (int i = 0; i < defaults.size(); ++i)
        EXPECT_EQ(ps.pads()[i].icon, defaults[i].icon);
}

TEST_F(PadsTest, EveryPadIconAndKindSymbolIsDrawn) {
    // Covers the three sources of symbol names: the icons on offer for a pad, the default for each
    // kind of action, and names written out by hand.
    for (const PadStore::Icon& icon : PadStore::icons())
        EXPECT_TRUE(Symbols::known(icon.symbol)) << icon.symbol.toStdString();
    for (K kind : {K::menu, K::keys, K::sequence, K::openPlugins, K::cleanup})
        EXPECT_TRUE(Symbols::known(PadStore::defaultIcon(kind)));
    for (const char* name : {"plus.circle", "xmark", "exclamationmark.triangle.fill", "questionmark", "plus",
                             "arrow.right.square"})
        EXPECT_TRUE(Symbols::known(QString::fromLatin1(name))) << name;
}

TEST_F(PadsTest, NoTwoPadIconsLookAlike) {
    // Being drawn is not enough: two names that gave the same picture would make two choices in
    // the icon menu impossible to tell apart.
    QStringList names;
    for (const PadStore::Icon& icon : PadStore::icons())
        names.append(icon.symbol);
    test::expectDistinctGlyphs(names);
}

// ---- The pad editor ----

// A default pad reads in the UI language wherever it is shown, and keeps its stored label when its
// editor saves the name as shown.
TEST_F(PadsTest, DefaultPadsReadInTheUILanguage) {
    const struct {
        const char* lang;
        const char* shown;
    } rows[] = {{"en", "Duplicate Track"}, {"fr", "Dupliquer la piste"}, {"es", "Duplicar pista"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lang);
        UiLanguage::choose(QString::fromLatin1(row.lang));
        // Put back in every round, because the save at the end of the previous round rewrote this
        // pad.
        ps.setPad(2, PadStore::defaults()[2]);
        view().enter(2);
        EXPECT_EQ(view().statusText(), QString::fromUtf8(row.shown));
        view().exit(2);
        PadEditorView editor(2, store(), {}, ps);
        EXPECT_EQ(editor.name(), QString::fromUtf8(row.shown));
        // The name field holds the translated name, for example "Dupliquer la piste". Saving it
        // untouched must be recognised as the default's own name and keep "Duplicate Track" in the
        // store, or the pad would stay French after a change of language.
        editor.save();
        ASSERT_TRUE(ps.pads()[2].action);
        EXPECT_EQ(ps.pads()[2].action->label, QStringLiteral("Duplicate Track"));
    }
    // A label that is not one of the defaults goes through shown() unchanged.
    ps.setPad(3, Pad(QString(), keys));
    EXPECT_EQ(PadStore::shown(ps.pads()[3].action->label), QStringLiteral("Hide")) << "the user's own label";
    UiLanguage::choose(QStringLiteral("en"));
}

TEST_F(PadsTest, LoadingChoosesTheModeByKind) {
    // Keystrokes and menu commands have a mode of their own. Macros, plug-in openers and clean-ups
    // cannot be built in the editor's other modes and load under "mine", and an empty pad starts
    // on keys.
    const struct {
        const char* name;
        std::optional<Raccourci> action;
        PadEditorView::Mode mode;
    } cases[] = {
        {"empty", std::nullopt, PadEditorView::Mode::keys},
        {"keys", keys, PadEditorView::Mode::keys},
        {"menu", menuItem, PadEditorView::Mode::menu},
        {"macro", Raccourci("M", K::sequence, {}, 0, 0, {}, {keys, menuItem}), PadEditorView::Mode::mine},
        {"open plug-ins", Raccourci("P", K::openPlugins), PadEditorView::Mode::mine},
        {"clean-up", Raccourci("C", K::cleanup), PadEditorView::Mode::mine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The star is set in every row, the empty one included, to show that the icon loads even
        // without an action.
        ps.setPad(4, Pad(QStringLiteral("star"), c.action));
        PadEditorView editor(4, store(), {}, ps);
        EXPECT_EQ(editor.mode(), c.mode);
        EXPECT_EQ(editor.name(), c.action ? c.action->label : QString());
        EXPECT_EQ(editor.icon(), "star");
        EXPECT_EQ(editor.summary(), c.action ? c.action->detail() : QStringLiteral("No action yet"));
    }
    // Logic not running: the menu mode's note says so.
    ps.setPad(4, Pad(QString(), menuItem));
    PadEditorView editor(4, store(), {}, ps);
    EXPECT_EQ(editor.catalogNote(), "Open Logic (with a project) to list its commands, then click Reload.");
}

TEST_F(PadsTest, LearningAKeystroke) {
    // 0x120000 joins 0x100000, the ⌘ of the fixture's keystroke, with 0x20000, the ⇧ of the escape
    // row. Key 53 cancels only when no modifier comes with it.
    const struct {
        const char* name;
        QString typedName;
        KeyDown key;
        bool learned;
        QString label;
        QString keyLabel;
    } cases[] = {
        {"no name: the key label", "", {40, 0x120000, QStringLiteral("k")}, true, "⇧⌘K", "⇧⌘K"},
        {"typed name", "Mine", {40, 0x120000, QStringLiteral("k")}, true, "Mine", "⇧⌘K"},
        {"shift escape is a keystroke", "", {53, 0x20000, std::nullopt}, true, "⇧Échap", "⇧Échap"},
        {"lone escape cancels", "", {53, 0, std::nullopt}, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ps.setPad(6, Pad(QString(), std::nullopt));
        PadEditorView editor(6, store(), {}, ps);
        editor.setName(c.typedName);
        editor.startRecording();
        // A second start while recording adds no second monitor: the count stays at 1, and a
        // single key ends it all.
        editor.startRecording();
        EXPECT_EQ(KeyMonitor::count(), 1);
        // The key is taken in every row, even the lone escape that only cancels.
        EXPECT_TRUE(KeyMonitor::deliver(c.key));
        EXPECT_FALSE(editor.recording());
        EXPECT_EQ(KeyMonitor::count(), 0);
        EXPECT_EQ(editor.action().has_value(), c.learned);
        if (c.learned) {
            EXPECT_EQ(editor.action()->label, c.label);
            EXPECT_EQ(editor.action()->keyLabel, c.keyLabel);
            EXPECT_EQ(editor.action()->kind, K::keys);
        }
        // Learning leaves the name field as it was. With nothing typed, the key label goes into
        // the action's label and the field stays empty.
        EXPECT_EQ(editor.name(), c.typedName);
    }
}

TEST_F(PadsTest, PickingAndSavingFollowTheNameAndIconRules) {
    ps.setPad(7, Pad(QString(), std::nullopt));
    const QUuid padId = ps.pads()[7].id;
    bool closed = false;
    PadEditorView editor(
        7, store(), [&] { closed = true; }, ps);
    editor.setCatalog({node({"File", "Bounce…"}), node({"File", "Save"})});
    // The suggested name is the last part of the path without its "…".
    editor.pickMenu(editor.catalog()[0]);
    EXPECT_EQ(editor.name(), "Bounce");
    // "Bounce" was only a suggestion, so the next pick replaces it. A name typed by hand, as
    // below, is kept by later picks.
    editor.pickMenu(editor.catalog()[1]);
    EXPECT_EQ(editor.name(), "Save");
    editor.setName(QStringLiteral("Mine"));
    editor.pickMenu(editor.catalog()[0]);
    EXPECT_EQ(editor.name(), "Mine");
    editor.pickMine(keys);
    EXPECT_EQ(editor.name(), "Mine");
    // The picked item is a copy with its own id, which keeps the pad's action apart from the
    // user's button.
    EXPECT_NE(editor.action()->id, keys.id);
    EXPECT_EQ(editor.action()->keyLabel, "⌘H");

    // A name of spaces keeps the action's label; no icon gives the kind's default.
    editor.setName(QStringLiteral("   "));
    editor.save();
    EXPECT_TRUE(closed);
    const Pad saved = ps.pads()[7];
    // Saving keeps the identity of the pad but gives the stored action yet another id, different
    // from the one the editor still holds.
    EXPECT_EQ(saved.id, padId);
    EXPECT_EQ(saved.icon, "keyboard");
    EXPECT_EQ(saved.custom, true);
    EXPECT_EQ(saved.action->label, "Hide");
    EXPECT_NE(saved.action->id, editor.action()->id);

    // A pad index outside the pads: nothing loads, nothing saves.
    closed = false;
    // Pads run from 0 to 11, so 12 is the first index outside. The whole list is compared, and the
    // close callback must stay silent too.
    const QList<Pad> before = ps.pads();
    PadEditorView outside(
        12, store(), [&] { closed = true; }, ps);
    EXPECT_EQ(outside.name(), "");
    outside.pickMine(keys);
    outside.save();
    EXPECT_EQ(ps.pads(), before);
    EXPECT_FALSE(closed);
}

TEST_F(PadsTest, FilteredFoldsTheQueryAndKeepsThreeHundred) {
    QList<MenuNode> catalog;
    // 350 entries and one more make 351, above the cap of 300. The last one, "Enregistrer", lies
    // past the cap, so finding it further down shows that the filter runs over the whole catalog
    // before the result is cut.
    for (int i = 0; i < 350; ++i)
        catalog << node({"Édition", QStringLiteral("Élément %1").arg(i)});
    catalog << node({"Fichier", "Enregistrer"});
    PadEditorView editor(0, store(), {}, ps);
    editor.setCatalog(catalog);
    EXPECT_EQ(editor.filtered().size(), PadEditorView::maxFiltered);
    // Spaces at the ends, case and accents do not matter. "34" finds 34 and 340 to 349, eleven
    // rows, but not 134 or 234, where it is not at the start of the number.
    editor.setQuery(QStringLiteral("  edition ELEMENT 34 "));
    QStringList found;
    for (const MenuNode& n : editor.filtered())
        found << n.path.last();
    EXPECT_EQ(found, QStringList({"Élément 34", "Élément 340", "Élément 341", "Élément 342", "Élément 343",
                                  "Élément 344", "Élément 345", "Élément 346", "Élément 347", "Élément 348",
                                  "Élément 349"}));
    editor.setQuery(QStringLiteral("enregistrer"));
    ASSERT_EQ(editor.filtered().size(), 1);

    // The list shows the filtered rows; a click on one picks it and highlights it alone.
    auto* list = editor.findChild<QListView*>(QStringLiteral("padMenuList"));
    ASSERT_TRUE(list);
    editor.setQuery(QStringLiteral("élément 34"));
    const QAbstractItemModel* rows = list->model();
    ASSERT_EQ(rows->rowCount(), 11);
    EXPECT_EQ(rows->index(1, 0).data().toString(), QStringLiteral("Édition ▸ Élément 340"));
    // The signal is sent by hand in place of a mouse click. Row 1 is "Élément 340", since row 0 is
    // "Élément 34".
    emit list->clicked(rows->index(1, 0));
    ASSERT_TRUE(editor.action());
    EXPECT_EQ(editor.action()->menuPath, (QStringList{"Édition", "Élément 340"}));
    EXPECT_EQ(editor.name(), QStringLiteral("Élément 340"));
    // Picking leaves the query alone, so the same eleven rows remain and only the highlight, read
    // from the role after Qt::UserRole, has moved.
    ASSERT_EQ(rows->rowCount(), 11);
    for (int i = 0; i < rows->rowCount(); ++i)
        EXPECT_EQ(rows->index(i, 0).data(Qt::UserRole + 1).toBool(), i == 1) << i;
}

TEST_F(PadsTest, OneEditorWindowAtATime) {
    ps.setPad(1, Pad(QString(), std::nullopt));
    PadEditor::open(1, store(), ps);
    // A QPointer turns null when its widget is deleted, which lets the end of the test see that
    // the first window is really gone.
    QPointer<QWidget> first = PadEditor::window();
    ASSERT_TRUE(first);
    // Titles count from 1, indexes from 0: index 1 is "Pad 2".
    EXPECT_EQ(first->windowTitle(), "Pad 2");
    auto* firstView = first->findChild<PadEditorView*>();
    // Leaves the first editor with an unsaved choice and a running recorder. Opening another pad
    // must drop the choice and stop the recorder.
    firstView->pickMine(keys);
    firstView->startRecording();

    PadEditor::open(4, store(), ps);
    EXPECT_EQ(PadEditor::window()->windowTitle(), "Pad 5");
    EXPECT_EQ(PadEditor::window()->size(), QSize(560, 620));
    EXPECT_FALSE(ps.pads()[1].action);
    // Checked before the deferred delete below: the recorder has to stop when the window is
    // replaced, not when the old widget is finally destroyed.
    EXPECT_EQ(KeyMonitor::count(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
}

TEST_F(PadsTest, PadsFollowTheUsersButtonsWhenShownAndWhenTheyChange) {
    // A default pad not chosen by hand takes the user's button of the same meaning.
    const Raccourci own(QStringLiteral("New Tracks"), K::keys, {}, 45, 0x100000, QStringLiteral("⌘N"));
    view().show();
    // Reads the pads afresh at each call, so the same question can be asked before and after the
    // change.
    const auto newTrack = [this] {
        for (const Pad& pad : ps.pads())
            if (pad.action && pad.action->keyLabel == "⌘N") return true;
        return false;
    };
    EXPECT_FALSE(newTrack());
    // The view is already on screen. Changing the store is enough for the pads to take up the new
    // button, without showing the view again.
    store().modify([&](QList<Contexte>& contexts) { contexts[0].items.append(own); });
    EXPECT_TRUE(newTrack());
}

// The editor's captions (ICÔNE, ACCIÓN) and every other label keep the accents of capitals whole, in
// each mode, in French and Spanish; so does each size of the editor's text style.
TEST_F(PadsTest, LabelsKeepTheAccentsOfCapitals) {
    for (const double size : {9.0, 10.0, 11.0, 12.0, 13.0})
        for (const bool bold : {false, true}) {
            SCOPED_TRACE(testing::Message() << size << (bold ? " bold" : ""));
            std::unique_ptr<QLabel> label(
                EditorStyle::text(QStringLiteral("ÉTAPES"), size, Color::tbrMuted(), nullptr, bold));
            // Given exactly the size it asks for, the label must have room for the accent above
            // the capital: no row of ink may be lost at the top.
            label->resize(label->sizeHint());
            EXPECT_EQ(test::inkRowsCutAtTop(*label), 0);
        }
    std::unique_ptr<QLabel> caption(EditorStyle::caption(QStringLiteral("ICÔNE")));
    caption->resize(caption->sizeHint());
    EXPECT_EQ(test::inkRowsCutAtTop(*caption), 0);

    ps.setPad(4, Pad(QStringLiteral("star"), keys));
    for (const char* language : {"fr", "es"}) {
        UiLanguage::choose(QString::fromLatin1(language));
        PadEditorView editor(4, store(), {}, ps);
        // Goes through a full show, with layout and polish, but puts no window on screen.
        editor.setAttribute(Qt::WA_DontShowOnScreen);
        editor.resize(560, 620);
        editor.show();
        for (const auto mode :
             {PadEditorView::Mode::keys, PadEditorView::Mode::menu, PadEditorView::Mode::mine}) {
            SCOPED_TRACE(testing::Message() << language << " mode " << int(mode));
            editor.setMode(mode);
            // Changing the mode changes what is laid out. Without an event loop the new sizes have
            // to be applied here, before the ink is measured.
            editor.layout()->activate();
            test::expectAccentsWhole(editor);
        }
    }
}
