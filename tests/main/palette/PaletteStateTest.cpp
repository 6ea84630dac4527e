/*
 * Checks how the palette's drawer is sized, opened and closed, and which of its choices survive.
 * The table-driven tests at the top call free functions with plain values. The fixture tests drive
 * a PaletteState through hover and close calls and then move the test clock by hand, so a delay
 * can be checked just before and just after it ends. A hover or close request only starts a wait,
 * so the clock has to move before its result shows. The patch order and drawer size also pass
 * through the test defaults, which some tests preset, read or clear directly.
 */
#include "palette/PaletteState.h"
#include "SignalCount.h"
#include "TestEnv.h"
#include "patches/PatchLib.h"

namespace vl {
namespace {

using namespace DrawerGeometry;

// Each expected width is 230 per column plus 18: three columns give 3 * 230 + 18 = 708 and five
// give 1168. The rows for 2199 and 2200 mark where auto goes from three columns to four. At 1000
// wide, auto, large and medium all end at two.
TEST(DrawerGeometryTest, ColumnsAndWidthsFollowTheScreenAndTheSize) {
    const struct {
        double width;
        const char* size;
        int columns;
        double drawerW;
    } cases[] = {
        {1440, "auto", 3, 708},   {1440, "large", 4, 938},  {2560, "auto", 4, 938},
        {2560, "large", 5, 1168}, {2560, "medium", 3, 708}, {2560, "small", 2, 478},
        {1000, "auto", 2, 478},   {1000, "large", 2, 478},  {1000, "medium", 2, 478},
        {2200, "auto", 4, 938},   {2199, "auto", 3, 708},   {2560, "huge", 4, 938}, // unknown is auto
        {1440, "", 3, 708},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.width).arg(c.size).toStdString());
        EXPECT_EQ(columns(c.width, c.size), c.columns);
        EXPECT_EQ(DrawerGeometry::drawerW(columns(c.width, c.size)), c.drawerW);
        EXPECT_EQ(DrawerGeometry::drawerW(std::nullopt, c.width, c.size), c.drawerW);
    }
}

// The patch rows follow min(940, width - 500): 1280 gives 780, while 2560 would give 2060 and is
// capped. The brands drawer meets the same 524 at 1024. An ordinary category keeps the plain
// column width, 708 for three columns at 1920.
TEST(DrawerGeometryTest, PatchAndBrandDrawersWidenTowardTheScreen) {
    const struct {
        const char* key;
        double width;
        double expected;
    } cases[] = {
        {"patch:cordes", 1440, 940}, {"patch:cordes", 1280, 780}, {"patch:cordes", 1024, 524},
        {"patch:cordes", 2560, 940}, {"__brands__", 1920, 727},   {"__brands__", 2560, 938},
        {"__brands__", 1024, 524},   {"Reverb", 1920, 708},       {"__search__", 1024, 478},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.key).arg(c.width).toStdString());
        EXPECT_EQ(DrawerGeometry::drawerW(QString(c.key), c.width, "auto"), c.expected);
    }
}

// Small, medium and auto take a share of the height up to a cap: 900 gives 450 (0.5), 585 (0.65)
// and 558 (0.62), with caps of 520, 680 and 860. Large is 860 even on a height of 600, and an
// unknown size counts as auto.
TEST(DrawerGeometryTest, HeightsBySize) {
    const struct {
        double height;
        const char* size;
        double expected;
    } cases[] = {
        {900, "small", 450},   {1200, "small", 520}, {900, "medium", 585},
        {1200, "medium", 680}, {900, "large", 860},  {600, "large", 860},
        {900, "auto", 558},    {1600, "auto", 860},  {900, "other", 558},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.height).arg(c.size).toStdString());
        EXPECT_DOUBLE_EQ(drawerH(c.height, c.size), c.expected);
    }
}

// The saved frame counts y upward from the main display's bottom edge, the screen list downward
// from its top, so the centre is flipped before the lookup. In the last row the centre is at y
// -400 + 100 = -300, and 900 - (-300) = 1200.
TEST(DrawerGeometryTest, LibraryScreenFromTheSavedFrame) {
    // Main display 1440 x 900 at the origin, a second one 2560 x 1440 to its right.
    const QList<QRectF> screens{{0, 0, 1440, 900}, {1440, 0, 2560, 1440}};
    const struct {
        const char* name;
        std::optional<QString> frame;
        QSizeF size;
    } cases[] = {
        {"no frame", std::nullopt, {1440, 900}},
        {"on the main display", "{{1100, 100}, {230, 700}}", {1440, 900}},
        {"on the second display", "{{3000, 200}, {230, 700}}", {2560, 1440}},
        {"unparsable", "not a rectangle", {1440, 900}},
        {"on no display", "{{9000, 100}, {230, 700}}", {1440, 900}},
        // Bottom-left based: centre y 1200 lies below the main display, on the second only.
        {"below the main display", "{{1500, -400}, {200, 200}}", {2560, 1440}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawerGeometry::libScreenSize(screens, c.frame), c.size);
    }
    // Without any screen even a readable frame gives the fixed fallback size.
    EXPECT_EQ(DrawerGeometry::libScreenSize({}, QString("{{0, 0}, {10, 10}}")), QSizeF(1440, 900));
}

// Letters decide, not characters: ABCD-1 has six characters but four letters and stays, while
// A.B.C.D.E has five letters and is lowered after the first. Short words stay as they are inside a
// longer name, mixed case is left alone, and double spaces survive.
TEST(PaletteNamesTest, BrandNames) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"NORTHERN STRINGS AUDIO", "Northern Strings Audio"},
        {"ABC", "ABC"},
        {"MixLab", "MixLab"},
        {"ABCD-1", "ABCD-1"},
        {"ABC  DEFGHIJ", "ABC  Defghij"},
        {"ABCD", "ABCD"},
        {"A.B.C.D.E", "A.b.c.d.e"},
        {"ÉCOLE SONORE", "École Sonore"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(brandName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST(PaletteNamesTest, PaletteNames) {
    EXPECT_EQ(paletteName("Favoris"), "Favorites");
    EXPECT_EQ(paletteName("Autres"), "Others");
    EXPECT_EQ(paletteName("Reverb"), "Reverb");
}

class PaletteStateTest : public test::EnvTest {
protected:
    void SetUp() override {
        // The callback reads the member at each call, so a test can press or release the button
        // while a close is already waiting.
        state.setButtonHeld([this] { return held; });
    }
    PaletteState state;
    bool held = false;
};

// The checks bracket both delays: opening falls between 0.09 and 0.11 s after entering, closing
// between 0.17 and 0.19 s after leaving.
TEST_F(PaletteStateTest, HoverOpensAfterTheDelayAndLeavingCloses) {
    int opened = 0;
    state.hover("Reverb", true, 120, [&] { ++opened; });
    env.clock().advance(0.09);
    EXPECT_FALSE(state.openCat());
    env.clock().advance(0.02);
    EXPECT_EQ(state.openCat(), "Reverb");
    EXPECT_EQ(state.anchorY(), 120);
    EXPECT_EQ(opened, 1);

    state.hover("Reverb", false, 120);
    env.clock().advance(0.17);
    EXPECT_EQ(state.openCat(), "Reverb");
    env.clock().advance(0.02);
    EXPECT_FALSE(state.openCat());
}

TEST_F(PaletteStateTest, LeavingBeforeTheDelayOpensNothing) {
    state.hover("Reverb", true, 120);
    env.clock().advance(0.05);
    state.hover("Reverb", false, 120);
    env.clock().runAll();
    EXPECT_FALSE(state.openCat());
    // 200 is the anchor a new state starts with; the row's 120 is taken over only when the drawer
    // really opens.
    EXPECT_EQ(state.anchorY(), 200);
}

// With a drawer already open the wait is shorter, between 0.04 and 0.06 s. Entering EQ must also
// cancel the close that leaving Reverb started, or the final runAll would shut the drawer.
TEST_F(PaletteStateTest, MovingFromRowToRowWhileOpenOpensOnlyTheLast) {
    state.setOpenCat(QString("Delay"));
    // Created after Delay is opened, so a count of 1 means the drawer went straight from Delay to
    // EQ, without closing in between.
    SignalCount opens(&state, &PaletteState::openCatChanged);
    state.hover("Reverb", true, 100);
    env.clock().advance(0.02);
    state.hover("Reverb", false, 100);
    state.hover("EQ", true, 140);
    env.clock().advance(0.04);
    EXPECT_EQ(state.openCat(), "Delay"); // EQ's wait started 0.02 s later
    env.clock().advance(0.02);
    EXPECT_EQ(state.openCat(), "EQ");
    EXPECT_EQ(state.anchorY(), 140);
    env.clock().runAll();
    EXPECT_EQ(state.openCat(), "EQ");
    EXPECT_EQ(opens.count(), 1);
}

TEST_F(PaletteStateTest, HoveringTheDrawerOrAHeldButtonKeepsItOpen) {
    state.setOpenCat(QString("Reverb"));
    state.hoverDrawer = true;
    state.scheduleClose();
    env.clock().runAll();
    EXPECT_EQ(state.openCat(), "Reverb");

    // Clearing the flag does not close anything by itself: the earlier request ended without
    // effect, so a new one is needed.
    state.hoverDrawer = false;
    held = true;
    state.scheduleClose();
    env.clock().advance(2);
    EXPECT_EQ(state.openCat(), "Reverb");
    // No new request follows the release, so the waiting close has to try again on its own. The
    // release falls between two tries: the drawer is still open 0.1 s later and closed after 0.2
    // s.
    held = false;
    env.clock().advance(0.1);
    EXPECT_EQ(state.openCat(), "Reverb");
    env.clock().advance(0.1);
    EXPECT_FALSE(state.openCat());
}

// The searching flag is looked at when the close falls due. Once it is cleared the drawer still
// needs another scheduleClose, because the first request was dropped and not kept waiting.
TEST_F(PaletteStateTest, ASearchDrawerStaysOpenWhileItsTextIsNotBlank) {
    for (const QString& key : {PaletteState::searchKey, PaletteState::patchSearchKey}) {
        SCOPED_TRACE(key.toStdString());
        state.setOpenCat(key);
        state.searching = true;
        state.scheduleClose();
        env.clock().runAll();
        EXPECT_EQ(state.openCat(), key);
        state.searching = false;
        state.scheduleClose();
        env.clock().runAll();
        EXPECT_FALSE(state.openCat());
    }
    // Searching holds only the search drawers.
    state.setOpenCat(QString("Reverb"));
    state.searching = true;
    state.scheduleClose();
    env.clock().runAll();
    EXPECT_FALSE(state.openCat());
}

// Vendor, section and brand narrow what the drawer lists and start afresh on each hover opening.
// The picked patches are a selection and must outlast it.
TEST_F(PaletteStateTest, OpeningByHoverResetsTheBrowserChoicesButKeepsThePicks) {
    state.patchChoice().setVendor(QString("Spitfire"));
    state.patchChoice().setSection(QString("Legato"));
    state.patchChoice().setPicked({"/a.patch"});
    state.setBrand(QString("FabFilter"));
    state.hover("patch:cordes", true, std::nullopt);
    env.clock().runAll();
    EXPECT_EQ(state.openCat(), "patch:cordes");
    EXPECT_EQ(state.anchorY(), 200); // no frame known: the anchor stays
    EXPECT_FALSE(state.patchChoice().vendor());
    EXPECT_FALSE(state.patchChoice().section());
    EXPECT_FALSE(state.brand());
    EXPECT_EQ(state.patchChoice().picked(), QStringList{"/a.patch"});
}

// Entering the row whose drawer is open must not count as an opening: the callback stays silent,
// the brand filter is kept and the anchor does not jump to 300.
TEST_F(PaletteStateTest, HoveringTheOpenRowAgainChangesNothing) {
    state.setOpenCat(QString("Reverb"));
    state.setBrand(QString("FabFilter"));
    int opened = 0;
    state.hover("Reverb", true, 300, [&] { ++opened; });
    env.clock().runAll();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(state.brand(), "FabFilter");
    EXPECT_EQ(state.anchorY(), 200);
}

TEST_F(PaletteStateTest, FoldersOpenTheEditorAndCloseTheDrawer) {
    state.setOpenCat(QString("Reverb"));
    state.newFolder(FolderStore::patches, QString("/a.patch"));
    EXPECT_FALSE(state.openCat());
    EXPECT_EQ(state.editFolderStore, FolderStore::patches);
    // Stops the test here when there is no folder, since the next lines dereference the optional.
    ASSERT_TRUE(state.editFolder());
    // The starting path lands in the plugins list even when the folder belongs to the patch store.
    EXPECT_EQ(state.editFolder()->plugins, QStringList{"/a.patch"});
    EXPECT_EQ(state.editFolder()->icon, "folder.fill");
    EXPECT_FALSE(state.editFolder()->id.isEmpty());

    PluginFolder folder = PluginFolder::make();
    folder.name = "Mix";
    state.setOpenCat(QString("EQ"));
    state.edit(folder, FolderStore::plugins);
    EXPECT_FALSE(state.openCat());
    EXPECT_EQ(state.editFolderStore, FolderStore::plugins);
    EXPECT_EQ(state.editFolder(), folder);
}

QStringList keys(const QList<PatchFamily>& groups) {
    QStringList result;
    for (const PatchFamily& g : groups)
        result.append(g.key);
    return result;
}

TEST_F(PaletteStateTest, PatchGroupsInTheUsersOrderThenTheRest) {
    const QStringList builtIn = keys(PatchLib::groups());
    // The stored order below uses index 2, so fewer than three groups would read past the end.
    ASSERT_GE(builtIn.size(), 3);
    EXPECT_EQ(keys(state.orderedPatchGroups()), builtIn);

    // Stored keys come first, unknown ones are skipped, and groups the order does not mention
    // follow in their built-in order. With groups A, B, C and D, the order C, gone, A gives C, A,
    // B, D.
    state.setPatchOrder({builtIn[2], "gone", builtIn[0]});
    QStringList expected{builtIn[2], builtIn[0]};
    for (const QString& k : builtIn)
        if (!expected.contains(k)) expected.append(k);
    EXPECT_EQ(keys(state.orderedPatchGroups()), expected);

    // The order survives into the next run.
    PaletteState next;
    // The unknown key is still in the stored order; it is left out only when the groups are
    // listed.
    EXPECT_EQ(next.patchOrder(), (QStringList{builtIn[2], "gone", builtIn[0]}));
}

TEST_F(PaletteStateTest, MovingAPatchGroup) {
    const QStringList builtIn = keys(PatchLib::groups());
    // No order is stored yet, so this first move starts from the built-in one and writes the
    // complete list, not just the two swapped keys.
    state.movePatchGroup(builtIn[1], -1);
    QStringList expected = builtIn;
    expected.swapItemsAt(0, 1);
    EXPECT_EQ(state.patchOrder(), expected);
    EXPECT_EQ(env.defaults().stringList("patchGroupOrder"), expected);

    const struct {
        const char* name;
        QString key;
        int offset;
    } noMoves[] = {
        {"first up", expected.first(), -1},
        {"last down", expected.last(), +1},
        {"unknown key", "nothing", +1},
    };
    for (const auto& c : noMoves) {
        SCOPED_TRACE(c.name);
        // Removing the key makes any write visible, even one of an unchanged order. The state
        // still answers with the old order afterwards because it holds it in memory.
        env.defaults().remove("patchGroupOrder");
        state.movePatchGroup(c.key, c.offset);
        EXPECT_EQ(state.patchOrder(), expected);
        EXPECT_FALSE(env.defaults().contains("patchGroupOrder")); // nothing written
    }
}

// One wrong element rejects the whole list: the mixed list gives an empty order, not one with just
// bois in it.
TEST_F(PaletteStateTest, AStoredOrderThatIsNotAListOfTextsIsEmpty) {
    const struct {
        const char* name;
        QVariant value;
        QStringList order;
    } cases[] = {
        {"a list", QStringList{"bois", "cordes"}, {"bois", "cordes"}},
        {"a number", 12, {}},
        {"a mixed list", QVariantList{"bois", 3}, {}},
        {"a map", QVariantMap{{"a", "b"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.defaults().setValue("patchGroupOrder", c.value);
        // A new state per row, since an existing one would keep the order it already holds.
        EXPECT_EQ(PaletteState().patchOrder(), c.order);
    }
}

// The size is read from the defaults on each call, with no state object involved. An unknown text
// is handed back unchanged by drawerSize, yet the width treats it as auto.
TEST_F(PaletteStateTest, GeometryReadsTheSettings) {
    env.defaults().setValue("drawerSize", "small");
    EXPECT_EQ(PaletteState::columns(), 2);
    EXPECT_EQ(PaletteState::drawerW(), 478);
    env.defaults().setValue("drawerSize", "mystery");
    EXPECT_EQ(PaletteState::drawerSize(), "mystery");
    EXPECT_EQ(PaletteState::drawerW(),
              DrawerGeometry::drawerW(std::nullopt, PaletteState::libScreenSize().width(), "auto"));
}

} // namespace
} // namespace vl
