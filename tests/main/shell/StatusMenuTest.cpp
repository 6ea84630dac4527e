/*
 * These tests check the application's status menu at two levels: as plain data built by
 * StatusMenu::build, and as the Qt menu of a launched program. The data tests flatten the entry
 * tree to one text line per row, so that a whole menu can be compared with a table of expected
 * lines. The live tests read QAction texts, check marks and shortcuts, trigger commands, and then
 * compare the menu with the stored defaults and the engine behind it. The UI language is
 * process-wide state, so a test that compares translated titles calls UiLanguage::choose before it
 * builds or reads anything.
 */
#include "ShellFixture.h"

#include "articulations/Articulations.h"
#include "core/Defaults.h"
#include "delays/Delais.h"
#include "shell/StatusMenu.h"
#include "shell/StatusMenuView.h"
#include "texts/UiLanguage.h"

#include <QAction>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>

#include <algorithm>

using namespace vl;

namespace {

// One row as a line: indentation by depth, a kind letter (S section, I item, M submenu, - separator),
// the title, then the command, key, check mark (✓ on, ○ off), code, kept reference, tool tip.
void describe(const QList<MenuEntry>& entries, int depth, QStringList& out) {
    // Rows come out in preorder: a submenu's line, then its children two spaces deeper, then its
    // next sibling. The suffixes have a fixed order, which the rest column of fullMenu must
    // follow. For example, a checked child at depth 1 reads "  I Mac only [choisirSourceArt:] ✓
    // =mac @artSourceItems".
    for (const MenuEntry& e : entries) {
        QString line = QString(depth * 2, QLatin1Char(' '));
        switch (e.kind) {
        case MenuEntry::Kind::section:
            line += QStringLiteral("S ");
            break;
        case MenuEntry::Kind::item:
            line += QStringLiteral("I ");
            break;
        case MenuEntry::Kind::submenu:
            line += QStringLiteral("M ");
            break;
        case MenuEntry::Kind::separator:
            // A separator has no trailing space after its letter. With no title and no other field
            // set, its line is exactly "-", which the tests compare and count.
            line += QStringLiteral("-");
            break;
        }
        line += e.title;
        if (!e.action.isEmpty()) line += QStringLiteral(" [") + e.action + QLatin1Char(']');
        if (!e.key.isEmpty()) line += QStringLiteral(" ⌘") + e.key;
        // The check mark is optional and has three cases: unset adds nothing, true adds ✓ and
        // false adds ○. A plain command can therefore be told from a switch that is off.
        if (e.checked) line += *e.checked ? QStringLiteral(" ✓") : QStringLiteral(" ○");
        if (e.represented.isValid()) line += QStringLiteral(" =") + e.represented.toString();
        if (!e.keptIn.isEmpty()) line += QStringLiteral(" @") + e.keptIn;
        if (e.toApplication) line += QStringLiteral(" →app");
        // The tool tip comes last because it is free text. The expected rows rely on this: their
        // trailing " ?" is completed by appending the tip.
        if (!e.toolTip.isEmpty()) line += QStringLiteral(" ?") + e.toolTip;
        out.append(line);
        describe(e.children, depth + 1, out);
    }
}

// Starts the recursive overload at depth 0 with an empty list, so top-level rows carry no
// indentation.
QStringList describe(const QList<MenuEntry>& entries) {
    QStringList out;
    describe(entries, 0, out);
    return out;
}

// Builds a row of the kind a subsystem adds to the menu. The kind is left at its default, which
// the full table expects to come out as an item ("I "). The title is fixed text, so it stays the
// same in the three languages.
MenuEntry contribution(const QString& title, const QString& action) {
    MenuEntry e;
    e.title = title;
    e.action = action;
    return e;
}

// One row of the full menu, its title in English, French and Spanish and the rest of its line.
struct Row {
    const char* prefix; // indentation and kind letter
    const char* en;
    const char* fr;
    const char* es;
    // Written in the suffix order of describe, with two placeholders that EveryRowInEachLanguage
    // fills in: " LANG=xx" becomes a check mark and the kept code, and a final " ?" receives the
    // tool tip of the current language.
    const char* rest;
};

// Used as a prefix with empty titles and an empty rest, so the assembled line equals what describe
// writes for a separator.
const char* const sep = "-";

// The order counts, because rows are compared index by index. The check marks match the values set
// in state() together with the defaults of MenuState: changing either means changing this table. A
// command is not a unique key here, since mesurerLot stands both under Delays and under Tracks and
// patches.
const Row fullMenu[] = {
    {"S ", "Articulations", "Articulations", "Articulaciones", ""},
    {"I ", "Magic Button: on", "Magic Button : actif", "Magic Button: activo",
     " [basculerMagic] ✓ @magicItem ?"},
    {"I ", "Region review: paused", "Relecture des régions : en pause", "Revisión de regiones: en pausa",
     " [basculerRelecture] ○ @relectureItem ?"},
    {"I ", "Take splitting", "Take splitting", "Take splitting", " [decouper]"},
    {"I ", "Articulation Window", "Fenêtre des articulations", "Ventana de articulaciones",
     " [toggleArticulations]"},
    {"M ", "Articulation source", "Source des articulations", "Origen de las articulaciones", ""},
    {"  I ", "Auto (Mac + iPad)", "Auto (Mac + iPad)", "Auto (Mac + iPad)",
     " [choisirSourceArt:] ○ =auto @artSourceItems"},
    {"  I ", "Mac only", "Mac seulement", "Solo Mac", " [choisirSourceArt:] ✓ =mac @artSourceItems"},
    {"  I ", "iPad only (Ved Ozodevero Remote)", "iPad seulement (Ved Ozodevero Remote)",
     "Solo iPad (Ved Ozodevero Remote)", " [choisirSourceArt:] ○ =ipad @artSourceItems"},
    {sep, "", "", "", ""},
    {"S ", "Delays", "Délais", "Retardos", ""},
    {"I ", "Measure the delays of the track…", "Mesurer les délais de la piste…",
     "Medir los retardos de la pista…", " [mesurerDelais]"},
    {"I ", "Measure several tracks…", "Mesurer plusieurs pistes…", "Medir varias pistas…", " [mesurerLot]"},
    {"I ", "Send my improvement data…", "Envoyer mes données d’amélioration…", "Enviar mis datos de mejora…",
     " [partagerMesures]"},
    {sep, "", "", "", ""},
    {"S ", "Tracks and patches", "Pistes et patches", "Pistas y patches", ""},
    {"I ", "Automatic Rename…", "Renommage automatique…", "Renombrado automático…", " [renommerDansLogic]"},
    {"I ", "Rename the tracks by hand…", "Renommer les pistes à la main…", "Renombrar las pistas a mano…",
     " [renommerPistes]"},
    {"I ", "Capture Sounds…", "Capturer les sons…", "Capturar los sonidos…", " [capturerSons]"},
    {"I ", "Create patches from the project’s tracks…", "Créer des patches à partir des pistes du projet…",
     "Crear patches a partir de las pistas del proyecto…", " [mesurerLot]"},
    {"I ", "Optimise a project…", "Optimiser un projet…", "Optimizar un proyecto…", " [optimiserProjet]"},
    {"I ", "Recent bounces", "Recent bounces", "Recent bounces", " [bounces]"},
    {sep, "", "", "", ""},
    {"S ", "Panel and plugins", "Panneau et plugins", "Panel y plugins", ""},
    {"I ", "Show the Panel in Logic", "Afficher le panneau dans Logic", "Mostrar el panel en Logic",
     " [toggleShown] ✓ @showItem"},
    {"I ", "Edit Shortcuts…", "Modifier les raccourcis…", "Editar los atajos…", " [openEditorAction] ⌘,"},
    {"I ", "Remember the Plug-in Window Spot (active plug-in window)",
     "Mémoriser l'emplacement des plugins (fenêtre de plugin active)",
     "Recordar la posición de los plugins (ventana de plugin activa)", " [rememberSpot]"},
    {"I ", "Place Plug-ins at the Top Left of Logic", "Ranger les plugins en haut à gauche de Logic",
     "Colocar los plugins arriba a la izquierda de Logic", " [forgetSpot]"},
    {"I ", "Show the Plug-in Rack", "Afficher le rack des plugins", "Mostrar el rack de plugins",
     " [toggleRack] ✓ @rackItem"},
    {"I ", "Show the Plug-in Library", "Afficher la bibliothèque de plugins",
     "Mostrar la biblioteca de plugins", " [toggleLibrary] ○ @libraryItem"},
    {"M ", "Column Layout", "Disposition des colonnes", "Disposición de las columnas", ""},
    {"  I ", "Automatic (by screen size)", "Automatique (selon la taille de l’écran)",
     "Automática (según el tamaño de la pantalla)", " [setLayout:] ✓ =auto"},
    {"  I ", "Large screen: library on the right", "Grand écran : bibliothèque à droite",
     "Pantalla grande: biblioteca a la derecha", " [setLayout:] ○ =large"},
    {"  I ", "MacBook: library docked on the left, with a tab",
     "MacBook : bibliothèque collée à gauche, avec onglet",
     "MacBook: biblioteca pegada a la izquierda, con pestaña", " [setLayout:] ○ =compact"},
    {"  I ", "Stealth mode", "Stealth mode", "Stealth mode", " [furtif]"},
    {"I ", "Pin the Rack and Library (visible with every app)",
     "Figer le rack et la bibliothèque (visibles avec toutes les applis)",
     "Fijar el rack y la biblioteca (visibles con todas las apps)", " [togglePinned] ✓ @pinItem"},
    {"I ", "Lock Column Positions", "Verrouiller la position des colonnes",
     "Bloquear la posición de las columnas", " [toggleLayoutLock] ○ @lockItem"},
    {"I ", "Reset Column Positions", "Réinitialiser la position des colonnes",
     "Restablecer la posición de las columnas", " [resetLayout]"},
    {sep, "", "", "", ""},
    {"S ", "Help", "Aide", "Ayuda", ""},
    {"I ", "Help…", "Aide…", "Ayuda…", " [montrerAide]"},
    {"I ", "Check my setup…", "Vérifier ma configuration…", "Comprobar mi configuración…",
     " [montrerAssistant]"},
    {"I ", "Welcome tips…", "Conseils de bienvenue…", "Consejos de bienvenida…", " [montrerBienvenue]"},
    {"I ", "Shortcut ideas…", "Idées de raccourcis…", "Ideas de atajos…", " [montrerIdees]"},
    {"I ", "Support Diagnostic…", "Diagnostic pour le support…", "Diagnóstico para el soporte…",
     " [creerDiagnostic]"},
    {"I ", "Rack not showing? (diagnostic)", "Le rack ne s’affiche pas ? (diagnostic)",
     "¿El rack no aparece? (diagnóstico)", " [showDiagnostic]"},
    {"I ", "About VelmorTarnly", "À propos de VelmorTarnly", "Acerca de VelmorTarnly", " [showAbout]"},
    {sep, "", "", "", ""},
    {"I ", "Open at Login (ready for Logic)", "Ouvrir au démarrage du Mac (prête pour Logic)",
     "Abrir al iniciar sesión (lista para Logic)", " [toggleLoginItem:] ○"},
    {"M ", "Language · Langue · Idioma", "Language · Langue · Idioma", "Language · Langue · Idioma", ""},
    {"  I ", "English", "English", "English", " [switchLanguage:] LANG=en"},
    {"  I ", "Français", "Français", "Français", " [switchLanguage:] LANG=fr"},
    {"  I ", "Español", "Español", "Español", " [switchLanguage:] LANG=es"},
    {sep, "", "", "", ""},
    {"I ", "Quit VelmorTarnly", "Quitter VelmorTarnly", "Salir de VelmorTarnly", " [terminate:] ⌘q →app"},
};

// Supplies fixed inputs for StatusMenu::build, so the data tests need no running program.
class StatusMenuTest : public ShellTest {
protected:
    // Sets only what the expected rows depend on explicitly: "mac" puts the ✓ on "Mac only",
    // autoRecord gives "Magic Button: on", and autoMode being false gives "Region review: paused".
    // The remaining fields keep their defaults, among them the automatic column layout.
    static MenuState state(const QString& language) {
        MenuState s;
        s.language = language;
        s.artSource = QStringLiteral("mac");
        s.autoRecord = true;
        s.autoMode = false;
        return s;
    }
    // One row for each of the three places where the menu takes in entries from elsewhere. Two
    // land at the top level and furtif lands inside the Column Layout submenu, which is why its
    // line in the table is indented.
    static MenuContributions contributions() {
        MenuContributions c;
        c.decoupage = {contribution(QStringLiteral("Take splitting"), QStringLiteral("decouper"))};
        c.bounces = {contribution(QStringLiteral("Recent bounces"), QStringLiteral("bounces"))};
        c.furtif = {contribution(QStringLiteral("Stealth mode"), QStringLiteral("furtif"))};
        return c;
    }
    // The predicate accepts any command, so no row is dropped for want of one.
    // RowsOfSubsystemsThatAreNotThereAreLeftOutWithTheirSections covers the opposite case.
    static QList<MenuEntry> everything(const MenuState& s) {
        return StatusMenu::build(
            s, [](const QString&) { return true; }, contributions());
    }
};

} // namespace

TEST_F(StatusMenuTest, EveryRowInEachLanguage) {
    const struct {
        const char* code;
        // Selects the title column of Row: 0 for English, 1 for French, 2 for Spanish.
        int index;
    } languages[] = {{"en", 0}, {"fr", 1}, {"es", 2}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.code);
        const QString code = QString::fromLatin1(language.code);
        // Must come before both the build and the expected list, because aideMagic() and
        // aideRelecture() take no language and answer in the current one. The same code also goes
        // into the state, where it decides which language row is checked.
        UiLanguage::choose(code);
        QStringList expected;
        for (const Row& row : fullMenu) {
            const char* title = language.index == 0 ? row.en : language.index == 1 ? row.fr : row.es;
            QString rest = QString::fromUtf8(row.rest);
            const qsizetype lang = rest.indexOf(QStringLiteral(" LANG="));
            // " LANG=" is six characters long, so mid(lang + 6) leaves just the code. With French
            // chosen, " [switchLanguage:] LANG=fr" turns into " [switchLanguage:] ✓ =fr", while
            // the English row gets " ○ =en".
            if (lang >= 0) {
                const QString itemCode = rest.mid(lang + 6);
                rest = rest.left(lang) + (itemCode == code ? QStringLiteral(" ✓") : QStringLiteral(" ○")) +
                       QStringLiteral(" =") + itemCode;
            }
            // Just two rows end in " ?". The Magic Button title starts with "Magic" in the three
            // languages and the region review title in none of them, so the prefix is enough to
            // pick the right tip.
            if (rest.endsWith(QStringLiteral(" ?")))
                rest += QString::fromUtf8(title).startsWith(QStringLiteral("Magic"))
                            ? StatusMenu::aideMagic()
                            : StatusMenu::aideRelecture();
            expected.append(QString::fromUtf8(row.prefix) + QString::fromUtf8(title) + rest);
        }
        const QStringList actual = describe(everything(state(code)));
        // Stops the test on a size mismatch, since the loop below uses one index for both lists.
        // The whole menu is printed, because a single missing row would shift the ones after it.
        ASSERT_EQ(actual.size(), expected.size()) << actual.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < actual.size(); ++i)
            EXPECT_EQ(actual[i], expected[i]) << "row " << i;
        // count() matches whole lines, so a hyphen inside a title such as "Plug-in" does not add
        // to the six.
        EXPECT_EQ(actual.count(QStringLiteral("-")), 6);
    }
}

// Each menu path a help page marks ("Section › Item › …" in an element of class "menu") names a
// section of the menu in the page's language, then rows and submenus inside it.
TEST_F(StatusMenuTest, EveryMenuPathOfTheHelpPagesIsInTheMenuOfItsLanguage) {
    // The back-reference \1 makes the closing tag the same element as the opening one, and the
    // lazy group stops at the first such tag. The dot also matches line breaks, so a path wrapped
    // over two lines in the page is still found.
    const QRegularExpression marked(QStringLiteral("<(\\w+) class=\"menu\">(.*?)</\\1>"),
                                    QRegularExpression::DotMatchesEverythingOption);
    for (const char* code : {"en", "fr", "es"}) {
        SCOPED_TRACE(code);
        const QString language = QString::fromLatin1(code);
        UiLanguage::choose(language);
        // Section title → the rows under it.
        QMap<QString, QList<MenuEntry>> sections;
        // Holds the section being read and is emptied by a separator. Rows that follow a separator
        // without a heading of their own, such as the language submenu and Quit, therefore belong
        // to no section and cannot be the target of a marked path.
        QString current;
        for (const MenuEntry& e : everything(state(language))) {
            if (e.kind == MenuEntry::Kind::section)
                current = e.title;
            else if (e.kind == MenuEntry::Kind::separator)
                current.clear();
            else if (!current.isEmpty())
                sections[current].append(e);
        }
        QFile file(QStringLiteral(":/Aide/tarnly-%1.html").arg(language));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll());
        int paths = 0;
        // Counts the paths in the loop header, while next() in the body moves the iterator on.
        // simplified() turns line breaks and runs of spaces into single spaces, so that the split
        // on " › " works on wrapped text too.
        for (auto match = marked.globalMatch(page); match.hasNext(); ++paths) {
            const QString path = match.next().captured(2).simplified();
            SCOPED_TRACE(path.toStdString());
            const QStringList steps = path.split(QStringLiteral(" › "));
            // A section enters the map with its first row, so a heading that has no rows counts as
            // missing here.
            ASSERT_TRUE(sections.contains(steps.front())) << "no such section";
            QList<MenuEntry> rows = sections.value(steps.front());
            // Step 0 was the section, so the walk starts at 1 and goes one level down per step.
            // "Panel and plugins › Column Layout › Stealth mode" looks for Column Layout among the
            // section's rows, then for Stealth mode among its children.
            for (qsizetype i = 1; i < steps.size(); ++i) {
                const auto row = std::find_if(rows.begin(), rows.end(),
                                              [&](const MenuEntry& e) { return e.title == steps[i]; });
                ASSERT_NE(row, rows.end()) << "no row " << steps[i].toStdString();
                // row points into rows, so the children are copied out before rows is replaced. A
                // plain item leaves an empty list, and one more step after it then fails as "no
                // row".
                const QList<MenuEntry> children = row->children;
                rows = children;
            }
        }
        // Without this floor, a page whose markup no longer fits the pattern would give no matches
        // and pass without a single path having been checked.
        EXPECT_GE(paths, 3) << "the page marks its menu paths";
    }
}

// Spells out the tool tip text, which EveryRowInEachLanguage takes from the function itself and so
// cannot verify. The paused title of the region review is missing from these cases because the
// full table holds it.
TEST_F(StatusMenuTest, TheSwitchesTellTheirStateInTheUILanguage) {
    const struct {
        const char* code;
        const char* magicOn;
        const char* magicOff;
        const char* reviewOn;
        const char* tip;
    } cases[] = {
        {"en", "Magic Button: on", "Magic Button: paused", "Region review: on",
         "After each take, Tarnly applies the delay of the articulation and names the region."},
        {"fr", "Magic Button : actif", "Magic Button : en pause", "Relecture des régions : active",
         "Après chaque prise, Tarnly applique le délai de l’articulation et nomme la région."},
        {"es", "Magic Button: activo", "Magic Button: en pausa", "Revisión de regiones: activa",
         "Tras cada toma, Tarnly aplica el retardo de la articulación y nombra la región."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        UiLanguage::choose(QString::fromLatin1(c.code));
        EXPECT_EQ(StatusMenu::magicTitle(true), QString::fromUtf8(c.magicOn));
        EXPECT_EQ(StatusMenu::magicTitle(false), QString::fromUtf8(c.magicOff));
        EXPECT_EQ(StatusMenu::rereadTitle(true), QString::fromUtf8(c.reviewOn));
        EXPECT_EQ(StatusMenu::aideMagic(), QString::fromUtf8(c.tip));
    }
}

TEST_F(StatusMenuTest, AnotherLanguageCodeGivesEnglishTitlesAndMarksNoLanguage) {
    // A code outside the three translations. The titles fall back to English, yet the English row
    // must stay unchecked, because its mark follows the code in the state and not the language of
    // the titles.
    UiLanguage::choose(QStringLiteral("de"));
    MenuState s = state(QStringLiteral("de"));
    // Matches none of auto, large and compact, so the layout submenu must show no ✓ rather than
    // fall back to one of its choices.
    s.layoutMode = QStringLiteral("wide");
    const QStringList rows = describe(everything(s));
    EXPECT_TRUE(rows.contains(QStringLiteral("I Shortcut ideas… [montrerIdees]")));
    EXPECT_TRUE(rows.contains(QStringLiteral("I Rack not showing? (diagnostic) [showDiagnostic]")));
    for (const char* code : {"en", "fr", "es"})
        EXPECT_TRUE(rows.contains(QStringLiteral("  I ") +
                                  (QLatin1String(code) == QLatin1String("en")   ? QStringLiteral("English")
                                   : QLatin1String(code) == QLatin1String("fr") ? QStringLiteral("Français")
                                                                                : QStringLiteral("Español")) +
                                  QStringLiteral(" [switchLanguage:] ○ =") + QLatin1String(code)));
    for (const QString& row : rows)
        if (row.contains(QStringLiteral("[setLayout:]"))) {
            // The mark and the kept value are adjacent in the line, so " ○ =" shows that the row
            // is a switch that is off and not a row without a mark.
            EXPECT_TRUE(row.contains(QStringLiteral(" ○ ="))) << row.toStdString();
        }
}

TEST_F(StatusMenuTest, RowsOfSubsystemsThatAreNotThereAreLeftOutWithTheirSections) {
    // Just two commands exist and no contributions are passed. Headings and submenus left without
    // rows must go, and of the six separators one remains, between About and Quit, with no stray
    // one at the top.
    const QStringList rows =
        describe(StatusMenu::build(state(QStringLiteral("en")), [](const QString& action) {
            return action == QLatin1String("showAbout") || action == QLatin1String("terminate:");
        }));
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("S Help"), QStringLiteral("I About VelmorTarnly [showAbout]"),
                           QStringLiteral("-"), QStringLiteral("I Quit VelmorTarnly [terminate:] ⌘q →app")}));
}

// The program as built now: its menu holds exactly the rows whose commands it has, and Qt shows
// them with their check marks and key equivalents.
TEST_F(StatusMenuTest, TheProgramsMenuAsShown) {
    UiLanguage::choose(QStringLiteral("fr"));
    // Stored before launch() so that the menu is built from it: the expected list below has its
    // layout ✓ on "Grand écran" instead of the automatic choice.
    env.defaults().setValue(QStringLiteral("layoutMode"), QStringLiteral("large"));
    env.defaults().setValue(QStringLiteral("loginItemAsked"), true);
    AppDelegate& app = launch();
    for (const QString& action : StatusMenu::actions()) {
        bool listed = false;
        // Searches submenus as well, since some commands appear only there. It is a std::function
        // because the lambda calls itself by name. listed starts at false for each action and
        // stays true once a match is found.
        std::function<void(const QList<MenuEntry>&)> find = [&](const QList<MenuEntry>& entries) {
            for (const MenuEntry& e : entries) {
                listed = listed || e.action == action;
                find(e.children);
            }
        };
        find(app.menuEntries());
        // Equality checks both directions: a row without a command behind it fails, and so does a
        // command that has no row.
        EXPECT_EQ(listed, app.hasCommand(action)) << action.toStdString();
    }

    QStringList shown;
    for (QAction* item : app.statusMenu()->actions()) {
        QString line = item->isSeparator() ? QStringLiteral("-") : item->text();
        // A row that cannot be checked gets no mark, so it stays distinct from a switch that is
        // off. Child rows below are treated more loosely: they show ✓ or nothing.
        if (item->isCheckable()) line += item->isChecked() ? QStringLiteral(" ✓") : QStringLiteral(" ○");
        // toString() gives the portable form, in which Qt writes the Command key of the Mac as
        // Ctrl. The entry's "⌘q" therefore appears as "Ctrl+Q" in the expected list.
        if (!item->shortcut().isEmpty()) line += QLatin1Char(' ') + item->shortcut().toString();
        if (QMenu* sub = item->menu()) {
            QStringList children;
            // A separator inside a submenu has an empty text and shows up as the gap in ", , " in
            // the layout row. The four spaces before "Apparition" belong to the titles; the fifth
            // comes from the join.
            for (QAction* child : sub->actions())
                children.append(child->text() + (child->isChecked() ? QStringLiteral(" ✓") : QString()));
            line += QStringLiteral(" {") + children.join(QStringLiteral(", ")) + QLatin1Char('}');
        }
        shown.append(line);
    }
    // The rows at the contributed places are the program's own here, not those of contributions().
    // No articulation source is stored, so the ✓ stands on Auto, unlike in the table above.
    EXPECT_EQ(
        shown,
        (QStringList{
            QStringLiteral("Articulations"),
            QStringLiteral("Magic Button : actif ✓"),
            QStringLiteral("Relecture des régions : en pause ○"),
            // Filled each time it opens.
            QStringLiteral("Prises à plusieurs articulations {}"),
            QStringLiteral("Fenêtre des articulations"),
            QStringLiteral("Source des articulations {Auto (Mac + iPad) ✓, Mac seulement, iPad seulement "
                           "(Ved Ozodevero Remote)}"),
            QStringLiteral("-"),
            QStringLiteral("Délais"),
            QStringLiteral("Mesurer les délais de la piste…"),
            QStringLiteral("Mesurer plusieurs pistes…"),
            QStringLiteral("Envoyer mes données d’amélioration…"),
            QStringLiteral("-"),
            QStringLiteral("Pistes et patches"),
            QStringLiteral("Renommage automatique…"),
            QStringLiteral("Renommer les pistes à la main…"),
            QStringLiteral("Capturer les sons…"),
            QStringLiteral("Créer des patches à partir des pistes du projet…"),
            QStringLiteral("Optimiser un projet…"),
            // Filled each time it opens.
            QStringLiteral("Derniers bounces {}"),
            QStringLiteral("-"),
            QStringLiteral("Panneau et plugins"),
            QStringLiteral("Afficher le panneau dans Logic ✓"),
            QStringLiteral("Modifier les raccourcis… Ctrl+,"),
            QStringLiteral("Mémoriser l'emplacement des plugins (fenêtre de plugin active)"),
            QStringLiteral("Ranger les plugins en haut à gauche de Logic"),
            QStringLiteral("Afficher le rack des plugins ✓"),
            QStringLiteral("Afficher la bibliothèque de plugins ○"),
            QStringLiteral("Disposition des colonnes {Automatique (selon la taille de l’écran), Grand "
                           "écran : bibliothèque à droite ✓, MacBook : bibliothèque collée à gauche, "
                           "avec onglet, , Masquer automatiquement (mode furtif), "
                           "    Apparition : immédiate,     Apparition : après une courte poussée ✓, "
                           "    Apparition : après une longue poussée,     Montrer un liseré au bord ✓}"),
            QStringLiteral("Figer le rack et la bibliothèque (visibles avec toutes les applis) ✓"),
            QStringLiteral("Verrouiller la position des colonnes ○"),
            QStringLiteral("Réinitialiser la position des colonnes"),
            QStringLiteral("-"),
            QStringLiteral("Aide"),
            QStringLiteral("Aide…"),
            QStringLiteral("Vérifier ma configuration…"),
            QStringLiteral("Conseils de bienvenue…"),
            QStringLiteral("Idées de raccourcis…"),
            QStringLiteral("Diagnostic pour le support…"),
            QStringLiteral("Le rack ne s’affiche pas ? (diagnostic)"),
            QStringLiteral("À propos de VelmorTarnly"),
            QStringLiteral("-"),
            QStringLiteral("Ouvrir au démarrage du Mac (prête pour Logic) ○"),
            QStringLiteral("Language · Langue · Idioma {English, Français ✓, Español}"),
            QStringLiteral("-"),
            QStringLiteral("Quitter VelmorTarnly Ctrl+Q"),
        }));
}

TEST_F(StatusMenuTest, ChoosingTheArticulationSourceStoresItAndMovesTheCheckMark) {
    env.defaults().setValue(QStringLiteral("artSource"), QStringLiteral("mac"));
    AppDelegate& app = launch();
    // Gathered by command, so the test does not depend on where the submenu stands. Menu order
    // makes index 0 auto, 1 mac and 2 ipad.
    QList<QAction*> items;
    for (QAction* item : app.statusMenu()->actions())
        if (QMenu* sub = item->menu())
            for (QAction* child : sub->actions())
                if (StatusMenuView::actionOf(child) == QStringLiteral("choisirSourceArt:"))
                    items.append(child);
    ASSERT_EQ(items.size(), 3);
    // Reads the marks again from the same QAction pointers, so a choice has to update the existing
    // actions: a menu rebuilt with new ones would leave these stale.
    auto checks = [&] {
        QList<bool> marks;
        for (QAction* item : items)
            marks.append(item->isChecked());
        return marks;
    };
    EXPECT_EQ(checks(), (QList<bool>{false, true, false})) << "read back at launch";
    // One trigger must reach three places: the stored default, the listener of the running program
    // and the marks of the three rows. No event loop runs in between, so the update has to be
    // immediate.
    items[2]->trigger();
    EXPECT_EQ(env.defaults().stringValue(QStringLiteral("artSource")), QStringLiteral("ipad"));
    EXPECT_EQ(program->articulations().listener().source(), ArtListener::Source::ipad);
    EXPECT_EQ(checks(), (QList<bool>{false, false, true}));
    items[0]->trigger();
    EXPECT_EQ(env.defaults().stringValue(QStringLiteral("artSource")), QStringLiteral("auto"));
    EXPECT_EQ(checks(), (QList<bool>{true, false, false}));
}

// The two delay switches: the commands toggle the engine and store it; a change made elsewhere
// (the Delays panel) reaches the menu once the event loop runs, in the UI language.
TEST_F(StatusMenuTest, TheDelaySwitchRowsFollowTheEngine) {
    struct Case {
        const char* language;
        const char* magicOff;
        const char* relectureOn;
        const char* magicOn;
    };
    const Case cases[] = {
        {"en", "Magic Button: paused", "Region review: on", "Magic Button: on"},
        {"fr", "Magic Button : en pause", "Relecture des régions : active", "Magic Button : actif"},
        {"es", "Magic Button: en pausa", "Revisión de regiones: activa", "Magic Button: activo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        UiLanguage::choose(QString::fromUtf8(c.language));
        // Both keys are removed because the previous language's pass stored its changes. Each pass
        // thus starts from the built-in values, Magic Button on and region review off.
        env.defaults().remove(QStringLiteral("delaisAutoRecord"));
        env.defaults().remove(QStringLiteral("delaisAutoMode"));
        // Destroys the previous program before create() makes the next one, so two never exist at
        // once. The menu is then built by hand, after the language has been chosen.
        program.reset();
        AppDelegate& app = create();
        app.buildStatusItem();
        QMenu* menu = app.statusMenu();
        ASSERT_NE(menu, nullptr);
        // Index 0 is the Articulations heading, so the two switches are at 1 and 2. The pointers
        // are kept for the rest of the pass, which relies on the rows being updated in place.
        QAction* magic = menu->actions().at(1);
        QAction* relecture = menu->actions().at(2);
        EXPECT_TRUE(magic->isChecked());
        EXPECT_FALSE(relecture->isChecked());

        // A command run through perform() refreshes title, mark and tool tip before it returns,
        // unlike the direct engine change further down.
        ASSERT_TRUE(app.perform(QStringLiteral("basculerMagic")));
        ASSERT_TRUE(app.perform(QStringLiteral("basculerRelecture")));
        EXPECT_EQ(magic->text(), QString::fromUtf8(c.magicOff));
        EXPECT_FALSE(magic->isChecked());
        EXPECT_EQ(magic->toolTip(), StatusMenu::aideMagic());
        EXPECT_EQ(relecture->text(), QString::fromUtf8(c.relectureOn));
        EXPECT_TRUE(relecture->isChecked());
        // The fallback given here is true, so a false result can only come from a stored value and
        // not from a missing key.
        EXPECT_FALSE(env.defaults().boolValue(QStringLiteral("delaisAutoRecord"), true));
        EXPECT_TRUE(env.defaults().boolValue(QStringLiteral("delaisAutoMode")));

        // Changes the engine without going through a menu command. The menu hears of it through
        // the event loop, so the old mark must still be there until processEvents() runs.
        program->delais().setAutoRecord(true);
        EXPECT_FALSE(magic->isChecked()) << "not before the event loop runs";
        QCoreApplication::processEvents();
        EXPECT_EQ(magic->text(), QString::fromUtf8(c.magicOn));
        EXPECT_TRUE(magic->isChecked());
        // After the program has been replaced, the shared accessor must point to the new program's
        // engine and not to the one destroyed by reset().
        EXPECT_EQ(&Delais::current(), &program->delais());
    }
}
