/*
 * Checks the palette column in two layers: first the plain functions that turn stored texts, flags
 * and counts into titles, pages, widths and rows, then the live column inside a view. The
 * fixture's library, patch library and palette state are shared by the row functions and by the
 * view, so a test changes one of them and reads the result from the open drawer, the page or a
 * row. The bundled list must be written before the library is created, and patches are absent
 * until a test indexes them. Work that the widgets put off is run by processing events before the
 * result is read.
 */
#include "../library/LibraryFixture.h"

#include "core/Defaults.h"
#include "library/FolderStore.h"
#include "palette/LibraryView.h"
#include "palette/PaletteColumn.h"
#include "palette/PaletteColumnModel.h"
#include "palette/PaletteFields.h"
#include "palette/PaletteRow.h"
#include "palette/PaletteState.h"
#include "palette/PluginDrag.h"
#include "patches/PatchIndexer.h"
#include "patches/PatchLib.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

namespace vl {
namespace {

using test::plugin;
namespace M = PaletteColumnModel;

// Only a count of exactly one takes the singular. Zero takes the plural, so 0 with "patch" gives
// "0 patches".
TEST(ColumnModelTest, CountLines) {
    const struct {
        int count;
        const char* unit;
        const char* line;
    } cases[] = {
        {1, "plugin", "1 plugin"}, {0, "plugin", "0 plugins"}, {12, "plugin", "12 plugins"},
        {1, "patch", "1 patch"},   {3, "patch", "3 patches"},  {0, "patch", "0 patches"},
        {1, "brand", "1 brand"},   {40, "brand", "40 brands"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(M::countLine(c.count, c.unit), c.line);
    }
    // The unit picks the last sentence of the tooltip: "patch" speaks of a new track, while
    // "brand" gets the plug-in sentence although its rows count brands.
    EXPECT_TRUE(M::rowTooltip("Strings", "patch").endsWith("click a patch to create a new track with it"));
    EXPECT_TRUE(M::rowTooltip("Brands", "brand").endsWith("click a plugin to insert it"));
}

// A stored choice that is unknown or empty shows both sections, so a bad setting cannot leave the
// column without content.
TEST(ColumnModelTest, ShowPageAndWidth) {
    const struct {
        const char* stored;
        bool patches, plugins;
    } shows[] = {{"all", true, true},
                 {"patches", true, false},
                 {"plugins", false, true},
                 {"bogus", true, true},
                 {"", true, true}};
    for (const auto& c : shows) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(M::showsPatches(c.stored), c.patches);
        EXPECT_EQ(M::showsPlugins(c.stored), c.plugins);
    }
    using enum M::Mode;
    // Editing wins over everything when the page is chosen, then the classic flag or any mode but
    // list leads to the classic page. The width ignores editing: the folder editor is 230 wide
    // over the list and 320 when the classic flag is set.
    const struct {
        bool editing, classic;
        M::Mode mode;
        M::Page page;
        double width;
    } pages[] = {
        {false, false, list, M::Page::palette, 230},     {false, false, order, M::Page::classic, 320},
        {false, false, hidden, M::Page::classic, 320},   {false, true, list, M::Page::classic, 320},
        {true, false, list, M::Page::folderEditor, 230}, {true, true, order, M::Page::folderEditor, 320},
    };
    for (const auto& c : pages) {
        // The mode is a scoped enum without a conversion of its own, so it is cast to a number to
        // appear in the trace.
        SCOPED_TRACE(testing::Message() << c.editing << c.classic << int(c.mode));
        EXPECT_EQ(M::page(c.editing, c.classic, c.mode), c.page);
        EXPECT_EQ(M::targetWidth(c.classic, c.mode), c.width);
    }
}

TEST(ColumnModelTest, OptionTitlesAndMessageColours) {
    test::TestEnv env;
    // The check mark is part of the title and marks the entry equal to the stored text. An unknown
    // text such as "huge" matches no entry, so the menu shows no mark at all rather than falling
    // back to the automatic size.
    const struct {
        const char* stored;
        QStringList titles;
    } sizes[] = {
        {"auto", {"✓ Automatic (fits the screen)", "Small", "Medium", "Large"}},
        {"medium", {"Automatic (fits the screen)", "Small", "✓ Medium", "Large"}},
        {"huge", {"Automatic (fits the screen)", "Small", "Medium", "Large"}},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.stored);
        QStringList titles;
        for (const M::SizeItem& item : M::drawerSizeItems(c.stored))
            titles.append(item.title);
        EXPECT_EQ(titles, c.titles);
    }
    // The flag tells whether inactive plug-ins are shown now, and the title names the opposite
    // action. The number stays in the title even at 0.
    EXPECT_EQ(M::inactiveTitle(false, 4), "Show Inactive Plugins (4)");
    EXPECT_EQ(M::inactiveTitle(true, 0), "Hide Inactive Plugins (0)");
    // Green needs the check mark at the start of the message. The second case carries one at its
    // end and still comes out amber.
    const struct {
        const char* message;
        QColor color;
    } messages[] = {{"✓ 12 plugins read", Color::tbrGreen()},
                    {"Logic is not open ✓", Color::tbrAmber()},
                    {"No free slot", Color::tbrAmber()}};
    for (const auto& c : messages) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(M::messageColor(QString::fromUtf8(c.message)), c.color);
    }
    // An empty version is replaced by a question mark, so the footer never ends in a bare space.
    EXPECT_EQ(M::footer(""), "VelmorTarnly ?");
    EXPECT_EQ(M::footer("2.4"), "VelmorTarnly 2.4");
}

// A library of Logic's plug-ins in three categories and "Autres", and patches in two groups.
class ColumnTest : public test::LibraryTest {
protected:
    // The second argument of each plug-in is its category key, which gives Reverb two entries and
    // EQ and "Autres" one each. The library is installed last because the scoped object needs one
    // that exists.
    void SetUp() override {
        writeBundled({plugin("ChromaVerb", "Reverb", {"Logic", "Reverb", "ChromaVerb"}),
                      plugin("Space Designer", "Reverb", {"Logic", "Reverb", "Space Designer"}),
                      plugin("Channel EQ", "EQ", {"Logic", "EQ", "Channel EQ"}),
                      plugin("Tuner", "Autres", {"Logic", "Utility", "Tuner"})});
        lib = create();
        installedLib.emplace(*lib);
    }
    // Writes the index as one tab-separated line per patch, with the patch's name both in its path
    // and in a column of its own, followed by its group. "cordes" gets two patches and "cuivres"
    // one, counts the row tests rely on. A failed ASSERT leaves only this helper, not the calling
    // test, which would then go on with no patches loaded.
    void indexPatches() {
        QByteArrayList lines;
        const std::pair<const char*, const char*> patches[] = {
            {"Violins", "cordes"}, {"Cellos", "cordes"}, {"Trumpet", "cuivres"}};
        for (const auto& [name, family] : patches)
            lines << QStringList{"@@P",   QString("/u/Instrument/Maker/Bank/") + name + ".patch",
                                 "Maker", "Bank",
                                 name,    family,
                                 "21"}
                         .join('\t')
                         .toUtf8();
        ASSERT_TRUE(
            test::writeAll(QDir(PatchIndexer::folder()).filePath("bibliotheque.tsv"), lines.join('\n')));
        // An empty patch tree: the index run keeps the index above.
        ensureFolder(PatchIndexer::userRoot());
        // Loading comes last, once both the index and the patch root are in place.
        plib.load();
    }
    // Builds a view over the fixture's own objects, so a test can change them from outside and
    // watch the view react. Hooks left out stay empty functions. The caller owns the view and must
    // let it go before the fixture's members, which a local variable in the test does.
    std::unique_ptr<LibraryView> view(LibraryHooks hooks = {}) {
        auto v = std::make_unique<LibraryView>(
            *lib, nullptr, [this] { ++closes; }, nullptr, std::move(hooks), &pal, &plib);
        // The view is really shown, though not on a screen: isVisible() on a child is true only
        // when its parents are shown too. Processing events then lets the layout settle before
        // positions are read.
        v->setAttribute(Qt::WA_DontShowOnScreen);
        v->resize(230, 1600);
        v->show();
        QApplication::processEvents();
        return v;
    }
    // Reduces rows to their keys, so that one comparison checks both which rows exist and their
    // order.
    static QStringList keys(const QList<M::Row>& rows) {
        QStringList result;
        for (const M::Row& row : rows)
            result.append(row.key);
        return result;
    }

    // Declared before the scoped installation on purpose: members are destroyed in reverse order,
    // so the installation ends while the library is still alive.
    std::unique_ptr<Library> lib;
    // The folder store tells the installed library of its changes.
    std::optional<ScopedLibrary> installedLib;
    PatchLib plib;
    PaletteState pal;
    int closes = 0;
};

// Marks one reverb as a favorite and hides the other. The Reverb row then counts 1 visible and 1
// hidden plug-in, and the favorite is counted twice, under "Favoris" and under its own category.
TEST_F(ColumnTest, PluginRowsLabelsAndHiddenCounts) {
    lib->setFavorites({"ChromaVerb"});
    lib->setHidden({"Space Designer"});
    const QList<M::Row> rows = M::pluginRows(*lib);
    // Stops the test before rows[0] is read from a list that is too short.
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows[0].key, PaletteState::brandsKey);
    EXPECT_EQ(rows[0].unit, "brand");
    EXPECT_EQ(rows[0].count, static_cast<int>(lib->brands().size()));
    // Key and label are separate: "Favoris" and "Autres" stay the keys used for lookups, while the
    // label carries the English text.
    const struct {
        const char* key;
        const char* label;
        int count;
        int hidden;
    } cases[] = {{"Favoris", "Favorites", 1, 0},
                 {"Reverb", "Reverb", 1, 1},
                 {"EQ", "EQ", 1, 0},
                 {"Autres", "Others", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto it =
            std::find_if(rows.begin(), rows.end(), [&](const M::Row& r) { return r.key == c.key; });
        // Must be an ASSERT, since the lines after it dereference the iterator.
        ASSERT_NE(it, rows.end());
        EXPECT_EQ(it->label, c.label);
        EXPECT_EQ(it->count, c.count);
        EXPECT_EQ(it->hiddenCount, c.hidden);
        EXPECT_EQ(it->unit, "plugin");
    }
}

// A negative step moves a group up, so -1 on the second group swaps the two rows. Before indexing
// there are no rows at all, since groups without patches are left out.
TEST_F(ColumnTest, PatchRowsSkipEmptyGroupsAndFollowTheOrder) {
    EXPECT_TRUE(M::patchRows(plib, pal).isEmpty());
    indexPatches();
    EXPECT_EQ(keys(M::patchRows(plib, pal)), (QStringList{"patch:cordes", "patch:cuivres"}));
    EXPECT_EQ(M::patchRows(plib, pal)[0].count, 2);
    pal.movePatchGroup("cuivres", -1);
    EXPECT_EQ(keys(M::patchRows(plib, pal)), (QStringList{"patch:cuivres", "patch:cordes"}));
}

// Each patch group's list and each category's hidden plug-ins are asked once per evaluation.
TEST_F(ColumnTest, OneRebuildAsksEachGroupAndCategoryOnce) {
    indexPatches();
    lib->setHidden({"Space Designer"});
    lib->setFavorites({"ChromaVerb"});
    const auto v = view();
    // The counters run on from the building of the view, so only the difference across one rebuild
    // is compared.
    const int lists = plib.listCalls(), hidden = lib->hiddenPluginsCalls();
    v->palette()->rebuild();
    // Favorites are left out because their row never asks for hidden plug-ins. That leaves Reverb,
    // EQ and "Autres", three calls for one rebuild.
    int categories = 0;
    for (const auto& [name, plugins] : lib->categories())
        if (name != "Favoris") ++categories;
    EXPECT_EQ(plib.listCalls() - lists, static_cast<int>(pal.orderedPatchGroups().size()));
    EXPECT_EQ(lib->hiddenPluginsCalls() - hidden, categories);
    // Guards the equality above: with no categories, zero calls would match zero and prove
    // nothing.
    EXPECT_GE(categories, 3);
}

// Two folders share the name "Mix" here, so only the id can tell their rows apart, and the keys
// are built from it.
TEST_F(ColumnTest, FolderRowsFromTheStores) {
    EXPECT_TRUE(M::folderRows(FolderStore::plugins, *lib, plib).isEmpty());
    PluginFolder a = PluginFolder::make(QString("ChromaVerb"));
    a.name = "Mix";
    // This name is not in the library. The folder keeps it among its two entries, but the row
    // counts just the one that is found.
    a.plugins.append("Gone Plugin");
    PluginFolder b = PluginFolder::make();
    b.name = "Mix";
    // A colour number beyond the palette still gives a valid colour: 10 looks the same as 1.
    b.color = 10;
    FolderStore::save(FolderStore::plugins, {a, b});
    const QList<M::Row> rows = M::folderRows(FolderStore::plugins, *lib, plib);
    EXPECT_EQ(keys(rows), (QStringList{"folder:" + a.id, "folder:" + b.id}));
    EXPECT_EQ(rows[0].count, 1) << "items no longer found are not counted";
    EXPECT_EQ(rows[1].count, 0);
    EXPECT_EQ(rows[1].color, FolderStyle::color(1));
    EXPECT_EQ(rows[0].hiddenCount, 0);

    // Data that cannot be parsed gives no folder rows instead of an error.
    env.defaults().setValue(FolderStore::patches, QByteArray("{not json"));
    EXPECT_TRUE(M::folderRows(FolderStore::patches, *lib, plib).isEmpty());
}

TEST_F(ColumnTest, ShowPickerChoosesTheSections) {
    indexPatches();
    // The empty text depends on the plug-in section being wanted: with no plug-ins, "all" shows it
    // even though patches are indexed, while "patches" shows its section as usual.
    const struct {
        const char* show;
        bool noPlugins;
        bool empty, patches, plugins;
        int pluginTitleTop;
    } cases[] = {
        {"all", false, false, true, true, 10},      {"plugins", false, false, false, true, 0},
        {"patches", false, false, true, false, 10}, {"all", true, true, true, true, 10},
        {"patches", true, false, true, false, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.show << c.noPlugins);
        // The library is shared by all rounds, so once emptied it stays empty. The cases without
        // plug-ins must therefore come last.
        if (c.noPlugins) lib->setPlugins({});
        auto v = view();
        v->setPaletteShow(c.show);
        PaletteColumn* column = v->palette();
        EXPECT_EQ(column->emptyText()->isVisible(), c.empty);
        // The sections are compared only when the empty text is absent.
        if (!c.empty) {
            EXPECT_EQ(column->patchSection()->isVisible(), c.patches);
            EXPECT_EQ(column->pluginSection()->isVisible(), c.plugins);
        }
    }
}

TEST_F(ColumnTest, ReactionsCloseTheDrawerAndKeepTheWidth) {
    int built = 0;
    LibraryHooks hooks;
    hooks.classicView = [&](LibraryView&) {
        ++built;
        return new QLabel("classic");
    };
    // Starts from the classic width, so that the 230 read after the view appears can only have
    // been written by the view.
    lib->setPanelWidth(320);
    auto v = view(hooks);
    EXPECT_EQ(lib->panelWidth(), 230) << "the palette's width when it appears";
    EXPECT_EQ(v->page(), LibraryView::Page::palette);

    int widthChanges = 0;
    QObject::connect(lib.get(), &Library::panelWidthChanged, [&] { ++widthChanges; });
    v->syncWidth();
    EXPECT_EQ(widthChanges, 0) << "nothing written when the width is right";

    // A drawer is opened before each change, because a check for a closed drawer means nothing if
    // none was open.
    pal.setOpenCat("Reverb");
    v->setPaletteShow("plugins");
    EXPECT_FALSE(pal.openCat());
    EXPECT_EQ(lib->panelWidth(), 230);

    pal.setOpenCat("Reverb");
    // The order mode belongs to the classic page, so the page and the stored width change
    // together, from 230 to 320. Going back to the list mode brings the palette back.
    v->setMode(LibraryView::Mode::order);
    EXPECT_FALSE(pal.openCat());
    EXPECT_EQ(lib->panelWidth(), 320);
    EXPECT_EQ(v->page(), LibraryView::Page::classic);
    v->setMode(LibraryView::Mode::list);
    EXPECT_EQ(v->page(), LibraryView::Page::palette);

    pal.setOpenCat("EQ");
    lib->setClassic(true);
    EXPECT_FALSE(pal.openCat());
    EXPECT_EQ(v->page(), LibraryView::Page::classic);
    // With the classic flag set the page no longer depends on the mode, so this change leaves it
    // where it is.
    v->setMode(LibraryView::Mode::hidden);
    EXPECT_EQ(v->page(), LibraryView::Page::classic);
    // The classic page was entered twice, by the order mode and by the flag, yet the hook ran
    // once: the widget is kept and used again.
    EXPECT_EQ(built, 1) << "one classic view for the column";
}

TEST_F(ColumnTest, TheFolderEditorTakesThePlaceOfEveryPage) {
    QStringList edited;
    std::function<void()> finish;
    LibraryHooks hooks;
    // Records the store and folder name of each editor that is built, and keeps its done callback
    // so the test can end the editing itself. A later editor replaces the callback of the earlier
    // one.
    hooks.folderEditor = [&](const PluginFolder& folder, const QString& store, std::function<void()> done) {
        edited.append(store + ":" + folder.name);
        finish = done;
        return new QLabel("editor");
    };
    auto v = view(hooks);
    pal.setOpenCat("Reverb");
    // A new folder has no name yet, which is why the first recorded entry ends right after the
    // colon.
    pal.newFolder(FolderStore::plugins, QString("ChromaVerb"));
    EXPECT_FALSE(pal.openCat());
    EXPECT_EQ(v->page(), LibraryView::Page::folderEditor);
    PluginFolder other = PluginFolder::make();
    other.name = "Keys";
    // Called while the first editor is still open. The view must build a second one, or the page
    // would go on showing the old folder.
    pal.edit(other, FolderStore::patches);
    EXPECT_EQ(edited, (QStringList{"libFolders:", "patchFolders:Keys"}))
        << "another folder restarts the editor";
    finish();
    EXPECT_EQ(v->page(), LibraryView::Page::palette);
}

TEST_F(ColumnTest, RowsOpenByHoverAndToggleByClick) {
    int prefetches = 0;
    QStringList hiddenShown;
    LibraryHooks hooks;
    hooks.prefetch = [&] { ++prefetches; };
    auto v = view(hooks);
    PaletteColumn* column = v->palette();
    PaletteRow* reverb = column->row("Reverb");
    PaletteRow* eq = column->row("EQ");
    // Both rows are needed below, and top() returns an optional that is dereferenced without a
    // check.
    ASSERT_TRUE(reverb && eq);
    const double reverbTop = *column->top("Reverb");
    EXPECT_GT(reverbTop, *column->top(PaletteState::searchKey));

    // Hovering opens a row after a delay, measured on the test clock rather than in real time. At
    // 0.09 seconds the drawer is still closed, and at 0.11 it is open, so the limit lies between
    // the two.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(reverb, &enter);
    env.clock().advance(0.09);
    EXPECT_FALSE(pal.openCat());
    env.clock().advance(0.02);
    EXPECT_EQ(pal.openCat(), "Reverb");
    // The drawer is anchored at the top of the row that opened it.
    EXPECT_EQ(pal.anchorY(), reverbTop);
    EXPECT_EQ(prefetches, 1) << "a category row prepares the slot";
    EXPECT_TRUE(reverb->isOpen());

    // A click skips the delay. On a row that is not open it switches the drawer over, and on the
    // open row it closes it.
    eq->click();
    EXPECT_EQ(pal.openCat(), "EQ") << "another row switches at once";
    eq->click();
    EXPECT_FALSE(pal.openCat());
    EXPECT_EQ(prefetches, 1) << "a click opens without preparing";
}

// The hidden plug-in is also a favorite, yet just its own category gets a badge. The favorites row
// stays without one even though it holds the same plug-in.
TEST_F(ColumnTest, HiddenBadgeOnlyWithHiddenPlugins) {
    lib->setHidden({"Space Designer"});
    lib->setFavorites({"Space Designer"});
    auto v = view();
    EXPECT_FALSE(v->palette()->row("Reverb")->badgeRect().isEmpty());
    EXPECT_TRUE(v->palette()->row("EQ")->badgeRect().isEmpty());
    EXPECT_TRUE(v->palette()->row("Favoris")->badgeRect().isEmpty());
}

TEST_F(ColumnTest, SearchFieldsOpenAndCloseTheirOwnDrawer) {
    indexPatches();
    auto v = view();
    PaletteColumn* column = v->palette();
    const double fieldTop = *column->top(PaletteState::searchKey);

    // Typing opens the drawer under the search key and anchors it at the field. The second text
    // must keep it open, where a plain toggle would close it again.
    lib->setSearch("c");
    EXPECT_EQ(pal.openCat(), PaletteState::searchKey);
    EXPECT_EQ(pal.anchorY(), fieldTop);
    EXPECT_TRUE(pal.searching);
    lib->setSearch("ch");
    EXPECT_EQ(pal.openCat(), PaletteState::searchKey);
    EXPECT_EQ(column->pluginSearch()->edit()->text(), "ch");
    // Clearing empties the library's search text as well as the field, and closes the drawer that
    // the search had opened.
    column->pluginSearch()->clearButton()->click();
    EXPECT_EQ(lib->search(), "");
    EXPECT_FALSE(pal.openCat());
    EXPECT_FALSE(pal.searching);

    lib->setSearch(" \t ");
    EXPECT_FALSE(pal.openCat()) << "blank text opens nothing";

    // The patch search has its own drawer key, so the two searches cannot close each other's
    // drawer by mistake.
    plib.setQuery("vio");
    EXPECT_EQ(pal.openCat(), PaletteState::patchSearchKey);
    // The user has moved on to a category before the text is emptied. Emptying closes the drawer
    // only while it still belongs to that search.
    pal.setOpenCat("Reverb");
    plib.setQuery("");
    EXPECT_EQ(pal.openCat(), "Reverb") << "emptying leaves another drawer open";
}

TEST_F(ColumnTest, DropsFromThisProgramFileIntoFolders) {
    PluginFolder folder = PluginFolder::make();
    folder.name = "Mix";
    FolderStore::save(FolderStore::plugins, {folder});
    auto v = view();
    PaletteRow* row = v->palette()->row("folder:" + folder.id);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->acceptDrops());

    // The caller owns the mime data, hence the smart pointer. It must outlive the cases, which
    // point to it.
    std::unique_ptr<QMimeData> card(PluginDrag::mimeData("Channel EQ"));
    QMimeData patch;
    patch.setData(FolderStore::patchType, "/u/Strings/Violins.patch");
    // A drop needs both the right origin and the right kind of item: a card from elsewhere is
    // refused, and so is a patch over a plug-in folder. The last two cases repeat a valid drop,
    // which is reported as taken both times.
    const struct {
        const QMimeData* data;
        bool fromThisProgram;
        bool taken;
    } cases[] = {{card.get(), false, false},
                 {&patch, true, false},
                 {card.get(), true, true},
                 {card.get(), true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromThisProgram << c.taken);
        EXPECT_EQ(row->drop(c.data, c.fromThisProgram), c.taken);
        // Lets a drop's deferred work finish before the next one, so the second identical card
        // meets a folder that already holds it.
        QApplication::processEvents();
    }
    EXPECT_EQ(FolderStore::load(FolderStore::plugins)[0].plugins, QStringList{"Channel EQ"})
        << "the same plug-in twice is stored once";
}

TEST_F(ColumnTest, ANewFolderButtonStartsAFolderWithTheDroppedItem) {
    SectionTitle pluginsTitle("PLUGINS", FolderStore::plugins, pal);
    SectionTitle patchesTitle("PATCHES", FolderStore::patches, pal);
    std::unique_ptr<QMimeData> card(PluginDrag::mimeData("Channel EQ"));
    // A title takes only items for its own store. Events are processed before the check, since a
    // folder started late would otherwise go unnoticed.
    EXPECT_FALSE(patchesTitle.drop(card.get(), true));
    QApplication::processEvents();
    EXPECT_FALSE(pal.editFolder());
    EXPECT_TRUE(pluginsTitle.drop(card.get(), true));
    EXPECT_FALSE(pal.editFolder()) << "the text arrives after the drop reports success";
    QApplication::processEvents();
    ASSERT_TRUE(pal.editFolder());
    EXPECT_EQ(pal.editFolder()->plugins, QStringList{"Channel EQ"});
    EXPECT_EQ(pal.editFolderStore, FolderStore::plugins);

    // Forgets the folder from the drop, so the next check can only be met by the one the button
    // starts. The button works at once, without waiting for events.
    pal.setEditFolder(std::nullopt);
    pluginsTitle.newFolderButton()->click();
    ASSERT_TRUE(pal.editFolder());
    EXPECT_TRUE(pal.editFolder()->plugins.isEmpty());
}

TEST_F(ColumnTest, FolderMenuEditsAndDeletes) {
    PluginFolder folder = PluginFolder::make();
    folder.name = "Mix";
    FolderStore::save(FolderStore::plugins, {folder});
    auto v = view();
    PaletteRow* row = v->palette()->row("folder:" + folder.id);
    ASSERT_NE(row, nullptr);
    QMenu menu;
    row->fillMenu(menu);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), vl::tr("Edit Folder…"));
    // The second entry deletes the folder. The row may vanish with it, so the check at the end
    // looks it up again by id instead of using the old pointer.
    menu.actions()[1]->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(FolderStore::load(FolderStore::plugins).isEmpty());
    EXPECT_EQ(v->palette()->row("folder:" + folder.id), nullptr) << "the block goes with its last folder";
}

TEST_F(ColumnTest, PatchGroupMenuOffersTheDefaultOrderOnceMoved) {
    indexPatches();
    auto v = view();
    // Fills a new menu and looks the row up again on every call, because moving a group changes
    // both the rows and the entries offered.
    const auto titles = [&] {
        QMenu menu;
        v->palette()->row("patch:cuivres")->fillMenu(menu);
        QStringList result;
        for (QAction* a : menu.actions())
            if (!a->isSeparator()) result.append(a->text());
        return result;
    };
    EXPECT_EQ(titles(), (QStringList{vl::tr("Move Up"), vl::tr("Move Down")}));
    pal.movePatchGroup("cuivres", -1);
    EXPECT_EQ(titles().size(), 3);
    // Patch rows stand above the plug-in rows, so the group moved to the top of its section is
    // also the first row of the whole column.
    EXPECT_EQ(v->palette()->rows().first()->row().key, "patch:cuivres");
}

TEST_F(ColumnTest, OptionsAndHeader) {
    int scans = 0;
    LibraryHooks hooks;
    hooks.scan = [&] { ++scans; };
    auto v = view(hooks);
    PaletteColumn* column = v->palette();
    QMenu menu;
    column->fillOptions(menu);
    // The size menu is found by being an action with a submenu, not by its title or position.
    QMenu* sizes = nullptr;
    for (QAction* a : menu.actions())
        if (a->menu()) sizes = a->menu();
    ASSERT_NE(sizes, nullptr);
    pal.setOpenCat("Reverb");
    // The entries run automatic, small, medium, large, so index 2 stores "medium".
    sizes->actions()[2]->trigger();
    EXPECT_EQ(env.defaults().stringValue("drawerSize"), "medium");
    EXPECT_FALSE(pal.openCat()) << "a new size closes the drawer";

    column->rereadButton()->click();
    EXPECT_EQ(scans, 1);
    // While the library is busy the button is disabled, which keeps a second scan from being
    // started by a click.
    lib->setBusy(true);
    EXPECT_FALSE(column->rereadButton()->isEnabled());
    lib->setBusy(false);

    lib->setMessage("✓ Done");
    EXPECT_TRUE(column->message()->isVisible());
    lib->setMessage("");
    EXPECT_FALSE(column->message()->isVisible());
}

TEST_F(ColumnTest, OptionsOpenTheProgramsWindowsAndTheHelpButtonTheHelp) {
    QStringList opened;
    LibraryHooks hooks;
    hooks.help = [&] { opened.append("help"); };
    hooks.setup = [&] { opened.append("setup"); };
    hooks.recentBounces = [&] { opened.append("bounces"); };
    hooks.importThumbs = [&] { opened.append("import"); };
    // The same menu is built with and without hooks. Without them the entries keep their places
    // but are disabled, and triggering them must leave the list of opened windows empty.
    for (bool wired : {true, false}) {
        SCOPED_TRACE(wired);
        opened.clear();
        auto v = view(wired ? hooks : LibraryHooks{});
        QMenu menu;
        v->palette()->fillOptions(menu);
        QStringList titles;
        for (QAction* a : menu.actions()) {
            titles.append(a->isSeparator() ? "—" : a->text());
            // Picks the entries that open a window by their closing ellipsis, leaving out
            // separators and submenus.
            if (!a->isSeparator() && !a->menu() && a->text().endsWith("…")) {
                EXPECT_EQ(a->isEnabled(), wired) << a->text().toStdString();
                a->trigger();
            }
        }
        EXPECT_EQ(titles.mid(0, 7), (QStringList{"Recent Bounces…", "—", "Help…", "Check My Setup…", "—",
                                                 "Import a Folder of Thumbnails…", "—"}));
        v->palette()->helpButton()->click();
        EXPECT_EQ(v->palette()->helpButton()->isEnabled(), wired);
        // "help" appears twice when wired: once from the menu and once from the button, which
        // share one hook.
        EXPECT_EQ(opened,
                  wired ? (QStringList{"bounces", "help", "setup", "import", "help"}) : QStringList{});
    }
}

TEST_F(ColumnTest, CardMenuItemsPerSelectionAndState) {
    const LibPlugin verb = plugin("ChromaVerb", "Reverb", {"Logic", "Reverb", "ChromaVerb"});
    const LibPlugin odd = plugin("Odd Box", "Autres", {"Audio Units", "Odd", "Odd Box"});
    // The French keys as the English table shows them.
    const QStringList single = {"Add to Favorites",
                                "Move to",
                                "Refresh Thumbnail (insert, capture, remove)",
                                "Choose an Image for the Thumbnail…",
                                "Remove Thumbnail",
                                "Hide This Plugin"};
    // These entries come before the usual ones only if the clicked card is itself selected and the
    // selection holds more than one. A card outside three selected ones, or alone in the
    // selection, gets the plain menu.
    const QStringList block = {"Hide These 3 Plugins", "Add These 3 Plugins to Favorites",
                               "Move These 3 Plugins to", "Clear Selection"};
    const struct {
        const char* name;
        LibPlugin plugin;
        QSet<QString> selected;
        QStringList expected;
    } cases[] = {
        {"alone", verb, {}, single},
        {"one of three", verb, {"ChromaVerb", "Channel EQ", "Tuner"}, block + single},
        {"outside three", verb, {"Space Designer", "Channel EQ", "Tuner"}, single},
        {"a selection of one", verb, {"ChromaVerb"}, single},
        {"maker", odd, {}, single + QStringList{"Hide All Odd Plugins", "Show All Odd Plugins Again"}},
    };
    auto v = view();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        v->selected = c.selected;
        QMenu menu;
        v->cardMenu(c.plugin, menu);
        QStringList titles;
        for (QAction* a : menu.actions())
            if (!a->isSeparator()) titles.append(a->text());
        EXPECT_EQ(titles, c.expected);
    }

    v->selected = {"ChromaVerb", "Channel EQ", "Tuner"};
    QMenu menu;
    v->cardMenu(verb, menu);
    // Index 2 is the move entry of the selection block. Choosing a category there overrides it for
    // every selected plug-in, not just the clicked one, and then clears the selection.
    menu.actions()[2]->menu()->actions()[2]->trigger(); // "Delay"
    EXPECT_EQ(lib->catOverride().value("ChromaVerb"), "Delay");
    EXPECT_EQ(lib->catOverride().value("Tuner"), "Delay");
    EXPECT_TRUE(v->selected.isEmpty());
}

TEST_F(ColumnTest, AMissingPluginOffersToKeepItWithItsReason) {
    installBaseline(systemComponents());
    const LibPlugin gone = plugin("Solo Comp", "Dynamics", {"Audio Units", "Acme", "Solo Comp"});
    // The cached list names a plug-in that the library created below reports as missing. The
    // library from the fixture's setup already exists, so it has to be replaced for this list to
    // count.
    ASSERT_TRUE(test::writeAll(cachePath(), PluginList::encode({gone})));
    touchAll(1000);
    // The installation refers to the old library, so it must end before that library is destroyed
    // by the assignment.
    installedLib.reset();
    lib = create();
    installedLib.emplace(*lib);
    ASSERT_TRUE(lib->missing().contains(gone.id()));
    auto v = view();
    QMenu menu;
    v->cardMenu(gone, menu);
    QAction* keep = nullptr;
    // The entry is found by its translated text with the reason filled in, so a different reason
    // would leave the pointer null.
    for (QAction* a : menu.actions())
        if (a->text() == vl::tr("Garder ce plugin (%@)", QString("plus installé"))) keep = a;
    ASSERT_NE(keep, nullptr);
    keep->trigger();
    // Keeping is recorded under the plug-in's name, while the missing set is looked up by id.
    EXPECT_TRUE(lib->forceShow().contains("Solo Comp"));
}

TEST_F(ColumnTest, CardClicksSelectHideOrInsert) {
    QStringList inserted;
    LibraryHooks hooks;
    hooks.insert = [&](const LibPlugin& p) { inserted.append(p.name); };
    auto v = view(hooks);
    const LibPlugin verb = plugin("ChromaVerb", "Reverb", {"Logic", "Reverb", "ChromaVerb"});
    const LibPlugin eq = plugin("Channel EQ", "EQ", {"Logic", "EQ", "Channel EQ"});

    // With nothing selected, a plain click inserts. Shift starts a selection, and from then on
    // plain clicks add or remove cards until it is empty again. That is why the insert count is
    // still 1 after five clicks.
    v->cardClick(verb, Qt::NoModifier);
    EXPECT_EQ(inserted, QStringList{"ChromaVerb"});
    v->cardClick(verb, Qt::ShiftModifier);
    EXPECT_EQ(v->selected, QSet<QString>{"ChromaVerb"});
    v->cardClick(eq, Qt::NoModifier);
    EXPECT_EQ(v->selected, (QSet<QString>{"ChromaVerb", "Channel EQ"}))
        << "a plain click adds while selecting";
    v->cardClick(eq, Qt::NoModifier);
    v->cardClick(verb, Qt::NoModifier);
    EXPECT_TRUE(v->selected.isEmpty());
    EXPECT_EQ(inserted.size(), 1);

    // In the sorting mode a plain click neither inserts nor selects: it flips the hidden state, so
    // a second click brings the plug-in back.
    lib->setTriMode(true);
    v->cardClick(eq, Qt::NoModifier);
    EXPECT_TRUE(lib->hidden().contains("Channel EQ"));
    // The caller owns the card that is returned, and the smart pointer also frees the first one
    // when it is replaced below.
    std::unique_ptr<LibCard> card(v->card(eq));
    EXPECT_TRUE(card->look().isHidden);
    v->cardClick(eq, Qt::NoModifier);
    EXPECT_FALSE(lib->hidden().contains("Channel EQ"));
    lib->setTriMode(false);
    lib->setHidden({"Channel EQ"});
    card.reset(v->card(eq));
    EXPECT_FALSE(card->look().isHidden) << "no hidden mark outside the sorting mode";
    EXPECT_EQ(card->look().w, 132);
}

} // namespace
} // namespace vl
