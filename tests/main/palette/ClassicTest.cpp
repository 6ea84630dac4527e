/*
 * Exercises the classic library view from its rules up to its pages: folding, narrowing to a
 * category, banners, the brand picker, the category order and the hidden plug-ins. The first tests
 * call the pure functions of ClassicModel; the later ones build a library from a written plug-in
 * list, put a view on it and click real widgets. A typical test changes the library or view, calls
 * settle so that the page catches up, then looks its widgets up again. Several tests also check
 * that the library and the stored settings changed along with the display.
 */
#include "../library/LibraryFixture.h"

#include "core/Defaults.h"
#include "library/CategoryTable.h"
#include "palette/BrandPicker.h"
#include "palette/CategoryOrderPage.h"
#include "palette/ClassicModel.h"
#include "palette/ClassicParts.h"
#include "palette/ClassicSections.h"
#include "palette/ClassicView.h"
#include "palette/HiddenPage.h"
#include "palette/LibraryView.h"
#include "palette/PaletteColumn.h"
#include "palette/PaletteState.h"
#include "palette/PluginGrid.h"
#include "patches/PatchLib.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace vl {
namespace {

using test::plugin;
namespace C = ClassicModel;

// Keeps the order of the list, so a comparison with expected names also checks the sorting.
QStringList names(const QList<LibPlugin>& plugins) {
    QStringList result;
    for (const LibPlugin& p : plugins)
        result.append(p.name);
    return result;
}

// Plug-ins of Logic in a few categories, plus what each test adds.
class ClassicTest : public test::LibraryTest {
protected:
    void SetUp() override { make({}); }
    // Writes the list before creating the library that reads it. A second call replaces the
    // library SetUp made, so it has to come before view(); a view built earlier would sit on the
    // destroyed one.
    void make(QList<LibPlugin> extra) {
        QList<LibPlugin> all{plugin("ChromaVerb", "Reverb", {"Logic", "Reverb", "ChromaVerb"}),
                             plugin("Space Designer", "Reverb", {"Logic", "Reverb", "Space Designer"}),
                             plugin("Channel EQ", "EQ", {"Logic", "EQ", "Channel EQ"}),
                             plugin("Tuner", "Autres", {"Logic", "Utility", "Tuner"})};
        all += extra;
        writeBundled(all);
        lib = create();
    }
    // Five reverbs more, so that the reverb section folds.
    static QList<LibPlugin> reverbs(int n) {
        // The base list already holds two reverbs, so reverbs(3) makes a section of five and
        // reverbs(12) one of fourteen.
        QList<LibPlugin> result;
        for (int i = 1; i <= n; ++i) {
            const QString name = QString("Verb %1").arg(i);
            result.append(plugin(name, "Reverb", {"Logic", "Reverb", name}));
        }
        return result;
    }
    std::unique_ptr<LibraryView> view(LibraryHooks hooks = {}) {
        // The two classic hooks are set over whatever the caller passed; the others, such as
        // insert or scan, stay as the test gave them.
        hooks.classicView = [](LibraryView& v) { return new ClassicView(v); };
        hooks.classicOptions = [](LibraryView& v, QMenu& menu) { ClassicView::fillPaletteOptions(v, menu); };
        auto v = std::make_unique<LibraryView>(
            *lib, nullptr, [this] { ++closes; }, nullptr, std::move(hooks), &pal, &plib);
        v->setAttribute(Qt::WA_DontShowOnScreen);
        v->resize(320, 900);
        // The classic page is chosen before the view is shown, so classic() finds it once the
        // events have run.
        lib->setClassic(true);
        v->show();
        QApplication::processEvents();
        return v;
    }
    // Null while another page, such as the palette, is up.
    static ClassicView* classic(LibraryView& v) { return qobject_cast<ClassicView*>(v.pageWidget()); }
    // Runs pending events, lets the page finish its own update, then runs the events that update
    // caused. It uses classic() unchecked, so the classic page must be up.
    static void settle(LibraryView& v) {
        QApplication::processEvents();
        classic(v)->settle();
        QApplication::processEvents();
    }
    static QStringList sectionNames(ClassicView& c) {
        QStringList result;
        for (const ClassicSections::Section& s : c.sections()->sections())
            result.append(s.name);
        return result;
    }
    // Null when no section has that name. The pointer leads into the page's current sections, so
    // it is fetched again after a settle that may rebuild them.
    static const ClassicSections::Section* section(ClassicView& c, const QString& name) {
        for (const ClassicSections::Section& s : c.sections()->sections())
            if (s.name == name) return &s;
        return nullptr;
    }
    static QStringList titles(QMenu& menu) {
        QStringList result;
        // Separators become a dash, so one list comparison checks the entries, their order and
        // their grouping.
        for (QAction* a : menu.actions())
            result.append(a->isSeparator() ? QString("—") : a->text());
        return result;
    }
    // Matches the full title, counts included, and gives null when nothing matches. "Hidden
    // Plugins (1)…" is thus found only while exactly one name is hidden.
    static QAction* action(QMenu& menu, const QString& title) {
        for (QAction* a : menu.actions())
            if (a->text() == title) return a;
        return nullptr;
    }
    // A library whose Audio Units entries are no longer installed: hidden automatically.
    void makeMissing(const QList<LibPlugin>& gone) {
        // The cached list has to be on disk before make creates the library, which then finds
        // these entries without their components. This too belongs before view().
        installBaseline(systemComponents());
        // A failed assertion leaves just this helper, before make runs, and the test goes on;
        // hence a test may check the missing count itself.
        ASSERT_TRUE(test::writeAll(cachePath(), PluginList::encode(gone)));
        touchAll(1000);
        make({});
    }
    // The middle element of the path is the maker, so these plug-ins all count under the brand
    // "Acme".
    static LibPlugin au(const QString& name, const QString& category) {
        return plugin(name, category, {"Audio Units", "Acme", name});
    }

    // The views are locals of the test bodies, so they are gone before these members, to which
    // they were given pointers or references, are destroyed.
    std::unique_ptr<Library> lib;
    PatchLib plib;
    PaletteState pal;
    int closes = 0;
};

// ---- Pure rules ----

TEST(ClassicModelTest, FoldingShowsFourOfFiveOrMore) {
    // Four plug-ins show whole and without a button; the fifth brings the button and cuts the
    // section to four. Any narrowing unfolds and drops the button, even when the chosen category
    // is another one, as in the "EQ" row.
    const struct {
        qsizetype total;
        bool expanded;
        std::optional<QString> only;
        qsizetype shown;
        bool button;
        const char* title;
    } cases[] = {
        {4, false, std::nullopt, 4, false, "See All 4"}, {5, false, std::nullopt, 4, true, "See All 5"},
        {5, true, std::nullopt, 5, true, "Show Less"},   {5, false, "Reverb", 5, false, "See All 5"},
        {12, false, "EQ", 12, false, "See All 12"},      {0, false, std::nullopt, 0, false, "See All 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << c.expanded << c.only.value_or("-").toStdString());
        const QSet<QString> expanded = c.expanded ? QSet<QString>{"Reverb"} : QSet<QString>{};
        const bool open = C::unfolded("Reverb", expanded, c.only);
        EXPECT_EQ(C::shownCount(c.total, open), c.shown);
        EXPECT_EQ(C::hasFoldButton(c.total, c.only), c.button);
        // The title depends on the fold state and the total alone, so it is defined even for
        // sections that get no button, such as "See All 0".
        EXPECT_EQ(C::foldTitle(c.expanded, c.total), c.title);
        EXPECT_EQ(C::foldSymbol(c.expanded), c.expanded ? "chevron.up" : "chevron.down");
    }
}

TEST(ClassicModelTest, ChipAndHeaderSelection) {
    // Clicking the chosen category widens back to all, clicking another moves the choice there.
    // Tooltip and symbol tell in advance which of the two a click will do.
    const struct {
        std::optional<QString> only;
        const char* clicked;
        std::optional<QString> after;
        const char* tooltip;
        const char* symbol;
    } cases[] = {
        {std::nullopt, "EQ", "EQ", "Show only this category", "chevron.right"},
        {"EQ", "EQ", std::nullopt, "Back to all categories", "xmark.circle.fill"},
        {"EQ", "Reverb", "Reverb", "Show only this category", "chevron.right"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clicked);
        EXPECT_EQ(C::toggled(c.only, c.clicked), c.after);
        EXPECT_EQ(C::headerTooltip(c.only, c.clicked), c.tooltip);
        EXPECT_EQ(C::headerSymbol(c.only, c.clicked), c.symbol);
    }
    // The favourites section is recognised by its key "Favoris", whatever language the text is in,
    // and explains how to fill it.
    EXPECT_EQ(C::emptySection("Favoris"), "No favorites yet: right-click a plugin ▸ “Add to Favorites”.");
    EXPECT_EQ(C::emptySection("EQ"), "No plugins.");
}

TEST(ClassicModelTest, ListMovesCountTheDestinationBeforeRemoval) {
    const QStringList list{"A", "B", "C", "D"};
    // The destination is a gap in the list as it stands before anything is taken out. Moving index
    // 0 to 2 puts A in front of C, giving B, A, C, D; index 1 to 1 or to 2 changes nothing.
    // Several rows keep their relative order, and an index past the end, such as 7, is ignored.
    const struct {
        QList<int> from;
        int to;
        QStringList result;
    } cases[] = {
        {{0}, 2, {"B", "A", "C", "D"}}, {{0}, 4, {"B", "C", "D", "A"}}, {{3}, 0, {"D", "A", "B", "C"}},
        {{1}, 1, {"A", "B", "C", "D"}}, {{1}, 2, {"A", "B", "C", "D"}}, {{0, 2}, 4, {"B", "D", "A", "C"}},
        {{2}, 1, {"A", "C", "B", "D"}}, {{7}, 0, {"A", "B", "C", "D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to);
        EXPECT_EQ(C::moved(list, c.from, c.to), c.result);
    }
}

TEST(ClassicModelTest, UnhideAllLeavesTheOthersHidden) {
    // The first argument is what is hidden, the second what to show again. An empty second list
    // shows nothing again.
    EXPECT_EQ(C::unhideAll({"A", "B", "C"}, {"A", "C"}), QSet<QString>{"B"});
    EXPECT_EQ(C::unhideAll({"A"}, {}), QSet<QString>{"A"});
}

// ---- The options menu and the banners ----

TEST_F(ClassicTest, OptionsMenuFollowsTheState) {
    // Only the help hook is given, so "Help…" is enabled while "Recent Bounces…" is listed but
    // greyed.
    LibraryHooks hooks;
    int helps = 0;
    hooks.help = [&] { ++helps; };
    auto v = view(hooks);
    const struct {
        bool sorting, overridden, showMissing;
        QStringList titles;
    } cases[] = {
        {false,
         false,
         false,
         {"Sort Plugins (one click = hide / show again)", "Category Order…", "Hidden Plugins (1)…", "—",
          "Recent Bounces…", "Help…", "Check My Setup…", "—", "Show Inactive Plugins (0)", "—",
          "Category Palette (compact)"}},
        {true,
         true,
         true,
         {"Finish Sorting Plugins", "Category Order…", "Hidden Plugins (1)…", "—", "Recent Bounces…", "Help…",
          "Check My Setup…", "—", "Hide Inactive Plugins (0)", "Restore All Original Categories", "—",
          "Category Palette (compact)"}},
    };
    // One hidden name gives the (1) in both rows of titles; the (0) counts inactive plug-ins, of
    // which this library has none.
    lib->setHidden({"Tuner"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sorting);
        lib->setTriMode(c.sorting);
        // Restoring the original categories is offered only while at least one plug-in has been
        // moved, so the second row has one entry more.
        lib->setCatOverride(c.overridden ? QHash<QString, QString>{{"Tuner", "Utility"}}
                                         : QHash<QString, QString>{});
        lib->setShowMissing(c.showMissing);
        // A new menu for each state, because fillOptions adds its entries to the menu it is given.
        QMenu menu;
        classic(*v)->fillOptions(menu);
        EXPECT_EQ(titles(menu), c.titles);
        EXPECT_TRUE(action(menu, "Help…")->isEnabled());
        EXPECT_FALSE(action(menu, "Recent Bounces…")->isEnabled()) << "no bounces window given";
    }
    // The state is still that of the last row, with everything switched on, which is why the
    // entries read "Hide", "Restore" and "Finish".
    QMenu menu;
    classic(*v)->fillOptions(menu);
    action(menu, "Help…")->trigger();
    EXPECT_EQ(helps, 1);
    action(menu, "Hide Inactive Plugins (0)")->trigger();
    EXPECT_FALSE(lib->showMissing());
    // The choice is stored in the settings as well as held by the library.
    EXPECT_FALSE(Defaults::current().boolValue("libShowMissing"));
    action(menu, "Restore All Original Categories")->trigger();
    EXPECT_TRUE(lib->catOverride().isEmpty());
    action(menu, "Finish Sorting Plugins")->trigger();
    EXPECT_FALSE(lib->triMode());
}

TEST_F(ClassicTest, OptionsOpenThePagesAndThePaletteInOneStep) {
    auto v = view();
    lib->setHidden({"Tuner"});
    // A category left over from an earlier visit: the menu entry has to open the page for all
    // categories, so it must clear this.
    v->setHiddenCat(QString("EQ"));
    QMenu menu;
    classic(*v)->fillOptions(menu);
    action(menu, "Hidden Plugins (1)…")->trigger();
    settle(*v);
    EXPECT_EQ(v->mode(), LibraryView::Mode::hidden);
    EXPECT_FALSE(v->hiddenCat());
    EXPECT_EQ(classic(*v)->currentPage(), classic(*v)->hiddenPage());

    // The titles and actions are built afresh after the page change, not reused from the first
    // menu.
    QMenu again;
    classic(*v)->fillOptions(again);
    action(again, "Category Order…")->trigger();
    settle(*v);
    EXPECT_EQ(classic(*v)->currentPage(), classic(*v)->orderPage());

    QMenu last;
    classic(*v)->fillOptions(last);
    action(last, "Category Palette (compact)")->trigger();
    // The order page is still open at this point, so the one entry has to leave it, turn the
    // classic view off, store that and bring the panel to the palette's width of 230.
    EXPECT_EQ(v->mode(), LibraryView::Mode::list);
    EXPECT_FALSE(lib->classic());
    EXPECT_FALSE(Defaults::current().boolValue("libClassic", true));
    EXPECT_EQ(v->page(), LibraryView::Page::palette);
    EXPECT_EQ(lib->panelWidth(), 230);
}

TEST_F(ClassicTest, BannersShowUnderTheirConditions) {
    auto v = view();
    ClassicView& c = *classic(*v);
    // Each row gives the three inputs first, then the expected text of each banner, where no value
    // means that the banner stays hidden. Singular and plural are both covered: "hide it" for one,
    // "hide them" for two.
    const struct {
        qsizetype selected;
        bool sorting;
        QSet<QString> fresh;
        std::optional<QString> selection, sort, fresher;
    } cases[] = {
        {0, false, {}, std::nullopt, std::nullopt, std::nullopt},
        {2,
         true,
         {},
         "2 selected — right-click to hide them",
         "Sorting: click the plugins to hide (greyed) or to show again.",
         std::nullopt},
        {0, false, {"Tuner", "Channel EQ", "ChromaVerb"}, std::nullopt, std::nullopt, "3 new plugins"},
        {1, false, {"Tuner"}, "1 selected — right-click to hide it", std::nullopt, "1 new plugin"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.selected);
        v->selected.clear();
        // Made-up names are enough here, since the bar goes by the size of the selection.
        for (qsizetype i = 0; i < k.selected; ++i)
            v->selected.insert(QString::number(i));
        // The set is changed directly from outside, so the view has to be told before the bar can
        // follow.
        v->announceSelection();
        lib->setTriMode(k.sorting);
        lib->setNewNames(k.fresh);
        settle(*v);
        // The rule and the widgets are checked side by side: first the texts worked out from the
        // library, then whether each bar is visible accordingly.
        const C::Banners b = C::banners(*lib, v->selected.size());
        EXPECT_EQ(b.selection, k.selection);
        EXPECT_EQ(b.sortMode, k.sort);
        EXPECT_EQ(b.newPlugins, k.fresher);
        EXPECT_FALSE(b.inactive);
        EXPECT_EQ(c.selectionBar()->isVisible(), k.selection.has_value());
        EXPECT_EQ(c.sortBanner()->isVisible(), k.sort.has_value());
        EXPECT_EQ(c.newBanner()->isVisible(), k.fresher.has_value());
        EXPECT_FALSE(c.inactiveBanner()->isVisible());
    }
    // Both amber bars at once, the selection first.
    EXPECT_LT(c.selectionBar()->y(), c.sortBanner()->y());
    // "Seen" forgets the new plug-ins; "Hide" hides the selection.
    lib->setNewNames({"Tuner"});
    // Real names this time, because hiding writes them to the library.
    v->selected = {"Tuner", "Channel EQ"};
    v->announceSelection();
    settle(*v);
    for (QPushButton* b : c.newBanner()->findChildren<QPushButton*>())
        b->click();
    EXPECT_TRUE(lib->newNames().isEmpty());
    // The first button of the bar hides the selected plug-ins and also empties the selection, so
    // the bar has nothing left to count.
    c.selectionBar()->findChildren<QPushButton*>().first()->click();
    EXPECT_EQ(lib->hidden(), (QSet<QString>{"Tuner", "Channel EQ"}));
    EXPECT_TRUE(v->selected.isEmpty());
}

TEST_F(ClassicTest, TheInactiveBannerCountsWhateverIsShown) {
    makeMissing({au("Solo Comp", "Dynamics"), au("Old Verb", "Reverb")});
    // Both entries must really count as missing before the banner's number means anything.
    ASSERT_EQ(lib->missing().size(), 2);
    auto v = view();
    ClassicView& c = *classic(*v);
    // The banner stays visible in both states; just the last word and the button change, so the
    // user can always switch back from it.
    const struct {
        bool show;
        const char* text;
        const char* button;
    } cases[] = {{false, "2 inactive or uninstalled plugins hidden", "Show"},
                 {true, "2 inactive or uninstalled plugins shown", "Hide"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.show);
        lib->setShowMissing(k.show);
        settle(*v);
        EXPECT_TRUE(c.inactiveBanner()->isVisible());
        EXPECT_EQ(c.inactiveBanner()->findChildren<QLabel*>().last()->text(), k.text);
        EXPECT_EQ(c.inactiveBanner()->findChild<QPushButton*>()->text(), k.button);
    }
    // The loop ended with the inactive plug-ins shown, so this click is on "Hide".
    c.inactiveBanner()->findChild<QPushButton*>()->click();
    EXPECT_FALSE(lib->showMissing());
}

TEST_F(ClassicTest, HeaderMessageBrandClearAndEmptyState) {
    int scans = 0;
    LibraryHooks hooks;
    hooks.scan = [&] { ++scans; };
    auto v = view(hooks);
    ClassicView& c = *classic(*v);
    // Green needs the check mark at the start of the message: "No free slot ✓" carries one at its
    // end and stays amber. An empty message hides the label, so its colour isn't looked at.
    const struct {
        const char* message;
        bool shown;
        QColor color;
    } messages[] = {{"✓ 12 plugins read", true, Color::tbrGreen()},
                    {"No free slot ✓", true, Color::tbrAmber()},
                    {"", false, Color::tbrAmber()}};
    for (const auto& m : messages) {
        SCOPED_TRACE(m.message);
        lib->setMessage(QString::fromUtf8(m.message));
        EXPECT_EQ(c.message()->isVisible(), m.shown);
        if (m.shown) {
            EXPECT_TRUE(c.message()->styleSheet().contains(m.color.name(QColor::HexArgb)));
        }
    }

    EXPECT_FALSE(c.brandClear()->isVisible());
    // Search and brand are both set, so that clearing the brand can be shown to leave the search
    // alone.
    lib->setSearch("verb");
    lib->setBrandFilter(QString("Logic Pro"));
    settle(*v);
    EXPECT_TRUE(c.brandClear()->isVisible());
    EXPECT_EQ(c.brandPicker()->text(), "Logic Pro");
    c.brandClear()->click();
    settle(*v);
    EXPECT_FALSE(lib->brandFilter());
    EXPECT_EQ(lib->search(), "verb") << "the search text stays";
    EXPECT_FALSE(c.brandClear()->isVisible());

    c.reread()->click();
    EXPECT_EQ(scans, 1);
    // The button is checked without a settle in between: it has to follow the busy state at once.
    lib->setBusy(true);
    EXPECT_FALSE(c.reread()->isEnabled());
    lib->setBusy(false);
    // The close callback comes from view(), which counts its calls in closes.
    c.closeButton()->click();
    EXPECT_EQ(closes, 1);

    // With no plug-ins at all the empty text replaces the sections, yet the search field has to
    // remain.
    lib->setPlugins({});
    settle(*v);
    EXPECT_TRUE(c.emptyText()->isVisible());
    EXPECT_TRUE(c.search()->isVisible()) << "the header stays";
}

// ---- Sections ----

TEST_F(ClassicTest, SectionsFoldToFourAndNarrowToOne) {
    // Together with the two of the base list, just enough for the fold button to appear.
    make(reverbs(3)); // five reverbs in all
    auto v = view();
    ClassicView& c = *classic(*v);
    // Favourites come first even when empty, and "Autres" comes last, after the other categories.
    EXPECT_EQ(sectionNames(c), (QStringList{"Favoris", "EQ", "Reverb", "Autres"}));
    EXPECT_EQ(section(c, "Favoris")->empty->text(),
              "No favorites yet: right-click a plugin ▸ “Add to Favorites”.");
    EXPECT_EQ(section(c, "EQ")->grid->tiles().size(), 1);
    // A single plug-in needs no folding, so no button is made at all.
    EXPECT_EQ(section(c, "EQ")->fold, nullptr);
    const ClassicSections::Section* reverb = section(c, "Reverb");
    EXPECT_EQ(reverb->grid->tiles().size(), 4);
    ASSERT_NE(reverb->fold, nullptr);
    EXPECT_EQ(reverb->fold->text(), "See All 5");
    reverb->fold->click();
    settle(*v);
    // The click changed what the section holds, so the section is looked up again instead of using
    // the earlier pointer.
    reverb = section(c, "Reverb");
    EXPECT_EQ(reverb->grid->tiles().size(), 5);
    EXPECT_EQ(reverb->fold->text(), "Show Less");

    // Narrowing shows the one section unfolded without its button, and keeps the fold state.
    section(c, "EQ")->header->click();
    settle(*v);
    EXPECT_EQ(v->only(), "EQ");
    EXPECT_EQ(sectionNames(c), QStringList{"EQ"});
    // The same header now offers the way back, which its trailing symbol shows.
    EXPECT_TRUE(section(c, "EQ")->header->narrowed());
    EXPECT_EQ(section(c, "EQ")->header->trailingSymbol(), "xmark.circle.fill");
    section(c, "EQ")->header->click();
    settle(*v);
    EXPECT_FALSE(v->only());
    // Narrowing unfolds a section without touching the stored fold state, so the earlier "See All"
    // still holds on return.
    EXPECT_EQ(section(c, "Reverb")->grid->tiles().size(), 5) << "still unfolded";

    // Here the narrowed section is the one with five plug-ins: all of them show, and the button is
    // gone although the count would call for it.
    v->setOnly(QString("Reverb"));
    settle(*v);
    EXPECT_EQ(section(c, "Reverb")->fold, nullptr);
    EXPECT_EQ(section(c, "Reverb")->grid->tiles().size(), 5);
}

TEST_F(ClassicTest, ChipsNarrowAndAllWidens) {
    auto v = view();
    ClassicView& c = *classic(*v);
    QList<QWidget*> chips = c.sections()->chips();
    // "All", then one chip for each of the four sections; the indices used below follow that
    // order, with "EQ" third.
    ASSERT_EQ(chips.size(), 5);
    // They wrap within the column and every one shows whole.
    for (QWidget* chip : chips) {
        SCOPED_TRACE(qobject_cast<CategoryChip*>(chip)->text().toStdString());
        const QRect r = chip->geometry();
        const QRect box = chip->parentWidget()->rect();
        EXPECT_TRUE(box.contains(r));
        // The left margin of the chip area is 14, for the first chip of each wrapped row too.
        EXPECT_GE(r.left(), 14);
    }
    auto* all = qobject_cast<CategoryChip*>(chips[0]);
    EXPECT_EQ(all->text(), "All");
    EXPECT_TRUE(all->selected());
    EXPECT_FALSE(all->outlined());
    EXPECT_EQ(all->symbolColor(), Color::tbrText());
    auto* eq = qobject_cast<CategoryChip*>(chips[2]);
    EXPECT_EQ(eq->text(), "EQ");
    EXPECT_EQ(eq->symbolColor(), CategoryStyle::color("EQ"));
    eq->click();
    settle(*v);
    EXPECT_EQ(v->only(), "EQ");
    // The chips are fetched again, as the selection may have replaced them.
    chips = c.sections()->chips();
    // Their container must reach down to the lowest row, or wrapped chips would be cut off.
    EXPECT_GE(chips.last()->parentWidget()->height(), chips.last()->geometry().bottom())
        << "chips made on a shown page keep their room";
    EXPECT_TRUE(qobject_cast<CategoryChip*>(chips[2])->selected());
    qobject_cast<CategoryChip*>(chips[2])->click();
    settle(*v);
    EXPECT_FALSE(v->only()) << "the same chip widens again";

    // A narrowing that the search empties shows nothing until "Tous".
    v->setOnly(QString("EQ"));
    lib->setSearch("verb");
    settle(*v);
    EXPECT_TRUE(sectionNames(c).isEmpty());
    // The search stays set after "All" is clicked, so the sections that come back are those it
    // still leaves: "EQ" and "Autres" are missing, and the favourites show even though empty.
    qobject_cast<CategoryChip*>(c.sections()->chips()[0])->click();
    settle(*v);
    EXPECT_EQ(sectionNames(c), (QStringList{"Favoris", "Reverb"}));
}

TEST_F(ClassicTest, AnUnknownCategoryHeaderIsMuted) {
    // The header is made on its own, without a view. Its category isn't in the style table, so
    // icon and colour come from the fallback, while symbol and tooltip are the usual ones.
    const CategoryHeader header("My Stuff", 0, false);
    EXPECT_EQ(header.trailingSymbol(), "chevron.right");
    EXPECT_EQ(header.toolTip(), "Show only this category");
    EXPECT_EQ(CategoryStyle::icon("My Stuff"), "questionmark.square");
    EXPECT_EQ(CategoryStyle::color("My Stuff"), Color::tbrMuted());
}

TEST_F(ClassicTest, CardClicksInsertAndTheTopHeaderStaysPinned) {
    make(reverbs(12));
    QStringList inserted;
    LibraryHooks hooks;
    hooks.insert = [&](const LibPlugin& p) { inserted.append(p.name); };
    auto v = view(hooks);
    ClassicView& c = *classic(*v);
    // Narrowing unfolds the section, so the grid holds all fourteen reverbs when the second is
    // clicked.
    v->setOnly(QString("Reverb"));
    settle(*v);
    PluginGrid* grid = section(c, "Reverb")->grid;
    // Taken from the grid's own tile rectangle, so the click lands on the card whatever the column
    // width.
    const QPointF at = grid->tileRect(1).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(grid, &press);
    QApplication::sendEvent(grid, &release);
    // The expected name is read from the tile itself, so the test doesn't depend on how the cards
    // are sorted.
    EXPECT_EQ(inserted, QStringList{grid->tiles()[1].plugin.name});

    v->setOnly(std::nullopt);
    // Back among all sections the reverbs would be folded to four; unfolding them makes the page
    // long enough to scroll past their header.
    v->toggleExpanded("Reverb");
    settle(*v);
    QScrollArea* scroll = c.sections()->scroll();
    const ClassicSections::Section* reverb = section(c, "Reverb");
    // Scrolls 60 past the section's header, so that it has left the top while its cards are still
    // in view.
    scroll->verticalScrollBar()->setValue(reverb->header->y() + 60);
    QApplication::processEvents();
    ASSERT_NE(c.sections()->pinned(), nullptr);
    EXPECT_EQ(c.sections()->pinned()->category(), "Reverb");
    EXPECT_EQ(c.sections()->pinned()->y(), 0);
    scroll->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    // At the very top a header is pinned as well: the first section's.
    EXPECT_EQ(c.sections()->pinned()->category(), "Favoris");
}

// At every scroll position the cards are drawn below the pinned header, never under it, and
// wherever they show below it.
TEST_F(ClassicTest, NoCardIsDrawnUnderThePinnedHeader) {
    make(reverbs(12));
    auto v = view();
    ClassicView& c = *classic(*v);
    v->toggleExpanded("Reverb");
    settle(*v);
    settle(*v);
    ClassicSections& sections = *c.sections();
    QScrollBar* bar = sections.scroll()->verticalScrollBar();
    QWidget* viewport = sections.scroll()->viewport();
    // Without enough scroll range the loop below would test few positions.
    ASSERT_GT(bar->maximum(), 300);
    int crossed = 0;
    // Small uneven steps bring the cards to many different offsets from the header, not just to
    // row boundaries.
    for (int value = 0; value <= bar->maximum(); value += 7) {
        SCOPED_TRACE(value);
        bar->setValue(value);
        QApplication::processEvents();
        ASSERT_NE(sections.pinned(), nullptr);
        // Clipped to the viewport, since a header that is being pushed out by the next one may lie
        // partly above it.
        const QRect header = sections.pinned()->geometry() & viewport->rect();
        const QRegion shown = sections.shownRegion();
        // The header's area must stay out of the drawn region altogether, even where nothing would
        // show through.
        EXPECT_FALSE(shown.intersects(header));
        for (const ClassicSections::Section& s : sections.sections()) {
            if (!s.grid) continue;
            for (int i = 0; i < s.grid->tiles().size(); ++i) {
                const QRect card =
                    s.grid->tileRect(i).toAlignedRect().translated(s.grid->mapTo(viewport, QPoint()));
                // Counts the positions where a card would run into the header, whether or not it
                // is then clipped.
                if (card.intersects(header)) ++crossed;
                // The part of the card that is inside the viewport and outside the header. All of
                // it has to be in the drawn region, so clipping too much fails as well as clipping
                // too little.
                const QRegion below = QRegion(card & viewport->rect()).subtracted(header);
                EXPECT_EQ(shown & below, below) << s.name.toStdString() << " " << i;
            }
        }
    }
    // Guards against an empty success: if no card ever met the header, the checks above would
    // prove nothing.
    EXPECT_GT(crossed, 0) << "some positions put a card where the header is";
}

// ---- Brand picker ----

TEST_F(ClassicTest, BrandRowsAndTheChosenBrand) {
    lib->setPlugins(lib->plugins() + QList<LibPlugin>{au("Acme Comp", "Dynamics"), au("Acme Verb", "Reverb"),
                                                      plugin("Zed", "EQ", {"Audio Units", "Zeta", "Zed"})});

    // The centred row is an index that counts "All Brands" as 0, so "Acme" is 1. With no filter
    // there is nothing to scroll to. A brand that has no plug-ins any more selects no row, but the
    // button still names it.
    const struct {
        std::optional<QString> filter;
        QStringList selected;
        std::optional<int> centred;
        const char* button;
    } cases[] = {
        {std::nullopt, {"All Brands"}, std::nullopt, "All Brands"},
        {"Acme", {"Acme"}, 1, "Acme"},
        {"Gone Brand", {}, std::nullopt, "Gone Brand"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.button);
        lib->setBrandFilter(k.filter);
        const QList<C::BrandRow> rows = C::brandRows(*lib);
        ASSERT_GE(rows.size(), 3);
        // The first row reads as the button does in the UI language.
        EXPECT_EQ(rows[0].name, "All Brands");
        // The row for all brands carries no number; the others count their plug-ins, two for
        // "Acme".
        EXPECT_FALSE(rows[0].count);
        EXPECT_EQ(rows[1].name, "Acme");
        EXPECT_EQ(rows[1].count, 2);
        QStringList selected;
        for (const C::BrandRow& r : rows)
            if (r.selected) selected.append(r.name);
        EXPECT_EQ(selected, k.selected);
        EXPECT_EQ(C::centredRow(rows), k.centred);
        EXPECT_EQ(C::brandButtonTitle(k.filter), k.button);
    }
}

TEST_F(ClassicTest, ThePickerListsBrandsAndARowChoosesAndCloses) {
    QList<LibPlugin> many;
    for (int i = 0; i < 40; ++i) {
        // Padded to two digits, so "Maker 02" sorts before "Maker 10" and the alphabetical order
        // is also the numeric one.
        const QString maker = QString("Maker %1").arg(i, 2, 10, QChar('0'));
        many.append(plugin(maker + " Comp", "Dynamics", {"Audio Units", maker, maker + " Comp"}));
    }
    lib->setPlugins(many);
    // A brand far down the list, so that it is out of sight unless the list scrolls to it on
    // opening.
    lib->setBrandFilter(QString("Maker 30"));
    BrandPicker picker(*lib);
    picker.click();
    ASSERT_TRUE(picker.open());
    ASSERT_NE(picker.popup(), nullptr);
    EXPECT_EQ(picker.popup()->size(), QSize(260, 420));
    const QList<BrandRow*> rows = picker.rows();
    // The forty makers and the row for all brands.
    ASSERT_EQ(rows.size(), 41);
    BrandRow* chosen = nullptr;
    for (BrandRow* r : rows)
        if (r->selected()) chosen = r;
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->text(), "Maker 30");
    QScrollArea* list = picker.list();
    // The middle of the chosen row as seen in the viewport: its place in the list less the scroll
    // position. The comparison allows 2 pixels for halves that are rounded.
    const int middle = chosen->y() + chosen->height() / 2 - list->verticalScrollBar()->value();
    EXPECT_NEAR(middle, list->viewport()->height() / 2, 2) << "the chosen brand is centred";

    // The first row removes the filter instead of setting one, and like any choice it closes the
    // popup.
    rows[0]->click();
    EXPECT_FALSE(lib->brandFilter());
    EXPECT_FALSE(picker.open());
    // A click outside (the popup hidden by the system) clears the state too.
    picker.click();
    ASSERT_TRUE(picker.open());
    // Hidden here without going through the picker, whose open state has to follow all the same,
    // or the next click would meet a wrong state.
    picker.popup()->hide();
    EXPECT_FALSE(picker.open());
}

// ---- Category order ----

TEST_F(ClassicTest, OrderPageMovesAndWritesTheWholeList) {
    auto v = view();
    v->setMode(LibraryView::Mode::order);
    settle(*v);
    CategoryOrderPage* page = classic(*v)->orderPage();
    ASSERT_NE(page, nullptr);
    // Taken before any change, as the basis for the expected orders below.
    const QStringList start = lib->orderedCategories();
    EXPECT_EQ(page->names(), start);
    EXPECT_EQ(start.last(), "Autres");

    // The first row can't go up nor the last one down. Such a click must not store the current
    // order either, because a stored list replaces the alphabetical one.
    page->arrow(0, -1)->click();
    page->arrow(start.size() - 1, 1)->click();
    EXPECT_TRUE(lib->catOrder().isEmpty()) << "the ends change and write nothing";
    EXPECT_FALSE(Defaults::current().contains("libCatOrder"));

    page->arrow(0, 1)->click();
    settle(*v);
    // One step writes the complete list with the two neighbours exchanged, not just the pair that
    // moved.
    QStringList swapped = start;
    swapped.swapItemsAt(0, 1);
    EXPECT_EQ(lib->catOrder(), swapped);
    EXPECT_EQ(page->names(), swapped);

    page->alphabetical()->click();
    settle(*v);
    // Alphabetical order is the absence of a stored order, so the list becomes empty instead of
    // being written out sorted.
    EXPECT_TRUE(lib->catOrder().isEmpty());
    // The target counts the gaps before removal: row 0 dropped at 3 ends at index 2, which is why
    // the expected list is made with move(0, 2).
    page->drop({0}, 3);
    QStringList dragged = start;
    dragged.move(0, 2);
    EXPECT_EQ(lib->catOrder(), dragged);

    page->done()->click();
    settle(*v);
    EXPECT_EQ(v->mode(), LibraryView::Mode::list);
    // Leaving the order page brings the sections back, in the same classic view.
    EXPECT_EQ(classic(*v)->currentPage(), classic(*v)->sections());
}

// Every row keeps its move buttons inside the column, a long category name included.
TEST_F(ClassicTest, OrderPageButtonsStayInsideTheColumn) {
    lib->setPlugins(
        lib->plugins() +
        QList<LibPlugin>{au("Acme Hall", "Orchestral Halls and Convolution Spaces of the World")});
    auto v = view();
    // A narrower and a wider column, to see that the long name gives way and not the buttons.
    for (const int width : {250, 320}) {
        SCOPED_TRACE(width);
        v->resize(width, 900);
        v->setMode(LibraryView::Mode::order);
        settle(*v);
        CategoryOrderPage* page = classic(*v)->orderPage();
        ASSERT_NE(page, nullptr);
        QWidget* viewport = page->list()->viewport();
        // Makes sure that the loop below goes over a long list of categories.
        ASSERT_GT(page->names().size(), 14);
        for (int i = 0; i < int(page->names().size()); ++i) {
            SCOPED_TRACE(page->names()[i].toStdString());
            for (const int offset : {-1, 1}) {
                QPushButton* button = page->arrow(i, offset);
                ASSERT_NE(button, nullptr);
                // Mapped to the viewport, because that is what cuts a button off; its own parent
                // may be wider.
                const QRect r(button->mapTo(viewport, QPoint(0, 0)), button->size());
                EXPECT_GE(r.left(), 0);
                // QRect's right() is the last pixel inside, so the limit is the width less one.
                EXPECT_LE(r.right(), viewport->width() - 1);
            }
        }
        // Leaves the page so that the next width enters it anew.
        v->setMode(LibraryView::Mode::list);
        settle(*v);
    }
}

// ---- Hidden plug-ins ----

TEST_F(ClassicTest, HiddenGroupsAndTheirOrders) {
    makeMissing({au("Comp 10", "Dynamics"), au("comp 9", "Dynamics"), au("Old Verb", "Reverb")});
    // "b Verb" and "Gone Plugin" aren't in the library. They have no category, so they are listed
    // under all categories but under none in particular.
    lib->setHidden({"b Verb", "Space Designer", "ChromaVerb", "Gone Plugin", "Channel EQ"});
    // The two groups sort differently. Those hidden by hand go by plain character order, with "b
    // Verb" after "Space Designer"; the automatic ones ignore case and read numbers as numbers,
    // with "comp 9" before "Comp 10".
    const struct {
        std::optional<QString> category;
        QStringList byHand, automatic;
    } cases[] = {
        {std::nullopt,
         {"Channel EQ", "ChromaVerb", "Gone Plugin", "Space Designer", "b Verb"},
         {"comp 9", "Comp 10", "Old Verb"}},
        {"Reverb", {"ChromaVerb", "Space Designer"}, {"Old Verb"}},
        {"Dynamics", {}, {"comp 9", "Comp 10"}},
    };
    // Neither name belongs to a plug-in of this library, yet both are listed, and "Alpha" precedes
    // "zeta" although they were given the other way round.
    lib->setForceShow({"zeta", "Alpha"});
    for (const auto& k : cases) {
        SCOPED_TRACE(k.category.value_or("all").toStdString());
        const C::HiddenGroups g = C::hiddenGroups(*lib, k.category);
        EXPECT_EQ(g.byHand, k.byHand);
        EXPECT_EQ(names([&] {
                      QList<LibPlugin> p;
                      for (const C::Automatic& a : g.automatic)
                          p.append(a.plugin);
                      return p;
                  }()),
                  k.automatic);
        EXPECT_EQ(g.kept, (QStringList{"Alpha", "zeta"})) << "kept whatever the category";
        for (const C::Automatic& a : g.automatic)
            EXPECT_EQ(a.reason, "plus installé");
    }
}

TEST_F(ClassicTest, HiddenPageButtonsAndLeaving) {
    makeMissing({au("Solo Comp", "Dynamics")});
    lib->setHidden({"ChromaVerb", "Space Designer", "Channel EQ", "Gone Plugin"});
    auto v = view();
    // The category is set before the page opens, as when the page is reached for one category.
    v->setHiddenCat(QString("Reverb"));
    v->setMode(LibraryView::Mode::hidden);
    settle(*v);
    HiddenPage* page = classic(*v)->hiddenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->texts().contains("Hidden Plugins · Reverb"));
    EXPECT_FALSE(page->texts().contains("Gone Plugin")) << "no category any more";
    ASSERT_EQ(page->buttons("Show All Again").size(), 1);
    page->buttons("Show All Again")[0]->click();
    // The two reverbs are shown again; the names outside the category stay hidden, among them the
    // one without a plug-in.
    EXPECT_EQ(lib->hidden(), (QSet<QString>{"Channel EQ", "Gone Plugin"})) << "only the category's";

    // Widens the page to all categories, which is what makes the entry without a category
    // reachable.
    page->buttons("See All Categories")[0]->click();
    settle(*v);
    EXPECT_TRUE(page->texts().contains("Gone Plugin"));
    page->buttons("Show Again")[1]->click(); // "Gone Plugin", after "Channel EQ"
    settle(*v);
    EXPECT_EQ(lib->hidden(), QSet<QString>{"Channel EQ"});

    EXPECT_TRUE(page->texts().contains("plus installé"));
    // Keeping overrules the automatic hiding: the plug-in leaves that group, so its button
    // disappears, and joins the kept ones.
    page->buttons("Keep")[0]->click();
    settle(*v);
    EXPECT_TRUE(lib->forceShow().contains("Solo Comp"));
    EXPECT_TRUE(page->texts().contains("Kept despite automatic hiding"));
    EXPECT_TRUE(page->buttons("Keep").isEmpty());
    // Only the override is removed. The plug-in is still not installed, so it becomes hidden
    // automatically once more.
    page->buttons("Stop Keeping")[0]->click();
    settle(*v);
    EXPECT_TRUE(lib->forceShow().isEmpty());
    EXPECT_EQ(page->buttons("Keep").size(), 1) << "still missing: back in the automatic group";

    v->setHiddenCat(QString("EQ"));
    settle(*v);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape does two things: it returns to the list and forgets the category, so the next visit
    // starts with all of them.
    QApplication::sendEvent(page, &escape);
    EXPECT_EQ(v->mode(), LibraryView::Mode::list);
    EXPECT_FALSE(v->hiddenCat());
}

TEST_F(ClassicTest, NothingHiddenShowsTheEmptyGroups) {
    auto v = view();
    v->setMode(LibraryView::Mode::hidden);
    settle(*v);
    HiddenPage* page = classic(*v)->hiddenPage();
    const QStringList texts = page->texts();
    EXPECT_TRUE(texts.contains("No plugins hidden by hand."));
    // With no name hidden by hand there is nothing to show again, so the button is left out; the
    // kept group is left out along with its title.
    EXPECT_TRUE(page->buttons("Show All Again").isEmpty());
    EXPECT_FALSE(texts.contains("Kept despite automatic hiding"));
    page->done()->click();
    EXPECT_EQ(v->mode(), LibraryView::Mode::list);
}

// ---- The palette's entries ----

TEST_F(ClassicTest, ThePaletteOpensThePagesAndTheClassicView) {
    lib->setHidden({"Tuner"});
    auto v = view();
    // view() always starts in the classic view, so the palette has to be chosen here first.
    lib->setClassic(false);
    QApplication::processEvents();
    ASSERT_EQ(v->page(), LibraryView::Page::palette);
    QMenu menu;
    // The one menu serves the whole test: its entries act on the view when triggered, so they
    // still work after the page has changed.
    v->palette()->fillOptions(menu);
    ASSERT_NE(action(menu, "Hidden Plugins (1)…"), nullptr);
    action(menu, "Hidden Plugins (1)…")->trigger();
    EXPECT_EQ(v->mode(), LibraryView::Mode::hidden);
    // The hidden page belongs to the classic view, so opening it from the palette changes the page
    // as well as the mode.
    EXPECT_EQ(v->page(), LibraryView::Page::classic);
    // Back to the list, so that the next entry starts from a closed page.
    v->setMode(LibraryView::Mode::list);
    action(menu, "Category Order…")->trigger();
    EXPECT_EQ(v->mode(), LibraryView::Mode::order);
    v->setMode(LibraryView::Mode::list);
    action(menu, "Classic Library View")->trigger();
    // This entry changes the library's own setting too, not just the page on show.
    EXPECT_TRUE(lib->classic());
    EXPECT_EQ(v->page(), LibraryView::Page::classic);
}

} // namespace
} // namespace vl
