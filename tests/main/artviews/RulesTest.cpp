/*
 * Checks the rules that decide what the articulation views show, without building a widget: each
 * test feeds literal values to plain functions and compares the results. Most tests walk a table
 * of named cases, and the name goes into SCOPED_TRACE so that a failure tells which row broke.
 * Three small builders make the delay tables and articulation lists. Nothing passes from one test
 * to the next, so a case can be added or changed alone, but numbers such as row heights and
 * minutes must move together with the rules.
 */
#include "TestEnv.h"

#include "artviews/AdaptiveGrid.h"
#include "artviews/ArtViewRules.h"
#include "widgets/Theme.h"

namespace vl::test {
namespace {

using namespace ArtViewRules;

// The two optional values stay empty unless a test gives them, which makes a row with a single
// plain delay. Names are decoded as UTF-8, so accented literals survive.
DelaiArticulation row(const char* nom, qint64 ms, std::optional<qint64> m64 = {},
                      std::optional<qint64> m110 = {}) {
    DelaiArticulation r;
    r.nom = QString::fromUtf8(nom);
    r.ms = ms;
    r.m64 = m64;
    r.m110 = m110;
    return r;
}

// Rows are named with the prefix and a number from 0, each at 50 ms. With `rows` at 0 the group
// has no articulation, and tests then assign their own list.
DelaiGroupe group(const char* instrument, int rows, const char* prefix = "Art") {
    DelaiGroupe g;
    g.banque = QStringLiteral("Bank");
    g.instrument = QString::fromUtf8(instrument);
    // The byte array from toUtf8() is a temporary that lives until the end of the whole append
    // expression; row() copies the text into a QString before that, so no pointer outlives its
    // data.
    for (int i = 0; i < rows; ++i)
        g.articulations.append(
            row(QStringLiteral("%1 %2").arg(QString::fromUtf8(prefix)).arg(i).toUtf8(), 50));
    return g;
}

// Ids start at 1 and follow the order of the names, because the size is read before the item is
// added.
QList<ArtItem> items(const QStringList& names) {
    QList<ArtItem> out;
    for (const QString& n : names)
        out.append({int(out.size()) + 1, n});
    return out;
}

using RulesTest = EnvTest;

TEST_F(RulesTest, FaceFollowsGridTableRegionCurrentSetAndTrack) {
    const QList<DelaiGroupe> table{group("Violins", 3)};
    struct Case {
        const char* name;
        bool grille;
        bool withTable;
        const char* track;
        const char* set;
        bool region;
        const char* current;
        Face face;
    };
    // The cases pin the order of the decisions. The grid comes first whatever else is given. With
    // a table, a region gives the table, a current articulation alone gives noRegion, and the
    // set's name plays no part. Without a table, both the track and the set must be named, and
    // then either a region or a current articulation is enough for noTable.
    const Case cases[] = {
        {"grid wins even without a table", true, false, "Violins", "Strings", false, "", Face::grid},
        {"grid wins over a table", true, true, "Violins", "Strings", true, "Legato", Face::grid},
        {"no table, region shown", false, false, "Violins", "Strings", true, "", Face::noTable},
        {"no table, current articulation", false, false, "Violins", "Strings", false, "Legato",
         Face::noTable},
        {"no table, neither region nor current", false, false, "Violins", "Strings", false, "",
         Face::nothing},
        {"no table, empty track", false, false, "", "Strings", true, "Legato", Face::nothing},
        {"no table, no set", false, false, "Violins", "", true, "Legato", Face::nothing},
        {"table, region shown", false, true, "Violins", "", true, "", Face::table},
        {"table, no region, current", false, true, "Violins", "", false, "Legato", Face::noRegion},
        {"table, no region, no current", false, true, "Violins", "Strings", false, "", Face::nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty list of groups is how the rule learns that the track has no table.
        EXPECT_EQ(face(c.grille, c.withTable ? table : QList<DelaiGroupe>{}, QString::fromUtf8(c.track),
                       QString::fromUtf8(c.set), c.region, QString::fromUtf8(c.current)),
                  c.face);
    }
}

TEST_F(RulesTest, ListCountsHeaderLinesAndShowsAtMostFiveRows) {
    struct Case {
        const char* name;
        QList<DelaiGroupe> groupes;
        int rows;
        double height;
        bool indicators;
        double padding;
        bool headers;
    };
    // A row is 23 high and at most five count towards the height, so 5 × 23 = 115 is the ceiling.
    // Headers appear from two groups on and count as rows: two groups of two give 2 + 2 + 2 = 6
    // rows, which already scrolls, while two groups of one give 4 rows and 4 × 23 = 92. Indicators
    // and the padding of 10 come only above five rows.
    const Case cases[] = {
        {"nothing", {}, 0, 0, false, 0, false},
        {"one row", {group("A", 1)}, 1, 23, false, 0, false},
        {"five rows in one group", {group("A", 5)}, 5, 115, false, 0, false},
        {"six rows in one group", {group("A", 6)}, 6, 115, true, 10, false},
        {"two groups of two", {group("A", 2), group("B", 2)}, 6, 115, true, 10, true},
        {"two groups of one", {group("A", 1), group("B", 1)}, 4, 92, false, 0, true},
        {"hundreds", {group("A", 300)}, 300, 115, true, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListLayout l = listLayout(c.groupes);
        EXPECT_EQ(l.rows, c.rows);
        EXPECT_DOUBLE_EQ(l.height, c.height);
        EXPECT_EQ(l.indicators, c.indicators);
        EXPECT_DOUBLE_EQ(l.trailingPadding, c.padding);
        EXPECT_EQ(l.groupHeaders, c.headers);
    }
}

TEST_F(RulesTest, CurrentRowIsFoldedAndScrollGoesToTheFirstMatch) {
    // The helper gives an empty group here; its rows are set by hand so that both groups hold the
    // same name in different case.
    DelaiGroupe a = group("Violins", 0);
    a.articulations = {row("Legato", 10), row("Staccato", 20)};
    DelaiGroupe b = group("Violas", 0);
    b.articulations = {row("Pizz", 30), row("STACCATO", 40)};
    const QList<DelaiGroupe> table{a, b};

    // Matching ignores case and accents. An empty current articulation matches nothing, not even a
    // row whose own name is empty, so a blank row can't be highlighted by accident.
    EXPECT_TRUE(isCurrent(QStringLiteral("Détaché"), QStringLiteral("detache")));
    EXPECT_FALSE(isCurrent(QStringLiteral("Legato"), QString()));
    EXPECT_FALSE(isCurrent(QString(), QString()));

    struct Case {
        const char* current;
        std::optional<QString> target;
    };
    // The target is the instrument and the row's name joined by a bar, in the table's spelling
    // rather than the searched one. "staccato" fits a row in both groups and must give the
    // violins' one, which comes first; an absent or empty name gives no target.
    const Case cases[] = {
        {"staccato", QStringLiteral("Violins|Staccato")},
        {"PIZZ", QStringLiteral("Violas|Pizz")},
        {"Tremolo", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(scrollTarget(table, QString::fromUtf8(c.current)), c.target);
    }
}

TEST_F(RulesTest, SectionsKeepTheFamilyOrderAndTheOpenRule) {
    // The names are out of family order on purpose, to tell the order of the families apart from
    // the order of the set. "Staccato Trill" must land in Effects although it also contains the
    // name of a short articulation.
    const QList<ArtItem> set =
        items({QStringLiteral("Staccato Trill"), QStringLiteral("Sustain"), QStringLiteral("Marcato Short"),
               QStringLiteral("Legato"), QStringLiteral("Spiccato")});
    const QList<Section> shown = sections(set, QStringLiteral("spiccato"));
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].famille, QStringLiteral("Longs"));
    // Inside a family the items keep the order of the set: Sustain comes before Legato because it
    // does so in the list above.
    EXPECT_EQ(shown[0].items, (QList<ArtItem>{set[1], set[3]}));
    EXPECT_EQ(shown[1].famille, QStringLiteral("Shorts"));
    EXPECT_EQ(shown[1].items, (QList<ArtItem>{set[2], set[4]}));
    EXPECT_EQ(shown[2].famille, QStringLiteral("Effects"));
    EXPECT_EQ(shown[2].items, QList<ArtItem>{set[0]});

    struct Case {
        const char* name;
        const char* current;
        QSet<QString> ouvertes;
        QSet<QString> fermees;
        QList<bool> open; // Longs, Shorts, Effects
    };
    const QString shorts = QStringLiteral("Shorts");
    const QString longs = QStringLiteral("Longs");
    // A section is open when the user opened it or when it holds the current articulation, unless
    // the user closed it, which beats both. In the third case Sustain opens Longs while the user's
    // choice keeps Shorts open, so two sections are open at once.
    const Case cases[] = {
        {"nothing current: all closed", "", {}, {}, {false, false, false}},
        {"the current's section opens by itself", "Spiccato", {}, {}, {false, true, false}},
        {"opened by the user stays open", "Sustain", {shorts}, {}, {true, true, false}},
        {"closed by the user stays closed while current", "Spiccato", {}, {shorts}, {false, false, false}},
        {"closed wins over opened", "", {longs}, {longs}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Section> s = sections(set, QString::fromUtf8(c.current), c.ouvertes, c.fermees);
        QList<bool> open;
        for (const Section& section : s)
            open << section.open;
        EXPECT_EQ(open, c.open);
    }

    // A family without items makes no section: these two names share one family, so one section
    // comes back, and an empty set gives none even with a current articulation.
    EXPECT_EQ(sections(items({QStringLiteral("Pizzicato"), QStringLiteral("Staccato")}), {}).size(), 1);
    EXPECT_TRUE(sections({}, QStringLiteral("Legato")).isEmpty());
}

TEST_F(RulesTest, SectionToggleMovesTheFamilyBetweenTheSets) {
    QSet<QString> ouvertes, fermees;
    const QString f = QStringLiteral("Shorts");
    // The flag tells whether the section is shown open at the time of the click, which the two
    // sets alone can't tell. Open moves the family to the closed set, closed moves it back, and
    // each move takes it out of the other set, so a family is never left in both.
    toggleSection(f, true, ouvertes, fermees); // open by the current articulation: the user closes it
    EXPECT_EQ(fermees, QSet<QString>{f});
    EXPECT_TRUE(ouvertes.isEmpty());
    toggleSection(f, false, ouvertes, fermees);
    EXPECT_EQ(ouvertes, QSet<QString>{f});
    EXPECT_TRUE(fermees.isEmpty());
}

TEST_F(RulesTest, ContextDelayUsesTheExactRowElseASubstituteOfTheFamily) {
    DelaiGroupe g = group("Violins", 0);
    // Spiccato carries the values 30 and 50 besides its plain 40, so the result can be seen to
    // follow CC1; Legato has only its plain delay.
    g.articulations = {row("Legato", 80), row("Spiccato", 40, 30, 50)};
    const QList<DelaiGroupe> table{g};
    struct Case {
        const char* name;
        const char* articulation;
        std::optional<int> cc1;
        std::optional<qint64> ms;
    };
    // CC1 at 87 is halfway between 64 and 110, since (87 − 64) / (110 − 64) = 0.5, and gives 30 +
    // 0.5 × 20 = 40. At 127 the result stays at 50 instead of running past the upper value.
    // Staccatissimo has no row, so it borrows the 40 of Spiccato, the short one, and not Legato's
    // 80.
    const Case cases[] = {
        {"exact row", "Legato", std::nullopt, 80},
        {"measured row, CC1 midway", "Spiccato", 87, 40},
        {"measured row, no CC1: the mean", "Spiccato", std::nullopt, 40},
        {"measured row, CC1 high", "Spiccato", 127, 50},
        {"short substitute", "Staccatissimo", std::nullopt, 40},
        {"no table", "Legato", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is left out by the case's name, so renaming that case would hand it the table
        // and Legato would be found. The QByteArray makes this a comparison of text and not of
        // pointers.
        const QList<DelaiGroupe> groupes = QByteArray(c.name) == "no table" ? QList<DelaiGroupe>{} : table;
        EXPECT_EQ(contextDelay(QString::fromUtf8(c.articulation), groupes, c.cc1), c.ms);
    }
}

TEST_F(RulesTest, LightColourCountAndTooltipPerStatus) {
    const QColor amber = QColor::fromRgbF(0.78f, 0.62f, 0.16f);
    struct Case {
        const char* name;
        EtatArticulations etat;
        QColor colour;
        const char* count;
        const char* tooltip;
    };
    // The count is what has a delay over the total, shown for the partial status only: 12 with
    // three missing reads 9/12. The unknown status shares the amber of the partial one and differs
    // by its tooltip and its empty count.
    const Case cases[] = {
        {"complete", EtatArticulations::complet(12), Color::tbrGreen(), "",
         "Delays found for every articulation"},
        {"partial, three missing", EtatArticulations::partiel({"A", "B", "C"}, 12), amber, "9/12",
         "Some articulations have no delay: click for details"},
        {"partial, one missing", EtatArticulations::partiel({"A"}, 12), amber, "11/12",
         "Some articulations have no delay: click for details"},
        {"no set", EtatArticulations::aucunJeu(), Color::tbrMuted(), "", "No articulation set on this track"},
        {"unknown", EtatArticulations::inconnu(), amber, "",
         "Instrument not recognised or not measured: click for details"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Light l = light(c.etat);
        // Comparing rgb() reduces both colours to 8 bits a channel, so tiny differences from the
        // floating-point components don't matter.
        EXPECT_EQ(l.colour.rgb(), c.colour.rgb());
        EXPECT_EQ(l.count, QString::fromUtf8(c.count));
        EXPECT_EQ(l.tooltip, QString::fromUtf8(c.tooltip));
    }
}

TEST_F(RulesTest, DureeMesureRoundsTheEstimate) {
    // The estimate never goes below one minute, even for zero or a negative count, and it isn't
    // proportional: 20 gives 3 minutes but 100 gives 9, not 15.
    const std::pair<int, int> cases[] = {{0, 1},  {1, 1},  {2, 1},   {13, 2},
                                         {20, 3}, {60, 6}, {100, 9}, {-5, 1}};
    for (const auto& [n, minutes] : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(dureeMesure(n), minutes);
    }
}

TEST_F(RulesTest, PopoverRowsPerStatus) {
    {
        SCOPED_TRACE("complete with two ignored");
        // The lead counts the articulations left once the ignored ones are taken off, 10 − 2 = 8.
        // The ignored names come out in alphabetical order, whatever order they were given in.
        const Popover p =
            popover(EtatArticulations::complet(10), {QStringLiteral("Trill"), QStringLiteral("FX")},
                    QStringLiteral("Violins"), QStringLiteral("Strings"), 10, false);
        EXPECT_EQ(p.title, QStringLiteral("Delays ready"));
        EXPECT_TRUE(p.lead.startsWith(QStringLiteral("Every articulation of this track (8) has a delay.")));
        EXPECT_EQ(p.ignoredLine, QStringLiteral("Ignored (no delay, name only): FX · Trill"));
        EXPECT_EQ(p.ignored, (QStringList{QStringLiteral("FX"), QStringLiteral("Trill")}));
        EXPECT_FALSE(p.measureButtons);
        EXPECT_FALSE(p.chooseButton);
    }
    {
        SCOPED_TRACE("complete without ignored");
        const Popover p = popover(EtatArticulations::complet(10), {}, {}, {}, 10, false);
        EXPECT_TRUE(p.ignoredLine.isEmpty());
        EXPECT_TRUE(p.lead.contains(QStringLiteral("(10)")));
    }
    {
        SCOPED_TRACE("partial, three of twelve");
        const Popover p =
            popover(EtatArticulations::partiel({"Trill", "Rip", "Fall"}, 12), {}, {}, {}, 12, false);
        EXPECT_EQ(p.title, QStringLiteral("Some delays are missing"));
        EXPECT_EQ(p.lead, QStringLiteral("3 of 12 articulations have no delay yet:"));
        // Missing names keep the order of the status, unlike the ignored ones, which are sorted.
        EXPECT_EQ(p.missingNames, QStringLiteral("Trill · Rip · Fall"));
        EXPECT_EQ(p.ignoreButton, QStringLiteral("Ignore these 3 articulations"));
        EXPECT_TRUE(p.measureButtons);
        EXPECT_TRUE(p.measureEnabled);
        EXPECT_EQ(p.measureOne, QStringLiteral("Measure this instrument (about 2 min)"));
    }
    {
        SCOPED_TRACE("partial, one of twelve, measuring");
        // One missing articulation switches both the lead and the button to the singular, and the
        // last argument, a measurement under way, disables measuring.
        const Popover p = popover(EtatArticulations::partiel({"Trill"}, 12), {}, {}, {}, 12, true);
        EXPECT_EQ(p.lead, QStringLiteral("1 of 12 articulations has no delay yet:"));
        EXPECT_EQ(p.ignoreButton, QStringLiteral("Ignore this articulation"));
        EXPECT_FALSE(p.measureEnabled);
    }
    {
        SCOPED_TRACE("unknown");
        // The count given here, 100, feeds the estimate: dureeMesure(100) is 9, hence "about 9
        // min" on the button.
        const Popover p = popover(EtatArticulations::inconnu(), {}, QStringLiteral("Violins"),
                                  QStringLiteral("Strings.plist"), 100, false);
        EXPECT_EQ(p.title, QStringLiteral("Instrument not recognised"));
        EXPECT_EQ(p.trackLine, QStringLiteral("Track: Violins"));
        EXPECT_EQ(p.setLine, QStringLiteral("Articulation set: Strings.plist"));
        EXPECT_TRUE(p.chooseButton);
        EXPECT_EQ(p.measureOne, QStringLiteral("Measure this instrument (about 9 min)"));
    }
    {
        SCOPED_TRACE("no set: no button at all");
        const Popover p = popover(EtatArticulations::aucunJeu(), {}, {}, {}, 0, false);
        EXPECT_EQ(p.title, QStringLiteral("No articulation set"));
        EXPECT_EQ(p.circle.rgb(), Color::tbrMuted().rgb());
        EXPECT_FALSE(p.measureButtons);
        EXPECT_FALSE(p.chooseButton);
        EXPECT_TRUE(p.ignoreButton.isEmpty());
        EXPECT_TRUE(p.ignoredLine.isEmpty());
    }
}

TEST_F(RulesTest, InstrumentChoiceFoldsShowsTwoHundredAndCountsAll) {
    QStringList names;
    // Padding to four digits fixes which names a digit search can find; the accented name added
    // after the loop brings the total to 3001.
    for (int i = 0; i < 3000; ++i)
        names << QStringLiteral("Instrument %1").arg(i, 4, 10, QLatin1Char('0'));
    names << QStringLiteral("Célesta Élégant");

    const InstrumentChoice all = instrumentChoice(names, {});
    EXPECT_EQ(all.shown.size(), maxInstruments);
    EXPECT_EQ(all.shown.first(), names.first());
    // The placeholder counts the whole list, not the rows shown, and so stays the same under each
    // filter below.
    EXPECT_EQ(all.placeholder, QStringLiteral("Search 3001 measured instruments"));

    struct Case {
        const char* filtre;
        QStringList shown;
    };
    // The filter is a folded substring search. "ment 299" finds 2990 to 2999 but not "Instrument
    // 0299", where a zero follows the space.
    const Case cases[] = {
        {"CELESTA elegant", {QStringLiteral("Célesta Élégant")}},
        {"nothing like it", {}},
        {"ment 299",
         {QStringLiteral("Instrument 2990"), QStringLiteral("Instrument 2991"),
          QStringLiteral("Instrument 2992"), QStringLiteral("Instrument 2993"),
          QStringLiteral("Instrument 2994"), QStringLiteral("Instrument 2995"),
          QStringLiteral("Instrument 2996"), QStringLiteral("Instrument 2997"),
          QStringLiteral("Instrument 2998"), QStringLiteral("Instrument 2999")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filtre);
        const InstrumentChoice found = instrumentChoice(names, QString::fromUtf8(c.filtre));
        EXPECT_EQ(found.shown, c.shown);
        EXPECT_EQ(found.placeholder, all.placeholder);
    }
    // This fits the thousand names from 1000 to 1999, so the limit applies to filtered results
    // too.
    EXPECT_EQ(instrumentChoice(names, QStringLiteral("instrument 1")).shown.size(), maxInstruments);
}

TEST_F(RulesTest, OriginSymbolAndWindowWidthRules) {
    EXPECT_EQ(originSymbol(QStringLiteral("Legato"), QStringLiteral("ipad")),
              QStringLiteral("ipad.landscape"));
    EXPECT_EQ(originSymbol(QStringLiteral("Legato"), QStringLiteral("mac")),
              QStringLiteral("desktopcomputer"));
    // A symbol needs both a current articulation and an origin; either one missing gives an empty
    // name.
    EXPECT_TRUE(originSymbol(QStringLiteral("Legato"), QString()).isEmpty());
    EXPECT_TRUE(originSymbol(QString(), QStringLiteral("mac")).isEmpty());
    EXPECT_FALSE(sideBySide(559.5));
    EXPECT_TRUE(sideBySide(560));

    struct Case {
        double width;
        int columns;
    };
    // With cells at least 118 wide and gaps of 5, n columns need 118n + 5(n − 1): 241 for two, 364
    // for three, 979 for eight and 1102 for nine, so 1000 gives eight. One column remains even at
    // width 0.
    const Case cases[] = {{0, 1}, {118, 1}, {240, 1}, {241, 2}, {364, 3}, {1000, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(AdaptiveGrid::columns(c.width, 118, 5), c.columns);
    }
}

} // namespace
} // namespace vl::test
