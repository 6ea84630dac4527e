/*
 * Drives the patch views as widgets and checks what they show, what they write to the folder store
 * and which tracks they ask for. Plain tests build a row from values alone; the two fixtures add a
 * test environment, and the second also an indexed library, a palette selection and a simulated
 * Logic. Views built on the same library and selection react to changes made through those
 * objects, so tests change the shared state and then read the widgets. Hover delays, indexing and
 * track creation advance on the environment's manual clock, so a test has to move that clock
 * before it reads a delayed result.
 */
#include "../logic/LogicSimFixture.h"
#include "PatchTree.h"
#include "TestEnv.h"
#include "library/FolderStore.h"
#include "patches/AstuceGlisser.h"
#include "patches/BrowserRow.h"
#include "patches/LibraryControls.h"
#include "patches/PatchBrowser.h"
#include "patches/PatchCard.h"
#include "patches/PatchFolderContent.h"
#include "patches/PatchFolderMenu.h"
#include "patches/PatchHeader.h"
#include "patches/PatchLib.h"
#include "patches/PatchListView.h"
#include "patches/PatchPaletteState.h"
#include "patches/PatchRow.h"
#include "patches/PatchSearchResults.h"

#include "logic/ScrollActivity.h"
#include "texts/Texts.h"
#include "texts/UiLanguage.h"
#include "widgets/Theme.h"
#include "workspace/InProcessWorkspace.h"

#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace vl {
namespace {

// Each case changes one field of the base values. Colour and action are passed to the constructor
// beside the values, so they take no part in the comparison.
TEST(PatchRowTest, EqualityLeavesColourAndActionOut) {
    const TarnlyPatch p{"/p.patch", "V", "B", "N", "violon", 17, ""};
    // The four flags after the patch are, in order, show bank, picked, busy and selecting.
    const PatchRow::Values base{p, true, false, false, false};
    const struct {
        const char* what;
        PatchRow::Values other;
        bool equal;
    } cases[] = {
        {"same", base, true},
        {"group of the patch",
         {{"/p.patch", "V", "B", "N", "violon", 17, "G"}, true, false, false, false},
         false},
        {"rank of the patch",
         {{"/p.patch", "V", "B", "N", "violon", 18, ""}, true, false, false, false},
         false},
        {"show bank", {p, false, false, false, false}, false},
        {"picked", {p, true, true, false, false}, false},
        {"busy", {p, true, false, true, false}, false},
        {"selecting", {p, true, false, false, true}, false},
    };
    PatchRow row(base, Qt::red, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base == c.other, c.equal);
        // A fresh row for each case makes setValues compare with the base, not with the values
        // left by the case before.
        PatchRow fresh(base, Qt::red, {});
        EXPECT_EQ(fresh.setValues(c.other), !c.equal) << "redrawn only on a change";
    }
}

// The second case is the one that shows the symbol; the others each differ from it in a single
// flag, so each condition is proved to hide the symbol by itself.
TEST(PatchRowTest, AddSymbolOnlyWhileHoveredIdleAndNotSelecting) {
    const TarnlyPatch p{"/p.patch", "V", "B", "N"};
    const struct {
        bool hovered, busy, selecting, shows;
    } cases[] = {{false, false, false, false},
                 {true, false, false, true},
                 {true, true, false, false},
                 {true, false, true, false}};
    for (const auto& c : cases) {
        PatchRow row({p, false, false, c.busy, c.selecting}, Qt::red, {});
        row.setHovered(c.hovered);
        EXPECT_EQ(row.showsAdd(), c.shows);
    }
}

// The tick decides before the busy flag: "✓ done" is green even while busy. Without a tick, a busy
// message is muted and an idle one amber.
TEST(PatchViewsTest, HintColours) {
    const struct {
        const char* message;
        bool busy;
        QColor colour;
    } cases[] = {
        {"✓ 3 new tracks", false, Color::tbrGreen()},
        {"✓ done", true, Color::tbrGreen()},
        {"Creating track 1 of 3: “A”…", true, Color::tbrMuted()},
        {"Patch not found.", false, Color::tbrAmber()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(AstuceGlisser::messageColor(QString::fromUtf8(c.message), c.busy), c.colour);
    }
}

class ViewsEnvTest : public test::EnvTest {
protected:
    // As a member it is built after the environment of the base class and destroyed before it.
    ScopedWorkspace workspace;
};

// The path travels under the patch type whether or not the package exists, while the file URL is
// added just for a package found on disk.
TEST_F(ViewsEnvTest, DragCarriesThePathAndTheExistingPackage) {
    const QString existing = env.root() + "/Lib/X.patch";
    // The package is created as a folder, which is enough for it to count as existing.
    ensureFolder(existing);
    std::unique_ptr<QMimeData> data(PatchFolderMenu::provider({existing, "V", "B", "X"}));
    EXPECT_EQ(data->data(PatchFolderMenu::patchType), existing.toUtf8());
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(existing)});

    std::unique_ptr<QMimeData> gone(
        PatchFolderMenu::provider({env.root() + "/Gone.patch", "V", "B", "Gone"}));
    EXPECT_EQ(gone->data(PatchFolderMenu::patchType), (env.root() + "/Gone.patch").toUtf8());
    EXPECT_TRUE(gone->urls().isEmpty());
}

// The patch folders of a test: the store "patchFolders" of the test's user defaults.
QStringList storedItems(const QString& id) {
    // Loads the store again on each call, so it sees the latest write. An unknown id gives an
    // empty list, the same answer as a folder without patches.
    for (const PluginFolder& f : FolderStore::load(FolderStore::patches))
        if (f.id == id) return f.plugins;
    return {};
}

TEST_F(ViewsEnvTest, AddToFolderMenu) {
    const TarnlyPatch patch{"/p/X.patch", "V", "B", "X"};
    // Three starting points: a folder holding just this patch, an empty one, and one holding it
    // after another item. The first and third must get a tick.
    FolderStore::save(
        FolderStore::patches,
        {{.id = "a", .name = "Favs", .icon = "star", .color = 0, .plugins = {"/p/X.patch"}},
         {.id = "b", .name = "Other", .icon = "folder", .color = 1, .plugins = {}},
         {.id = "c", .name = "Also", .icon = "folder", .color = 2, .plugins = {"/q", "/p/X.patch"}}});
    // The plug-in folders are not the patch views'.
    FolderStore::save(
        FolderStore::plugins,
        {{.id = "p", .name = "Plug-ins", .icon = "folder", .color = 0, .plugins = {"Compressor"}}});
    QStringList created;
    const PatchFolderHooks hooks{.newFolder = [&](const QString& path) { created << path; }};
    QMenu menu;
    PatchFolderMenu::fill(menu, patch, hooks);
    ASSERT_EQ(menu.actions().size(), 1);
    QMenu* sub = menu.actions().first()->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(menu.actions().first()->text(), "Add to Folder");
    // A separator is written as a dash so that its position is compared along with the texts.
    QStringList texts;
    for (QAction* a : sub->actions())
        texts << (a->isSeparator() ? QStringLiteral("—") : a->text());
    EXPECT_EQ(texts, (QStringList{"✓ Favs", "Other", "✓ Also", "—", "New Folder…"}));
    // Entries toggle membership: 0 takes the patch out of "a", 1 puts it into "b". Index 3 is the
    // separator, so New Folder is 4.
    sub->actions()[0]->trigger();
    sub->actions()[1]->trigger();
    sub->actions()[4]->trigger();
    EXPECT_TRUE(storedItems("a").isEmpty()) << "a folder holding the patch lets it go";
    EXPECT_EQ(storedItems("b"), QStringList{"/p/X.patch"}) << "another takes it";
    // This folder holds the patch too but was not chosen, so its content and order stay as they
    // were.
    EXPECT_EQ(storedItems("c"), (QStringList{"/q", "/p/X.patch"}));
    EXPECT_EQ(created, QStringList{"/p/X.patch"});
    EXPECT_EQ(FolderStore::load(FolderStore::plugins).value(0).plugins, QStringList{"Compressor"});

    // Saving an empty list replaces the three folders, which leaves a submenu with a single entry.
    FolderStore::save(FolderStore::patches, {});
    QMenu empty;
    PatchFolderMenu::fill(empty, patch, hooks);
    QStringList only;
    for (QAction* a : empty.actions().first()->menu()->actions())
        only << a->text();
    EXPECT_EQ(only, QStringList{"New Folder…"}) << "no separator without folders";
}

TEST_F(ViewsEnvTest, BrowserRowClicksAndHoverSelect) {
    int actions = 0, shiftActions = 0;
    BrowserRow row({.label = "Vendor", .hoverSelect = true, .action = [&] { ++actions; }});
    row.clicked(Qt::ShiftModifier);
    EXPECT_EQ(actions, 1) << "Shift-click without a Shift action runs the action";

    BrowserRow shifty({.label = "V", .onShiftClick = [&] { ++shiftActions; }, .action = [&] { ++actions; }});
    shifty.clicked(Qt::ShiftModifier);
    EXPECT_EQ(shiftActions, 1);

    // The Shift-click above already counted one action, so the counter restarts before the hover
    // checks.
    actions = 0;
    row.hoverEntered();
    // Leaving at 0.05 s must cancel the pending choice: the further second would let a timer that
    // was still running fire and raise the counter.
    env.clock().advance(0.05);
    row.hoverLeft();
    env.clock().advance(1);
    EXPECT_EQ(actions, 0) << "a hover shorter than 0.08 s chooses nothing";
    row.hoverEntered();
    // 0.1 s is past the 0.08 s delay, so the action runs without a click.
    env.clock().advance(0.1);
    EXPECT_EQ(actions, 1);

    // It shares the counter, which stands at 1 from the hover before; a full second of hovering
    // must leave it there.
    BrowserRow selected({.label = "V", .selected = true, .hoverSelect = true, .action = [&] { ++actions; }});
    selected.hoverEntered();
    env.clock().advance(1);
    EXPECT_EQ(actions, 1) << "a selected row does not run its action again";
}

// Six string patches in the user's tree, indexed by the library's own run, and the simulated Logic,
// whose Library lists them, for the tracks the views create.
class PatchViewsLibTest : public test::LogicSimTest {
protected:
    PatchViewsLibTest() {
        // The cached field is reached through the class, not through an instance, so a value left
        // by an earlier test would carry over if it were not cleared here.
        LibraryControls::cachedField() = {};
        for (const char* name : {"Violins Long", "Violins Short", "Violas", "Cellos", "Basses", "Ensemble"})
            tree.userPatch(QStringLiteral("Maker/Strings/%1.patch").arg(name), cordes);
        lib.load();
        // Loading only starts the indexing, which goes on as the clock runs. Without this wait the
        // tests could read an incomplete list of patches.
        env.clock().runUntil([&] { return !lib.indexing(); });
        sim::LogicBuilder b;
        b.language(sim::Language::en).track(QStringLiteral("Piano")).selected({1});
        b.library({}).on(QStringLiteral("inspector")).on(QStringLiteral("library"));
        logic = b.build();
    }
    // A fatal failure here makes GoogleTest skip the test body, so the tests can index the patches
    // up to 5 without checking the size again.
    void SetUp() override { ASSERT_EQ(lib.patches().size(), 6); }
    // Logic's "Track_icon" of the strings.
    static constexpr int cordes = 4096 + 402;

    // Members are destroyed in reverse order: the simulated Logic first, then the selection and
    // the library, and the patch tree last.
    test::PatchTree tree;
    PatchLib lib;
    PatchPaletteState pal;
    std::unique_ptr<sim::SimulatedLogic> logic;
};

TEST_F(PatchViewsLibTest, BrowserFooterAndCreate) {
    PatchBrowser browser("cordes", lib, pal);
    // isHidden is asked instead of isVisible because the browser is not shown, and a child of an
    // unshown widget is not visible whatever its own state.
    EXPECT_TRUE(browser.footer()->isHidden());
    EXPECT_EQ(browser.column(3)->patchRows().size(), 6);
    QStringList picked;
    for (const TarnlyPatch& p : lib.patches())
        picked << p.path;
    // A path the library does not know: seven paths are picked, yet the button below offers six
    // tracks.
    picked << "/gone.patch";
    pal.setPicked(picked);
    EXPECT_FALSE(browser.footer()->isHidden());
    EXPECT_EQ(browser.footer()->createButton()->text(), "Create 6 Tracks");
    for (PatchRow* row : browser.column(3)->patchRows())
        EXPECT_TRUE(row->values().picked);

    // The selection is emptied at once, while the creations go on as the clock runs; hence the
    // busy check before the wait and the message after it.
    browser.createSelection();
    EXPECT_TRUE(pal.picked().isEmpty());
    EXPECT_EQ(pal.lastPicked(), std::nullopt);
    EXPECT_FALSE(lib.busy().isEmpty());
    ASSERT_TRUE(env.clock().runUntil([&] { return lib.busy().isEmpty(); }));
    EXPECT_EQ(lib.message(), "✓ 6 new tracks");
}

TEST_F(PatchViewsLibTest, TheCardOfThePatchBeingCreatedTurnsItsMarkWhileShown) {
    // Parent of both cards, which it deletes. Cards added before show() become visible together
    // with the window.
    QWidget window;
    PatchCard* cards[2] = {new PatchCard(lib.patches()[0], Qt::red, lib, &window),
                           new PatchCard(lib.patches()[1], Qt::red, lib, &window)};
    cards[1]->move(0, 70);
    window.show();
    EXPECT_FALSE(cards[0]->ringTurning());

    cards[0]->click();
    EXPECT_TRUE(cards[0]->busy());
    EXPECT_TRUE(cards[0]->ringTurning());
    EXPECT_FALSE(cards[1]->ringTurning());
    // Hiding stops the mark but not the creation. The card stays busy, so showing the window again
    // starts the mark once more.
    window.hide();
    EXPECT_FALSE(cards[0]->ringTurning());
    window.show();
    EXPECT_TRUE(cards[0]->ringTurning());

    ASSERT_TRUE(env.clock().runUntil([&] { return lib.busy().isEmpty(); }));
    EXPECT_FALSE(cards[0]->ringTurning());
}

// Here the busy state comes from the row's values, with no library behind it. The mark needs both
// conditions, so each is switched off and on in turn while the other holds.
TEST(PatchRowTest, TheProgressMarkTurnsWhileBusyAndShown) {
    const TarnlyPatch p{"/p.patch", "V", "B", "N", "violon", 17, ""};
    QWidget window;
    auto* row = new PatchRow({p, false, false, true, false}, Qt::red, {}, &window);
    // Busy but never shown: no timer.
    EXPECT_FALSE(row->ringTurning());
    window.show();
    EXPECT_TRUE(row->ringTurning());
    window.hide();
    EXPECT_FALSE(row->ringTurning());
    window.show();
    row->setValues({p, false, false, false, false});
    EXPECT_FALSE(row->ringTurning());
    row->setValues({p, false, false, true, false});
    EXPECT_TRUE(row->ringTurning());
}

TEST_F(PatchViewsLibTest, BrowserRowsAreKeptWhileTheSamePatchesShow) {
    PatchBrowser browser("cordes", lib, pal);
    // These pointers are compared and used again after the selection changes, which works because
    // the rows are updated in place instead of being rebuilt.
    const QList<PatchRow*> before = browser.column(3)->patchRows();
    pal.setPicked({lib.patches().first().path});
    EXPECT_EQ(browser.column(3)->patchRows(), before);
    EXPECT_TRUE(before.first()->values().picked);
    // The last row is not picked itself; one picked patch is enough to put the other rows into
    // selecting mode.
    EXPECT_TRUE(before.last()->values().selecting);
}

TEST_F(PatchViewsLibTest, SearchResultsTexts) {
    PatchSearchResults results(lib, pal);
    EXPECT_TRUE(results.results().isEmpty());
    EXPECT_EQ(results.emptyText(), "No patch found.");
    EXPECT_EQ(results.statusText(), "Click: new track · ⌘/⇧-click: select several");
    // Matches "Violins Long" and "Violins Short" whatever the case, but not "Violas".
    lib.setQuery("violins");
    EXPECT_EQ(results.results().size(), 2);
    EXPECT_EQ(results.emptyText(), "");

    // The footer counts every selected path; Create makes the tracks of those the library knows.
    pal.setPicked({"/gone.patch", lib.patches().first().path});
    EXPECT_FALSE(results.footer()->isHidden());
    EXPECT_EQ(results.footer()->createButton()->text(), "Create 2 Tracks");
    results.createSelection();
    EXPECT_TRUE(pal.picked().isEmpty());
    // While a creation runs, busy() holds the name of its patch. The unknown path starts nothing,
    // and the final message names the one track instead of giving a count.
    EXPECT_EQ(lib.busy(), lib.patches().first().name) << "one known patch: one creation";
    ASSERT_TRUE(env.clock().runUntil([&] { return lib.busy().isEmpty(); }));
    EXPECT_EQ(lib.message(), "✓ New track “" + lib.patches().first().name + "”");
}

TEST_F(ViewsEnvTest, SearchResultsOfAnEmptyLibrary) {
    // Nothing is loaded into this library, so the text asks for indexing where a filled library
    // without matches says "No patch found."
    PatchLib empty;
    PatchPaletteState pal;
    PatchSearchResults results(empty, pal);
    EXPECT_EQ(results.emptyText(), "Open VelmorTemplate once to index your patches.");
}

TEST_F(PatchViewsLibTest, FolderContentInFolderOrderWithItsMenu) {
    FolderStore::save(FolderStore::patches,
                      {{.id = "f", .name = "Favourites", .icon = "star.fill", .color = 3, .plugins = {}}});
    PatchFolderContent content("f", lib);
    EXPECT_TRUE(content.showsEmptyText());
    // Patch 3 goes in before patch 0, so the folder's order differs from the library's and the
    // rows show which of the two is followed.
    FolderStore::add(FolderStore::patches, lib.patches()[3].path, "f");
    FolderStore::add(FolderStore::patches, lib.patches()[0].path, "f");
    EXPECT_FALSE(content.showsEmptyText()) << "the view follows every write of the store";
    const QList<PatchRow*> rows = content.list()->patchRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->values().patch, lib.patches()[3]);
    EXPECT_TRUE(rows[0]->values().showBank);

    // The row's menu: Move Up, Move Down, a separator, Remove from Folder.
    QMenu menu;
    rows[1]->fillMenu(menu);
    QStringList texts;
    for (QAction* a : menu.actions())
        texts << (a->isSeparator() ? QStringLiteral("—") : a->text());
    EXPECT_EQ(texts, (QStringList{"Move Up", "Move Down", "—", "Remove from Folder"}));
    // The menu belongs to the second row, patch 0, so Move Up turns the order 3, 0 into 0, 3.
    menu.actions()[0]->trigger();
    EXPECT_EQ(storedItems("f"), (QStringList{lib.patches()[0].path, lib.patches()[3].path}));
    // The rows are asked for again, since the earlier list was taken before the store changed.
    ASSERT_EQ(content.list()->patchRows().size(), 2);
    EXPECT_EQ(content.list()->patchRows()[0]->values().patch, lib.patches()[0]);
    // The same menu is used after the move. Patch 0 now stands first, and it is the one removed:
    // the action follows the patch, not the position the row had when the menu was filled.
    menu.actions()[3]->trigger();
    EXPECT_EQ(storedItems("f"), QStringList{lib.patches()[3].path});
    ASSERT_EQ(content.list()->patchRows().size(), 1);
    EXPECT_EQ(content.list()->patchRows()[0]->values().patch, lib.patches()[3]);

    // A write from elsewhere (the palette's drops, its folder editor) shows too.
    FolderStore::remove(FolderStore::patches, "f");
    // With the folder itself gone, the view falls back to the text it shows for an empty one.
    EXPECT_TRUE(content.showsEmptyText());
}

} // namespace
} // namespace vl

namespace vl {
namespace {

// The French and Spanish forms spell their own endings and drop the English one they are given.
TEST_F(ViewsEnvTest, CountTextsInEveryLanguage) {
    const struct {
        const char* language;
        qint64 count;
        const char* selected;
        const char* create;
    } cases[] = {{"en", 1, "1 patch selected", "Create 1 Track"},
                 {"en", 3, "3 patches selected", "Create 3 Tracks"},
                 {"fr", 1, "1 patch sélectionné", "Créer 1 piste"},
                 {"fr", 3, "3 patchs sélectionnés", "Créer 3 pistes"},
                 {"es", 1, "1 patch seleccionado", "Crear 1 pista"},
                 {"es", 3, "3 patches seleccionados", "Crear 3 pistas"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.count));
        // The language has to be chosen before the texts are built, as the calls below take no
        // language of their own.
        UiLanguage::choose(c.language);
        const bool one = c.count == 1;
        // The count goes in twice: first by itself, then as the value for %lld. The last argument
        // is the English ending, so 1 gives "patch" and 3 gives "patches".
        EXPECT_EQ(
            vl::trCount("%lld patch%@ selected", c.count, c.count, one ? QString() : QStringLiteral("es")),
            QString::fromUtf8(c.selected));
        EXPECT_EQ(vl::trCount("Create %lld Track%@", c.count, c.count, one ? QString() : QStringLiteral("s")),
                  QString::fromUtf8(c.create));
    }
}

} // namespace
} // namespace vl
