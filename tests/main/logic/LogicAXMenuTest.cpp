/*
 * Checks how LogicAX lists, finds and presses the menu commands of a simulated Logic, and how it
 * tells the language of the menus. Tests name a command by a key such as "file.save"; logic->path
 * turns it into the titles shown at that moment, so one test can run in several languages. A press
 * is checked twice, by its PressResult and by pressed(), the list of keys that took effect in the
 * model. A cannot-complete answer stops all reads for 2 s, so a test that provokes one must
 * advance env.clock() before it can read again.
 */
#include "LogicSimFixture.h"
#include "ax/Attributes.h"

#include <QSet>

namespace vl {
namespace {

using sim::Language;
using sim::LogicBuilder;

class MenuTest : public test::LogicSimTest {
protected:
    // Compares whole paths and returns the first match, or null. The pointer leads into
    // `catalogue`, so it is valid only while that list lives unchanged: pass a named list, not the
    // direct result of walk, and look the node up again after the list is assigned anew.
    static const MenuNode* node(const QList<MenuNode>& catalogue, const QStringList& path) {
        for (const MenuNode& n : catalogue)
            if (n.path == path) return &n;
        return nullptr;
    }
};

// ---- Catalogue -------------------------------------------------------------------------------

class CatalogueInEachLanguage : public MenuTest, public ::testing::WithParamInterface<Language> {};

TEST_P(CatalogueInEachLanguage, ListsEveryCommandInMenuOrder) {
    auto logic = LogicBuilder().language(GetParam()).disabled(QStringLiteral("edit.undo")).build();
    const QList<MenuNode> catalogue = LogicAX::walk(logic->pid());

    // The first menu is the system's, which walk leaves out, so its commands are taken off the
    // model's total. Separators are not commands. Only direct children are counted, which is right
    // as long as that menu has no submenu.
    int systemCommands = 0;
    for (const auto& item : logic->model().menuBar().menus().front()->children)
        systemCommands += item->separator ? 0 : 1;
    EXPECT_EQ(catalogue.size(), logic->model().menuBar().commandCount() - systemCommands);
    ASSERT_FALSE(catalogue.isEmpty());
    // The first and last commands of the menu bar pin both ends of the order.
    EXPECT_EQ(catalogue.first().path, logic->path(QStringLiteral("logic.about")));
    EXPECT_EQ(catalogue.last().path, logic->path(QStringLiteral("help.resetWarnings")));

    const QString systemMenu = logic->path(QStringLiteral("system.about")).first();
    QSet<QString> submenus;
    for (const MenuNode& n : catalogue) {
        SCOPED_TRACE(n.path.join(QStringLiteral(" > ")).toStdString());
        // A path holds at least a menu and a command. Six titles is the deepest that walk goes, as
        // DepthLimit shows.
        EXPECT_GE(n.path.size(), 2);
        EXPECT_LE(n.path.size(), 6);
        EXPECT_NE(n.path.first(), systemMenu);
        for (const QString& t : n.path)
            EXPECT_FALSE(t.isEmpty());
        EXPECT_EQ(LogicAX::title(n.element), n.path.last());
        // The path without its last title names the menu that holds the command: File > Export > X
        // records "File>Export".
        submenus.insert(n.path.mid(0, n.path.size() - 1).join(u'>'));
    }
    // A menu holding commands is never itself a command.
    for (const MenuNode& n : catalogue)
        EXPECT_FALSE(submenus.contains(n.path.join(u'>')));

    const MenuNode* undo = node(catalogue, logic->path(QStringLiteral("edit.undo")));
    ASSERT_TRUE(undo);
    EXPECT_FALSE(undo->enabled);
    EXPECT_EQ(undo->shortcut, QStringLiteral("⌘Z"));
    const MenuNode* recent = node(catalogue, logic->path(QStringLiteral("file.recent.clear")));
    ASSERT_TRUE(recent);
    EXPECT_TRUE(recent->enabled);
    // A command without a key equivalent has an empty shortcut.
    EXPECT_EQ(recent->shortcut, QString());
    // Open Recent only opens a submenu, so it is not listed, while the command inside it is.
    EXPECT_FALSE(node(catalogue, logic->path(QStringLiteral("file.openRecent"))));
}

// Runs the suite once per language. The language code ends the test's name, as in
// Languages/CatalogueInEachLanguage.ListsEveryCommandInMenuOrder/fr, so each name must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Languages, CatalogueInEachLanguage,
                         ::testing::Values(Language::en, Language::fr, Language::es),
                         [](const auto& info) { return sim::languageCode(info.param).toStdString(); });

TEST_F(MenuTest, KeyEquivalentsAsGlyphs) {
    struct Row {
        const char* key; // as the sim's table writes it
        const char* shown;
    };
    // The mask adds 1 for shift, 2 for option and 4 for control, while 8 means that the command
    // key is absent. So ⌃K is 4 + 8 = 12, ⌥← is 2 + 8 = 10, and ⌃⌥⇧⌘Q is 4 + 2 + 1 = 7, with the
    // command key implied.
    const Row rows[] = {
        {"⌘S", "⌘S"},       // mask 0
        {"⇧⌘S", "⇧⌘S"},     // mask 1
        {"K", "K"},         // mask 8: no command key
        {"⌃K", "⌃K"},       // mask 12
        {"⌃⌥⇧⌘Q", "⌃⌥⇧⌘Q"}, // mask 7, glyphs in their fixed order
        {"⌥←", "⌥←"},       // mask 10
    };
    LogicBuilder builder;
    // The shortcut also serves as the item's title, so each row can be found again by its own path
    // under Help > Keys.
    for (const Row& row : rows)
        builder.command({QStringLiteral("Help"), QStringLiteral("Keys"), QString::fromUtf8(row.key)}, {},
                        QString::fromUtf8(row.key));
    auto logic = builder.build();
    const auto catalogue = LogicAX::walk(logic->pid());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const MenuNode* n =
            node(catalogue, {QStringLiteral("Help"), QStringLiteral("Keys"), QString::fromUtf8(row.key)});
        ASSERT_TRUE(n);
        EXPECT_EQ(n->shortcut, QString::fromUtf8(row.shown));
    }
    // A missing mask counts as the command key alone.
    logic->faults().fail(ax::attr::kMenuItemCmdModifiers, ax::Error::noValue);
    // The menus must be walked again: the first catalogue keeps the shortcuts read before the
    // fault was set.
    const QList<MenuNode> unmasked = LogicAX::walk(logic->pid());
    const MenuNode* save = node(unmasked, logic->path(QStringLiteral("file.saveAs")));
    ASSERT_TRUE(save);
    EXPECT_EQ(save->shortcut, QStringLiteral("⌘S"));
}

TEST_F(MenuTest, DepthLimit) {
    // The two commands share the path down to D. The first has six titles and is listed; the
    // second has seven and is not.
    auto logic = LogicBuilder()
                     .command({"Track", "A", "B", "C", "D", "Deep"})
                     .command({"Track", "A", "B", "C", "D", "E", "Too deep"})
                     .build();
    const auto catalogue = LogicAX::walk(logic->pid());
    EXPECT_TRUE(node(catalogue, {"Track", "A", "B", "C", "D", "Deep"}));
    for (const MenuNode& n : catalogue)
        EXPECT_FALSE(n.path.contains(QStringLiteral("E")));
    // E is itself at the sixth level, but it holds a submenu, so it must not appear as a command
    // just because the walk stops there.
    EXPECT_FALSE(node(catalogue, {"Track", "A", "B", "C", "D", "E"}));
}

TEST_F(MenuTest, MissingItemsAndSkippedReads) {
    auto logic = LogicBuilder().missing(QStringLiteral("file.export")).build();
    auto catalogue = LogicAX::walk(logic->pid());
    // Hiding a submenu takes the commands inside it out of the catalogue; those elsewhere stay.
    EXPECT_FALSE(node(catalogue, logic->path(QStringLiteral("file.export.track"))));
    EXPECT_TRUE(node(catalogue, logic->path(QStringLiteral("file.share.music"))));

    // A title that could not be read leaves its command out; an unread "AXEnabled" counts as enabled.
    logic->model().setEnabled(QStringLiteral("file.save"), false);
    logic->faults().fail(ax::attr::kEnabled, ax::Error::cannotComplete);
    catalogue = LogicAX::walk(logic->pid());
    // The first cannot-complete answer stops every read for 2 s: the rest of the walk reads nothing.
    EXPECT_LT(catalogue.size(), 5);
    EXPECT_EQ(LogicAX::blocages(), 1);
    // Still within the 2 s, so this walk cannot read even the menu bar.
    EXPECT_TRUE(LogicAX::walk(logic->pid()).isEmpty());

    env.clock().advance(2.0);
    // noValue is an answer, not a block: it starts no back-off, so this walk gets through all the
    // menus.
    logic->faults().fail(ax::attr::kEnabled, ax::Error::noValue);
    catalogue = LogicAX::walk(logic->pid());
    const MenuNode* save = node(catalogue, logic->path(QStringLiteral("file.save")));
    ASSERT_TRUE(save);
    // The model has this command disabled. It is listed as enabled only because its state could
    // not be read.
    EXPECT_TRUE(save->enabled);
}

TEST_F(MenuTest, NoLogicNoCatalogue) {
    EXPECT_TRUE(LogicAX::walk(4242).isEmpty());
    EXPECT_FALSE(LogicAX::menuBar(4242));
    EXPECT_FALSE(LogicAX::find({QStringLiteral("File"), QStringLiteral("Save")}, 4242));
    EXPECT_EQ(LogicAX::langueMenus(4242), QString());
    // press takes no process id and looks for Logic itself, so with none running it answers
    // noLogic rather than notFound.
    EXPECT_EQ(LogicAX::press({QStringLiteral("File"), QStringLiteral("Save")}), PressResult::noLogic);
}

TEST_F(MenuTest, MenuBarUsesTheGivenTimeOut) {
    // The read takes 1.0 s: longer than the 0.25 s given first, shorter than the default used by
    // the second call. The clock therefore moves by 0.25 s only on the first.
    auto logic = LogicBuilder().latency(1.0, ax::attr::kMenuBar).build();
    const double start = env.clock().now();
    EXPECT_FALSE(LogicAX::menuBar(logic->pid(), 0.25f));
    EXPECT_NEAR(env.clock().now() - start, 0.25, 1e-6);
    EXPECT_TRUE(LogicAX::menuBar(logic->pid())); // 1.5 s by default
}

TEST_F(MenuTest, SubmenuOfAnItem) {
    auto logic = LogicBuilder().build();
    const ax::Element file =
        LogicAX::find({QStringLiteral("File"), QStringLiteral("Open Recent")}, logic->pid());
    ASSERT_TRUE(file);
    // The result is the menu element itself, not its items.
    const ax::Element menu = LogicAX::submenu(file);
    ASSERT_TRUE(menu);
    EXPECT_EQ(LogicAX::role(menu), ax::role::kMenu);
    // A plain command has no menu below it and gives an empty element.
    EXPECT_FALSE(
        LogicAX::submenu(LogicAX::find({QStringLiteral("File"), QStringLiteral("Save")}, logic->pid())));
}

// ---- Variants, lookup --------------------------------------------------------------------------

TEST(LogicAXVariants, Table) {
    struct Row {
        const char* title;
        QStringList expected;
    };
    // The first entry is the title itself, tidied: spaces around it go and three full stops become
    // one ellipsis. The second, if any, swaps a known prefix for its opposite and keeps the rest.
    // A title without a known prefix, even an empty one, gives a list of one.
    const Row rows[] = {
        {"Afficher la table de mixage", {"Afficher la table de mixage", "Masquer la table de mixage"}},
        {"Masquer la table de mixage", {"Masquer la table de mixage", "Afficher la table de mixage"}},
        {" Show Mixer... ", {"Show Mixer…", "Hide Mixer…"}},
        {"Hide Inspector", {"Hide Inspector", "Show Inspector"}},
        {"Activer le cycle", {"Activer le cycle", "Désactiver le cycle"}},
        {"Désactiver le cycle", {"Désactiver le cycle", "Activer le cycle"}},
        {"Showcase", {"Showcase", "Hidecase"}}, // a plain prefix
        {"show mixer", {"show mixer"}},         // case-sensitive
        {"Mostrar mezclador", {"Mostrar mezclador"}},
        {"", {""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(LogicAX::variants(QString::fromUtf8(row.title)), row.expected);
    }
}

TEST_F(MenuTest, FindByPath) {
    // With the mixer shown, its menu item reads "Hide Mixer", so the "Show Mixer" row can succeed
    // only through the variant. The added command gives View a submenu whose own title starts with
    // "Show", to check that upper titles get no variants.
    auto logic =
        LogicBuilder().on(QStringLiteral("mixer")).command({"View", "Show Panels", "Inspector"}).build();
    struct Row {
        const char* why;
        QStringList path;
        const char* command; // null: nothing found
    };
    // find follows the path strictly, one title per level from the menu bar down. "Save" alone
    // finds nothing here, whereas press accepts a lone title thanks to its search in the
    // catalogue.
    const Row rows[] = {
        {"exact", {"File", "Save As…"}, "file.saveAs"},
        {"three full stops for the ellipsis, spaces around", {" File ", "Save As... "}, "file.saveAs"},
        {"three levels", {"File", "Export", "Track as Audio File…"}, "file.export.track"},
        {"the last title's variant", {"View", "Show Mixer"}, "view.mixer"},
        {"the title itself", {"View", "Hide Mixer"}, "view.mixer"},
        {"the system menu is searched", {"Apple", "About This Mac"}, "system.about"},
        {"a submenu item itself", {"File", "Export"}, "file.export"},
        {"variants only at the last level", {"View", "Hide Panels", "Inspector"}, nullptr},
        {"letter case differs", {"File", "save"}, nullptr},
        {"one title", {"Save"}, nullptr},
        {"no titles", {}, nullptr},
        {"upper title in another language", {"Fichier", "Save"}, nullptr},
        {"below a command", {"File", "Save", "More"}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const ax::Element found = LogicAX::find(row.path, logic->pid());
        if (!row.command) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        // The expected title is the one shown now, so the row that asks for "Show Mixer" must find
        // an item titled "Hide Mixer".
        EXPECT_EQ(LogicAX::title(found), logic->path(QString::fromUtf8(row.command)).last());
    }
}

// ---- Press -----------------------------------------------------------------------------------

class PressInEachLanguage : public MenuTest, public ::testing::WithParamInterface<Language> {};

TEST_P(PressInEachLanguage, PressesDisabledAndMissing) {
    auto logic = LogicBuilder()
                     .language(GetParam())
                     .disabled(QStringLiteral("edit.undo"))
                     .missing(QStringLiteral("file.saveCopy"))
                     .build();
    // The paths are taken once, before any press, because a command's title can change with the
    // state of the model.
    const QStringList save = logic->path(QStringLiteral("file.save"));
    const QStringList undo = logic->path(QStringLiteral("edit.undo"));
    const QStringList copy = logic->path(QStringLiteral("file.saveCopy"));
    const QStringList openMixer = logic->path(QStringLiteral("window.openMixer"));

    EXPECT_EQ(LogicAX::press(save), PressResult::ok);
    EXPECT_EQ(LogicAX::press(undo), PressResult::disabled);
    // The search by last title that follows a failed path finds no such command either.
    EXPECT_EQ(LogicAX::press(copy), PressResult::notFound);
    EXPECT_EQ(LogicAX::press(openMixer), PressResult::ok);
    // Only the two accepted presses are recorded, in order; the disabled and the missing commands
    // leave no trace.
    EXPECT_EQ(logic->pressed(), (QStringList{"file.save", "window.openMixer"}));
    // The command had its effect in Logic.
    ASSERT_TRUE(logic->model().focusedWindow());
    EXPECT_EQ(logic->model().focusedWindow()->kind, QStringLiteral("mixer"));
}

TEST_P(PressInEachLanguage, ShowPressesHideWhereLogicShowsHide) {
    auto logic = LogicBuilder().language(GetParam()).build();
    // Kept from before the press: path() gives the current title, which turns into the "Hide" form
    // once the inspector is open.
    const QStringList show = logic->path(QStringLiteral("view.inspector"));
    EXPECT_EQ(LogicAX::press(show), PressResult::ok);
    EXPECT_TRUE(logic->model().isOn(QStringLiteral("inspector")));
    EXPECT_NE(logic->path(QStringLiteral("view.inspector")), show);
    // The menu now reads "Hide Inspector"; asking for "Show Inspector" still presses it, where the
    // variant table knows the language.
    const PressResult again = LogicAX::press(show);
    if (GetParam() == Language::es) {
        EXPECT_EQ(again, PressResult::notFound); // "Mostrar"/"Ocultar" are not in the table
        EXPECT_TRUE(logic->model().isOn(QStringLiteral("inspector")));
    } else {
        EXPECT_EQ(again, PressResult::ok);
        // The press acts on the item as it stands and toggles it: asking for "Show" while the
        // inspector is open closes it. A caller that wants it open must check its state first.
        EXPECT_FALSE(logic->model().isOn(QStringLiteral("inspector")));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PressInEachLanguage,
                         ::testing::Values(Language::en, Language::fr, Language::es),
                         [](const auto& info) { return sim::languageCode(info.param).toStdString(); });

TEST_F(MenuTest, CatalogueFallbackFindsTheCommandByItsLastTitle) {
    auto logic = LogicBuilder().language(Language::fr).build();
    struct Row {
        const char* why;
        QStringList path;
        PressResult result;
        const char* pressed;
    };
    // The rows run in order on the same Logic, so a press can change what a later row meets. New
    // rows belong before the last one.
    const Row rows[] = {
        {"one title: the first command of that title in menu order",
         {"Enregistrer"},
         PressResult::ok,
         "file.save"}, // not Enregistrement > Enregistrer
        {"a variant of the last title",
         {"View", "Masquer la table de mixage"},
         PressResult::ok,
         "view.mixer"},
        {"only the last title counts", {"Nowhere", "Nothing", "Couper"}, PressResult::ok, "edit.cut"},
        {"no command of that title", {"File", "Sauver"}, PressResult::notFound, nullptr},
        {"a submenu is not a command", {"Exporter"}, PressResult::notFound, nullptr},
        {"empty path", {}, PressResult::notFound, nullptr},
        // Last: Save As opens Logic's modal sheet, which blocks every menu until it closes.
        {"upper titles in English, last in French",
         {"File", "Enregistrer sous..."},
         PressResult::ok,
         "file.saveAs"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // pressed() grows from row to row, so each row looks only at the entries added after this
        // count.
        const int before = int(logic->pressed().size());
        EXPECT_EQ(LogicAX::press(row.path), row.result);
        const QStringList pressed = logic->pressed().mid(before);
        if (row.pressed) {
            EXPECT_EQ(pressed, QStringList{QString::fromUtf8(row.pressed)});
        } else {
            EXPECT_TRUE(pressed.isEmpty());
        }
    }
}

TEST_F(MenuTest, PressRefusedByLogicIsNotFound) {
    auto logic = LogicBuilder().build();
    // The item is found and enabled; only the press action fails. The caller gets the same result
    // as for a missing command.
    logic->faults().fail(ax::action::kPress, ax::Error::failure);
    EXPECT_EQ(LogicAX::press({QStringLiteral("Edit"), QStringLiteral("Copy")}), PressResult::notFound);
    EXPECT_TRUE(logic->pressed().isEmpty());
}

TEST_F(MenuTest, UnreadEnabledStateCountsAsEnabled) {
    // Logic refuses the press of the greyed-out item; press reports it as not found.
    auto logic = LogicBuilder().disabled(QStringLiteral("edit.copy")).build();
    // With the state unread, press goes on to try the item instead of answering disabled, as it
    // does when the state can be read. noValue is used because cannotComplete would start the
    // back-off and stop the later reads.
    logic->faults().fail(ax::attr::kEnabled, ax::Error::noValue);
    EXPECT_EQ(LogicAX::press({QStringLiteral("Edit"), QStringLiteral("Copy")}), PressResult::notFound);
    EXPECT_TRUE(logic->pressed().isEmpty());
}

TEST_F(MenuTest, PressDuringTheBackOffFindsNothing) {
    auto logic = LogicBuilder().build();
    // One blocked read of the menu bar is enough. Logic is running, so the result is notFound and
    // not noLogic.
    logic->faults().cannotComplete(1, ax::attr::kMenuBar);
    EXPECT_EQ(LogicAX::press({QStringLiteral("Edit"), QStringLiteral("Copy")}), PressResult::notFound);
    // The same call succeeds once the 2 s are over, so a caller may simply try again later.
    env.clock().advance(2.0);
    EXPECT_EQ(LogicAX::press({QStringLiteral("Edit"), QStringLiteral("Copy")}), PressResult::ok);
    EXPECT_EQ(logic->pressed(), QStringList{QStringLiteral("edit.copy")});
}

TEST_F(MenuTest, PressGoesToTheChosenLogic) {
    workspace().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"));
    // This Logic starts first but in the background. The press must go to the second one, so
    // neither launch order nor the other application running decides.
    auto other = LogicBuilder().bundleID(QStringLiteral("com.apple.logic10")).background().build();
    auto mobile = LogicBuilder().bundleID(QStringLiteral("com.apple.mobilelogic")).build();
    EXPECT_EQ(LogicAX::press({QStringLiteral("Edit"), QStringLiteral("Copy")}), PressResult::ok);
    EXPECT_EQ(mobile->pressed(), QStringList{QStringLiteral("edit.copy")});
    EXPECT_TRUE(other->pressed().isEmpty());
}

// ---- Language of the menus -------------------------------------------------------------------

TEST_F(MenuTest, LangueMenus) {
    const QStringList german{"Apple",    "Logic Pro", "Ablage",  "Bearbeiten", "Spur", "Navigieren",
                             "Aufnahme", "Mix",       "Ansicht", "Fenster",    "1",    "Hilfe"};
    // Gives the menus new titles in order and hides those beyond the list, so the number of
    // visible menus equals the number of titles: a list of five leaves five. The titles are
    // captured by copy because the inner lambda outlives the call that made it.
    auto retitle = [](const QStringList& titles) {
        return [titles](sim::LogicModel& m) {
            auto& menus = m.menuBar().menus();
            for (std::size_t i = 0; i < menus.size(); ++i) {
                if (int(i) < titles.size())
                    m.setTitle(menus[i]->command, titles[int(i)]);
                else
                    m.setHidden(menus[i]->command, true);
            }
        };
    };
    struct Row {
        const char* why;
        LogicBuilder builder;
        const char* expected;
    };
    // One known title settles the language, whatever its case: "FICHIER" among three menus gives
    // "fr". With none known, five titled menus or more give "autre", and fewer give an empty
    // string, too little to tell. "Apple" and "Logic Pro" count as well: with "Uno" and "Dos" they
    // make four, and "Tres" makes five. The empty title brings a list of five back to four.
    Row rows[] = {
        {"English", LogicBuilder().language(Language::en), "en"},
        {"French", LogicBuilder().language(Language::fr), "fr"},
        {"Spanish", LogicBuilder().language(Language::es), "es"},
        {"German", LogicBuilder().with(retitle(german)), "autre"},
        {"four titled menus, none known", LogicBuilder().with(retitle({"Apple", "Logic Pro", "Uno", "Dos"})),
         ""},
        {"five titled menus, none known",
         LogicBuilder().with(retitle({"Apple", "Logic Pro", "Uno", "Dos", "Tres"})), "autre"},
        {"an empty title is not counted",
         LogicBuilder().with(retitle({"Apple", "Logic Pro", "Uno", "", "Dos"})), ""},
        {"folded comparison", LogicBuilder().with(retitle({"Apple", "Logic Pro", "FICHIER"})), "fr"},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Each row builds its own Logic and asks by that process id, so the titles set by one row
        // do not reach the next.
        auto logic = row.builder.build();
        EXPECT_EQ(LogicAX::langueMenus(logic->pid()), QString::fromUtf8(row.expected));
    }
}

} // namespace
} // namespace vl
