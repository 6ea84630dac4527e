/*
 * Checks the palette's drawer from its data up to its widget. The static DrawerModel functions
 * turn a category key into plug-ins, a header, a status line and a box height, and are compared
 * with tables of cases. The widget tests share one library of five bundled plug-ins and one
 * palette state: setting the open key on that state drives the drawer, which in turn writes its
 * height and hover back. The last tests fill a tile's context menu and follow its actions into the
 * library's favourites, category overrides and hidden set.
 */
#include "../library/LibraryFixture.h"

#include "library/CategoryTable.h"
#include "palette/DrawerHeader.h"
#include "palette/DrawerModel.h"
#include "palette/PaletteDrawer.h"
#include "palette/PaletteState.h"
#include "palette/PluginGrid.h"
#include "palette/TileMenu.h"
#include "patches/PatchLib.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

namespace vl {
namespace {

using test::plugin;

// The drawer built in a test keeps references to these members. It is a local of the test body, so
// it is destroyed before them.
class DrawerTest : public test::LibraryTest {
protected:
    void SetUp() override {
        // The setting and the bundled list are in place before create(), so the library starts
        // from them. Two columns matter to the height tests: two Reverb tiles then fill exactly
        // one row.
        env.defaults().setValue("drawerSize", "small"); // two columns on any screen
        writeBundled({plugin("ChromaVerb", "Reverb", {"Logic", "Reverb", "ChromaVerb"}),
                      plugin("Space Designer", "Reverb", {"Logic", "Reverb", "Space Designer"}),
                      plugin("Channel EQ", "EQ", {"Logic", "EQ", "Channel EQ"}),
                      plugin("Compressor", "Dynamics", {"Logic", "Dynamics", "Compressor"}),
                      plugin("Limiter", "Dynamics", {"Logic", "Dynamics", "Limiter"})});
        lib = create();
    }
    // A pointer, because the library can be made only once SetUp has written its data, after the
    // members are constructed.
    std::unique_ptr<Library> lib;
    PatchLib plib;
    PaletteState pal;
};

TEST_F(DrawerTest, PluginsOfAKey) {
    lib->setFavorites({"Limiter"});
    const struct {
        const char* key;
        QStringList names;
    } cases[] = {
        {"Reverb", {"ChromaVerb", "Space Designer"}},
        {"Favoris", {"Limiter"}},
        {"Gone", {}},
        {"folder:NOPE", {}},
    };
    // A key that matches no category or folder gives an empty list rather than an error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(test::names(DrawerModel::plugins(*lib, c.key)), c.names);
    }
    // The search lists a favourite once, at its first place.
    const QStringList search = test::names(DrawerModel::plugins(*lib, PaletteState::searchKey));
    // Limiter is both a favourite and a Dynamics plug-in, so joining the two lists plainly would
    // give six entries; the result keeps five.
    EXPECT_EQ(search.count("Limiter"), 1);
    EXPECT_EQ(search.size(), 5);

    // A folder is addressed by "folder:" and its id, while its name serves as the title, so a
    // rename leaves the key valid.
    PluginFolder folder = PluginFolder::make(QString("Compressor"));
    folder.name = "Mix";
    lib->saveFolder(folder);
    EXPECT_EQ(test::names(DrawerModel::plugins(*lib, "folder:" + folder.id)), QStringList{"Compressor"});
    const DrawerModel::Header header = DrawerModel::header(*lib, "folder:" + folder.id, 1);
    EXPECT_EQ(header.title, "Mix");
    EXPECT_EQ(header.icon, "folder.fill");
}

// The search title quotes the library's current search, hence setSearch first. A key the library
// doesn't know becomes its own title under a question mark icon. The empty text depends on the key
// alone, so "folder:gone" still gets the folder hint although no such folder exists.
TEST_F(DrawerTest, HeadersAndEmptyTexts) {
    lib->setSearch("verb");
    const struct {
        const char* key;
        const char* title;
        const char* icon;
        const char* empty;
    } cases[] = {
        {"__search__", "“verb”", "magnifyingglass", "Nothing found."},
        {"Favoris", "Favorites", nullptr, "No favorites yet: right-click a plugin ▸ Add to Favorites."},
        {"Autres", "Others", "questionmark.square", "No plugins."},
        {"Gone", "Gone", "questionmark.square", "No plugins."},
        {"folder:gone", "folder:gone", "questionmark.square",
         "Empty folder: right-click a plugin ▸ Add to Folder."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const DrawerModel::Header h = DrawerModel::header(*lib, c.key, 3);
        EXPECT_EQ(h.title, QString::fromUtf8(c.title));
        // A null icon in the table means that the row makes no claim about it.
        if (c.icon) {
            EXPECT_EQ(h.icon, c.icon);
        }
        EXPECT_EQ(h.count, 3);
        EXPECT_EQ(DrawerModel::emptyText(c.key), vl::tr(c.empty));
    }
    EXPECT_EQ(DrawerModel::header(*lib, "Gone", 0).color, Color::tbrMuted());
}

// The rows fix which input decides the colour. A message starting with a tick is green and another
// one muted, even with a track selected; a busy track turns the line amber although a message is
// present. With neither message nor busy track, the selected track gives a muted hint, and with
// nothing at all there is no line.
TEST(DrawerModelTest, StatusLineColours) {
    const struct {
        const char* message;
        const char* busy;
        const char* track;
        std::optional<QColor> color;
    } cases[] = {
        {"✓ 2 new tracks", "", "Bass", Color::tbrGreen()},
        {"Logic is not open", "", "Bass", Color::tbrMuted()},
        {"Creating…", "Cello", "", Color::tbrAmber()},
        {"", "", "Bass", Color::tbrMuted()},
        {"", "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto line = DrawerModel::statusLine(QString::fromUtf8(c.message), c.busy, c.track);
        // Stops here on a mismatch, so that the colour of a case without a line is never
        // dereferenced below.
        ASSERT_EQ(line.has_value(), c.color.has_value());
        if (line) {
            EXPECT_EQ(line->color, *c.color);
        }
    }
    EXPECT_EQ(DrawerModel::statusLine("", "", "Bass")->text,
              vl::tr("Click: insert on “%@” · drag onto a track", "Bass"));
    // The comparison above runs both sides through tr(), so this one makes sure that the track
    // name really lands in the text.
    EXPECT_TRUE(DrawerModel::statusLine("", "", "Bass")->text.contains("Bass"));
}

// One row of tiles takes 238 and each further row 183. Seven plug-ins in three columns need three
// rows: 238 + 2 × 183 = 604, cut to 500 when that is the maximum. No plug-ins still take the
// height of one row. The brands and an existing patch category fill the maximum, while an unknown
// patch folder or an empty patch search takes 200.
TEST(DrawerModelTest, BoxHeights) {
    test::TestEnv env;
    PatchLib plib;
    const struct {
        const char* key;
        qsizetype plugins;
        int columns;
        double max;
        double expected;
    } cases[] = {
        {"Reverb", 7, 3, 2000, 604},    {"Reverb", 7, 3, 500, 500},       {"Reverb", 0, 3, 2000, 238},
        {"Reverb", 3, 3, 2000, 238},    {"Reverb", 4, 2, 2000, 421},      {"patch:cordes", 0, 3, 640, 640},
        {"__brands__", 9, 3, 640, 640}, {"pfolder:gone", 0, 3, 640, 200}, {"__psearch__", 0, 3, 640, 200},
        {"Gone", 0, 3, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Counting the plug-ins is left to a callback, which may be skipped when the key doesn't
        // need it but must not run twice.
        int asked = 0;
        const double h = DrawerModel::boxHeight(c.key, c.max, c.columns, plib, [&] {
            ++asked;
            return c.plugins;
        });
        EXPECT_EQ(h, c.expected);
        EXPECT_LE(asked, 1);
    }
    // One column fewer than the drawer has, but at least two: 5 gives 4, while 3 and 2 both give
    // 2.
    EXPECT_EQ(DrawerModel::brandColumns(2), 2);
    EXPECT_EQ(DrawerModel::brandColumns(3), 2);
    EXPECT_EQ(DrawerModel::brandColumns(4), 3);
    EXPECT_EQ(DrawerModel::brandColumns(5), 4);
}

// The shown key changes at once, but the unfolding starts from the folded state and needs a turn
// of the event loop. That is why unfolded() is false right after opening and true after
// processEvents().
TEST_F(DrawerTest, OpensUnfoldsSwitchesAndFades) {
    PaletteDrawer drawer(*lib, nullptr, pal, plib);
    drawer.resize(600, 500);
    EXPECT_FALSE(drawer.shownCat());

    pal.setOpenCat(QString("Reverb"));
    EXPECT_EQ(drawer.shownCat(), "Reverb");
    EXPECT_FALSE(drawer.unfolded());
    QCoreApplication::processEvents();
    EXPECT_TRUE(drawer.unfolded());
    ASSERT_TRUE(drawer.grid());
    EXPECT_EQ(drawer.grid()->tiles().size(), 2);
    // Two tiles in two columns: one row.
    EXPECT_EQ(pal.boxH(), 238 + 14);

    pal.setOpenCat(QString("Dynamics"));
    EXPECT_EQ(drawer.shownCat(), "Dynamics");
    EXPECT_TRUE(drawer.unfolded()); // a switch cross-fades without sliding again

    pal.setOpenCat(std::nullopt);
    EXPECT_TRUE(drawer.faded());
    EXPECT_EQ(drawer.shownCat(), "Dynamics"); // the last content fades out in place

    pal.setOpenCat(QString("Dynamics"));
    EXPECT_FALSE(drawer.unfolded()); // reopening unfolds again
    EXPECT_FALSE(drawer.faded());
}

// The drawer wants 252 here. A stored 252.4 is 0.4 away and stays untouched; 253 is a full point
// away and is replaced. Small rounding differences therefore don't resize the panel again and
// again.
TEST_F(DrawerTest, ReportsTheHeightOnlyWhenItMovesBeyondHalfAPoint) {
    PaletteDrawer drawer(*lib, nullptr, pal, plib);
    pal.setOpenCat(QString("Reverb"));
    pal.setBoxH(252.4);
    drawer.reportHeight();
    EXPECT_EQ(pal.boxH(), 252.4);
    pal.setBoxH(253);
    drawer.reportHeight();
    EXPECT_EQ(pal.boxH(), 252);
}

TEST_F(DrawerTest, AClickOnATileInsertsItAndTheCardHoverKeepsTheDrawer) {
    QList<QString> inserted;
    DrawerHooks hooks;
    // The list is declared before the drawer, so the reference captured here outlives the hooks
    // that use it.
    hooks.insert = [&](const LibPlugin& p) { inserted.append(p.name); };
    PaletteDrawer drawer(*lib, nullptr, pal, plib, hooks);
    drawer.resize(600, 500);
    pal.setOpenCat(QString("Reverb"));
    PluginGrid* grid = drawer.grid();
    ASSERT_TRUE(grid);
    // Tile indexes follow the order of the plug-in list, so index 1 is Space Designer. The release
    // alone triggers the insertion.
    const QPointF second = grid->tileRect(1).center();
    QMouseEvent release(QEvent::MouseButtonRelease, second, grid->mapToGlobal(second), Qt::LeftButton, {},
                        {});
    QApplication::sendEvent(grid, &release);
    EXPECT_EQ(inserted, QList<QString>{"Space Designer"});
    EXPECT_EQ(grid->tileAt(QPointF(PaletteState::cardW + 5, 10)), -1); // the gap between tiles

    // Leaving the card clears the hover flag immediately, but the closing waits on a timer. The
    // test clock has to run before the open key is gone.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(drawer.card(), &enter);
    EXPECT_TRUE(pal.hoverDrawer);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(drawer.card(), &leave);
    EXPECT_FALSE(pal.hoverDrawer);
    env.clock().runAll();
    EXPECT_FALSE(pal.openCat());
}

TEST_F(DrawerTest, EmptyAndUnknownKeysShowTheEmptyContent) {
    PaletteDrawer drawer(*lib, nullptr, pal, plib);
    pal.setOpenCat(QString("Favoris"));
    // With no favourites set there is no grid to build, yet the header remains and reports a count
    // of zero.
    EXPECT_FALSE(drawer.grid());
    ASSERT_TRUE(drawer.header());
    EXPECT_EQ(drawer.header()->header().title, "Favorites");
    EXPECT_EQ(drawer.header()->header().count, 0);
    EXPECT_FALSE(drawer.header()->status());
}

TEST_F(DrawerTest, BrandsFollowTheChosenBrand) {
    PaletteDrawer drawer(*lib, nullptr, pal, plib);
    pal.setOpenCat(PaletteState::brandsKey);
    // Without a chosen brand the first in the list is selected, and the header takes its title and
    // count from that selection. A brand nobody makes gives no plug-ins instead of falling back to
    // the first.
    const DrawerModel::Brands brands = DrawerModel::brands(*lib, std::nullopt);
    ASSERT_FALSE(brands.brands.isEmpty());
    EXPECT_EQ(brands.selected, brands.brands.first().first);
    ASSERT_TRUE(drawer.header());
    EXPECT_EQ(drawer.header()->header().title, brandName(*brands.selected));
    EXPECT_EQ(drawer.header()->header().count, brands.plugins.size());
    EXPECT_EQ(DrawerModel::brands(*lib, QString("Nobody")).plugins.size(), 0);
}

TEST_F(DrawerTest, ASwitchCrossFadesThePreviousContentOut) {
    PaletteDrawer drawer(*lib, nullptr, pal, plib);
    // The drawer has to count as shown for this test, and the attribute lets show() do so without
    // putting a window on the screen.
    drawer.setAttribute(Qt::WA_DontShowOnScreen);
    drawer.resize(600, 500);
    drawer.show();
    pal.setOpenCat(QString("Reverb"));
    QCoreApplication::processEvents();
    // Ends the opening animation, so that a cross-fade found later can come only from the switch.
    drawer.settle();
    EXPECT_FALSE(drawer.crossFade());
    pal.setOpenCat(QString("Dynamics"));
    ASSERT_TRUE(drawer.crossFade());
    EXPECT_EQ(drawer.grid()->tiles().size(), 2) << "the new content is in place under the fading picture";
    drawer.settle();
    EXPECT_FALSE(drawer.crossFade());
}

TEST_F(DrawerTest, TileMenuItemsFollowThePluginsState) {
    const LibPlugin verb = plugin("ChromaVerb", "Reverb", {"Logic", "Reverb", "ChromaVerb"});
    const LibPlugin odd = plugin("Odd Box", "Autres", {"Audio Units", "Odd", "Odd Box"});
    // The folder stores the name in lower case while the plug-in is "ChromaVerb"; the folder
    // entries must appear all the same.
    PluginFolder folder = PluginFolder::make(QString("chromaverb"));
    lib->saveFolder(folder);
    const auto titles = [&](const LibPlugin& p, const std::optional<QString>& key,
                            const TileMenuHooks& hooks) {
        QMenu menu;
        TileMenu::fill(menu, *lib, p, key, hooks);
        QStringList result;
        for (QAction* a : menu.actions())
            if (!a->isSeparator()) result.append(a->text());
        return result;
    };
    TileMenuHooks withFolders;
    // An empty hook is enough: its presence alone adds "Add to Folder" to the menu.
    withFolders.folderMenu = [](const LibPlugin&, QMenu&) {};
    lib->setFavorites({"ChromaVerb"});
    const struct {
        const char* name;
        LibPlugin plugin;
        std::optional<QString> key;
        TileMenuHooks hooks;
        QStringList expected;
    } cases[] = {
        {"favourite",
         verb,
         QString("Reverb"),
         withFolders,
         {"Remove from Favorites", "Add to Folder", "Move to", "Refresh Thumbnail (insert, capture, remove)",
          "Choose an Image for the Thumbnail…", "Remove Thumbnail", "Hide This Plugin"}},
        {"maker, no folder menu",
         odd,
         QString("Autres"),
         {},
         {"Add to Favorites", "Move to", "Refresh Thumbnail (insert, capture, remove)",
          "Choose an Image for the Thumbnail…", "Remove Thumbnail", "Hide This Plugin",
          "Hide All Odd Plugins"}},
        {"in a folder",
         verb,
         "folder:" + folder.id,
         {},
         {"Remove from Favorites", "Move Up", "Move Down", "Remove from Folder", "Move to",
          "Refresh Thumbnail (insert, capture, remove)", "Choose an Image for the Thumbnail…",
          "Remove Thumbnail", "Hide This Plugin"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected;
        for (const QString& t : c.expected)
            expected.append(vl::tr(t));
        EXPECT_EQ(titles(c.plugin, c.key, c.hooks), expected);
    }
    // Returns the folder's own spelling, which is what its list holds, and the given name when the
    // folder is unknown.
    EXPECT_EQ(TileMenu::folderEntry(folder.id, "ChromaVerb"), "chromaverb") << "the folded entry";
    EXPECT_EQ(TileMenu::folderEntry("none", "ChromaVerb"), "ChromaVerb");
}

TEST_F(DrawerTest, MovingToACategoryAndBack) {
    const LibPlugin verb = plugin("ChromaVerb", "Reverb", {"Logic", "Reverb", "ChromaVerb"});
    TileMenu::moveTo(*lib, verb, "Delay");
    EXPECT_EQ(lib->catOverride().value("ChromaVerb"), "Delay");
    QMenu menu;
    TileMenu::fill(menu, *lib, verb, std::nullopt, {});
    QMenu* move = nullptr;
    // Without a folder hook, "Move to" is the one entry that has a submenu.
    for (QAction* a : menu.actions())
        if (a->menu()) move = a->menu();
    ASSERT_NE(move, nullptr);
    QStringList checked;
    for (QAction* a : move->actions())
        if (a->text().startsWith("✓ ")) checked.append(a->text());
    EXPECT_EQ(checked, QStringList{"✓ Delay"});
    EXPECT_EQ(move->actions().last()->text(), vl::tr("Original Category (%@)", QString("Reverb")));
    // The submenu begins with the category types in table order, so the last type sits at size −
    // 1.
    EXPECT_EQ(move->actions()[CategoryTable::allTypes().size() - 1]->text(), "Others");
    TileMenu::moveTo(*lib, verb, "Reverb");
    EXPECT_FALSE(lib->catOverride().contains("ChromaVerb")) << "its own category removes the override";

    // A menu shows the state at the time it was filled, so a new one is filled after the move.
    QMenu again;
    TileMenu::fill(again, *lib, verb, std::nullopt, {});
    for (QAction* a : again.actions())
        if (a->text() == vl::tr("Hide This Plugin")) a->trigger();
    EXPECT_TRUE(lib->hidden().contains("ChromaVerb"));
}

} // namespace
} // namespace vl
