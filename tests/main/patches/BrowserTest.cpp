/*
 * Checks the columns of the patch browser and the rules for picking patches in it.
 * PatchColumns::compute() takes the loaded library, a group key and the palette state, and narrows
 * the list from left to right: vendors, banks, sections, patches. The state holds the user's
 * choices and the picked paths; compute() leaves an unset vendor unset there, while the picking
 * functions change the picked paths and the anchor. The fixture writes both index files before it
 * loads the library, and tests then change the state and compute the columns again.
 */
#include "PatchTree.h"
#include "TestEnv.h"
#include "patches/PatchColumns.h"
#include "patches/PatchLib.h"
#include "patches/PatchPaletteState.h"

#include "workspace/InProcessWorkspace.h"

namespace vl {
namespace {

QStringList paths(const QList<TarnlyPatch>& patches) {
    QStringList result;
    // Takes the part after the last slash and drops the six characters of ".patch", so
    // "/x/a.patch" becomes "a".
    for (const TarnlyPatch& p : patches)
        result.append(p.path.section('/', -1).chopped(6));
    return result;
}

TarnlyPatch patch(const QString& name, int rank = 99) {
    // The path is derived from the name because picks and anchors are stored as paths: "a" is
    // known to the palette state as "/x/a.patch".
    return TarnlyPatch{"/x/" + name + ".patch", "V", "B", name, "", rank};
}

TEST(PatchColumnsTest, WidthsFollowTheAreaWithTheirMinimums) {
    // The columns share the area less 40. For 1040 that leaves 1000, split into 22, 25, 18 and 35
    // percent: 220, 250, 180 and 350. For 440 it leaves 400, where the first three shares would be
    // 88, 100 and 72, so the minimums 190, 200 and 150 apply and nothing remains for the last
    // column.
    const struct {
        double area;
        ColumnWidths widths;
    } cases[] = {
        {1040, {220, 250, 180, 350}},
        {0, {190, 200, 150, 0}}, // below the minimum area the minimums hold, PATCH never below 0
        {440, {190, 200, 150, 0}},
        {1262.5, {269, 306, 220, 428}}, // w = 1222.5: 268.95, 305.625, 220.05
        {2040, {440, 500, 360, 700}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        const ColumnWidths w = ColumnWidths::forWidth(c.area);
        EXPECT_EQ(w.developer, c.widths.developer);
        EXPECT_EQ(w.library, c.widths.library);
        EXPECT_EQ(w.section, c.widths.section);
        EXPECT_EQ(w.patch, c.widths.patch);
    }
}

TEST(PatchColumnsTest, SectionKeysAndNames) {
    const TarnlyPatch grouped{"/p", "V", "B", "N", "violon", 17, "Legato › Fast"};
    const TarnlyPatch plain{"/p", "V", "B", "N", "", 99, ""};
    // The "g:" prefix keeps sub-folder keys apart from family keys. A patch without a sub-folder
    // goes under "g:General", one without a family under the empty key.
    EXPECT_EQ(PatchColumns::sectionKey(grouped, true), "g:Legato › Fast");
    EXPECT_EQ(PatchColumns::sectionKey(grouped, false), "violon");
    EXPECT_EQ(PatchColumns::sectionKey(plain, true), "g:General");
    EXPECT_EQ(PatchColumns::sectionKey(plain, false), "");
    // Names are not unique: "cordes" and "bois" both read "Ensembles", so a section has to be
    // identified by its key. A "g:" key shows the rest of its text unchanged, and an unknown
    // family gets capital initials.
    const struct {
        const char* key;
        const char* name;
    } cases[] = {
        {"violon", "Violins"},
        {"cordes", "Ensembles"},
        {"bois", "Ensembles"},
        {"basse", "Basses"},
        {"synth_basse", "Bass"},
        {"", "Other"},
        {"g:General", "General"},
        {"g:", ""},
        {"g:Legato › Fast", "Legato › Fast"},
        {"odd family", "Odd Family"},
        {"x", "X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PatchColumns::sectionName(QString::fromUtf8(c.key)), QString::fromUtf8(c.name));
    }
}

TEST(PatchColumnsTest, CountedKeepsFirstAppearance) {
    const QList<TarnlyPatch> list = {
        patch("a"), {"/b", "W", "B", "b"}, patch("c"), {"/d", "X", "B", "d"}, {"/e", "W", "B", "e"}};
    // Neither the count nor the alphabet decides the order: V comes first through "a", W second
    // through "b", and their later patches only raise the counts.
    EXPECT_EQ(PatchColumns::counted(list, [](const TarnlyPatch& p) { return p.vendor; }),
              (QList<Counted>{{"V", 2}, {"W", 2}, {"X", 1}}));
}

TEST(PatchColumnsTest, SelectionNames) {
    QList<TarnlyPatch> selection;
    for (const char* name : {"A", "B", "C", "D"})
        selection.append(patch(name));
    // Four names fit; a fifth patch adds the ellipsis instead of its name.
    EXPECT_EQ(PatchPicking::names(selection), "A, B, C, D");
    selection.append(patch("E"));
    EXPECT_EQ(PatchPicking::names(selection), "A, B, C, D…");
    EXPECT_EQ(PatchPicking::names({}), "");
}

TEST(PatchPickingTest, ClickRule) {
    const QList<TarnlyPatch> list = {patch("a"), patch("b"), patch("c"), patch("d")};
    // A default-built KeyboardModifiers holds no modifier. Qt maps ControlModifier to the Command
    // key on macOS.
    const Qt::KeyboardModifiers none, shift = Qt::ShiftModifier, command = Qt::ControlModifier;
    // A click returns true when it should create the patch, which happens for a plain click while
    // nothing is picked; the state then stays as it was. In the other rows the clicked patch
    // becomes the anchor, even when the click deselects it. A shift range keeps existing picks in
    // place and appends the missing ones in list order: from anchor d up to b, "d" stays first,
    // then come "b" and "c".
    const struct {
        const char* what;
        QStringList picked;
        std::optional<QString> anchor;
        const char* clicked;
        Qt::KeyboardModifiers modifiers;
        bool creates;
        QStringList after;
        std::optional<QString> anchorAfter;
    } cases[] = {
        {"plain click, nothing selected", {}, std::nullopt, "b", none, true, {}, std::nullopt},
        {"plain click keeps the anchor", {}, "/x/a.patch", "b", none, true, {}, "/x/a.patch"},
        {"plain click while selecting toggles on",
         {"/x/a.patch"},
         "/x/a.patch",
         "c",
         none,
         false,
         {"/x/a.patch", "/x/c.patch"},
         "/x/c.patch"},
        {"plain click while selecting toggles off",
         {"/x/a.patch", "/x/c.patch"},
         "/x/a.patch",
         "a",
         none,
         false,
         {"/x/c.patch"},
         "/x/a.patch"},
        {"command starts a selection", {}, std::nullopt, "b", command, false, {"/x/b.patch"}, "/x/b.patch"},
        {"shift range upwards, both ends",
         {"/x/d.patch"},
         "/x/d.patch",
         "b",
         shift,
         false,
         {"/x/d.patch", "/x/b.patch", "/x/c.patch"},
         "/x/b.patch"},
        {"shift range never deselects",
         {"/x/b.patch", "/x/c.patch"},
         "/x/a.patch",
         "c",
         shift,
         false,
         {"/x/b.patch", "/x/c.patch", "/x/a.patch"},
         "/x/c.patch"},
        {"shift without anchor toggles", {}, std::nullopt, "c", shift, false, {"/x/c.patch"}, "/x/c.patch"},
        {"shift with an anchor outside the list toggles",
         {"/y"},
         "/y",
         "c",
         shift,
         false,
         {"/y", "/x/c.patch"},
         "/x/c.patch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PatchPaletteState pal;
        pal.setPicked(c.picked);
        pal.setLastPicked(c.anchor);
        const TarnlyPatch clicked = patch(QString::fromUtf8(c.clicked));
        EXPECT_EQ(PatchPicking::click(pal, clicked, list, c.modifiers), c.creates);
        EXPECT_EQ(pal.picked(), c.after);
        EXPECT_EQ(pal.lastPicked(), c.anchorAfter);
    }
}

TEST(PatchPickingTest, PickAddsByRankWithoutDuplicates) {
    PatchPaletteState pal;
    pal.setPicked({"/x/b.patch"});
    pal.setLastPicked("/x/b.patch");
    // New paths are appended by rank, ties in the order given: c with 5, then a and d with 99. b
    // is already picked, so its rank 0 does not move it, and the anchor stays on it.
    PatchPicking::pick(pal, {patch("a", 99), patch("b", 0), patch("c", 5), patch("d", 99)});
    EXPECT_EQ(pal.picked(), (QStringList{"/x/b.patch", "/x/c.patch", "/x/a.patch", "/x/d.patch"}));
    EXPECT_EQ(pal.lastPicked(), "/x/b.patch");
}

class BrowserColumnsTest : public test::EnvTest {
protected:
    BrowserColumnsTest() {
        QByteArrayList lines;
        const auto add = [&](const QString& rel, const QString& vendor, const QString& bank,
                             const QString& family, int rank) {
            const QString name = rel.section('/', -1).chopped(6);
            // Seven fields separated by tabs: marker, path, vendor, bank, name, family, rank. A
            // sub-folder has no field of its own and can be read only from the path.
            lines << QStringList{"@@P",  "/u/Instrument/" + rel, vendor, bank, name,
                                 family, QString::number(rank)}
                         .join('\t')
                         .toUtf8();
        };
        // Group "cordes": vendors Zeta then Alpha in library order (Apple last); Alpha's banks.
        add("Alpha/Bank 10/Cellos.patch", "Alpha", "Bank 10", "violoncelle", 19);
        add("Alpha/Bank 10/Violins.patch", "Alpha", "Bank 10", "violon", 17);
        add("Alpha/Bank 2/Legato/Violins L.patch", "Alpha", "Bank 2", "violon", 17);
        add("Alpha/Bank 2/Legato/Violas L.patch", "Alpha", "Bank 2", "alto", 18);
        add("Alpha/Bank 2/Short/Violins S.patch", "Alpha", "Bank 2", "violon", 17);
        add("Alpha/Bank 2/Ens.patch", "Alpha", "Bank 2", "cordes", 21);
        add("Zeta/Strings/Basses.patch", "Zeta", "Strings", "contrebasse", 20);
        tree.templateFile("bibliotheque.tsv", lines.join('\n'));
        // The factory file has another layout: path, category, name, family, rank, engine,
        // sub-folders, without a marker.
        tree.templateFile("patches-apple.tsv",
                          "/L/Instrument/Orch/Violins A.patch\tOrch\tViolins A\tviolon\t17\tApple\t");
        // Both files have to be in place by now, since load() reads them.
        lib.load();
    }
    // Computed anew at each call, so a test sets its choices in pal first and must call again
    // after changing them.
    PatchColumns columns() const { return PatchColumns::compute(lib, "cordes", pal); }

    test::PatchTree tree;
    ScopedWorkspace workspace;
    PatchLib lib;
    PatchPaletteState pal;
};

TEST_F(BrowserColumnsTest, DefaultVendorBanksAndFamilySections) {
    const PatchColumns c = columns();
    EXPECT_EQ(c.vendors, (QList<Counted>{{"Alpha", 6}, {"Zeta", 1}, {"Apple", 1}}));
    EXPECT_EQ(c.currentVendor, "Alpha");
    EXPECT_EQ(pal.vendor(), std::nullopt) << "the first vendor is shown, not chosen";
    // Bank 2 comes ahead of Bank 10 although its patches were added later.
    EXPECT_EQ(c.banks, (QList<Counted>{{"Bank 2", 4}, {"Bank 10", 2}}));
    EXPECT_FALSE(c.byGroup) << "without a bank the sections are families";
    // Sections follow the family ranks 17, 18, 19 and 21, not the counts. The three violin patches
    // come from both banks.
    EXPECT_EQ(c.sections, (QList<Counted>{{"violon", 3}, {"alto", 1}, {"violoncelle", 1}, {"cordes", 1}}));
    EXPECT_EQ(c.shown.size(), 6);
}

TEST_F(BrowserColumnsTest, SubFolderSectionsFromMoreThanHalf) {
    pal.setVendor("Alpha");
    pal.setBank("Bank 2");
    PatchColumns c = columns();
    EXPECT_TRUE(c.byGroup) << "three of four patches have a sub-folder";
    // The patch lying directly in the bank folder is counted under "g:General".
    EXPECT_EQ(c.sections, (QList<Counted>{{"g:General", 1}, {"g:Legato", 2}, {"g:Short", 1}}));
    pal.setSection("g:Legato");
    EXPECT_EQ(paths(columns().shown), (QStringList{"Violins L", "Violas L"}));

    // Exactly half: families.
    QByteArrayList lines;
    // Two of these four patches have a sub-folder, which is not more than half. The factory file
    // is emptied below so that V is the one vendor and is taken by default.
    for (const char* rel : {"V/B/G1/A.patch", "V/B/G2/B.patch", "V/B/C.patch", "V/B/D.patch"})
        lines << QStringList{"@@P", QString("/u/Instrument/") + rel,          "V",
                             "B",   QString(rel).section('/', -1).chopped(6), "violon",
                             "17"}
                     .join('\t')
                     .toUtf8();
    tree.templateFile("bibliotheque.tsv", lines.join('\n'));
    tree.templateFile("patches-apple.tsv", "");
    // A second library is loaded because lib was filled from the earlier files.
    PatchLib half;
    half.load();
    PatchPaletteState choice;
    choice.setBank("B");
    EXPECT_FALSE(PatchColumns::compute(half, "cordes", choice).byGroup);
}

TEST_F(BrowserColumnsTest, ChoicesThatMatchNothingEmptyTheColumnsToTheRight) {
    pal.setVendor("Nobody");
    PatchColumns c = columns();
    EXPECT_TRUE(c.banks.isEmpty());
    EXPECT_TRUE(c.shown.isEmpty());
    pal.setVendor("Alpha");
    pal.setBank("No Bank");
    c = columns();
    // The column that holds the failed choice keeps its entries, so another bank can still be
    // chosen; the columns after it are empty.
    EXPECT_EQ(c.banks.size(), 2);
    EXPECT_TRUE(c.sections.isEmpty());
    EXPECT_TRUE(c.shown.isEmpty());
    EXPECT_TRUE(PatchColumns::compute(lib, "nothing", pal).vendors.isEmpty());
}

TEST_F(BrowserColumnsTest, SelectionResolvesInTheGroupThenTheLibrary) {
    pal.setPicked({"/gone.patch", "/u/Instrument/Zeta/Strings/Basses.patch",
                   "/u/Instrument/Alpha/Bank 10/Cellos.patch"});
    const PatchColumns c = columns();
    // Order of picking is kept and a path that no longer exists is dropped. Basses belongs to Zeta
    // although Alpha is the vendor shown, so the selection is not limited to the visible column.
    EXPECT_EQ(paths(c.selection), (QStringList{"Basses", "Cellos"}));
}

} // namespace
} // namespace vl
