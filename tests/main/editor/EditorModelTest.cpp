// The shortcut editor's state and actions: the contexts column, the detail column's edits, the
// menu search, the two key recorders and the macro being composed.
#include "../shortcuts/SimFixture.h"

#include "core/Defaults.h"
#include "core/JsonFile.h"
#include "editor/EditorModel.h"
#include "input/Input.h"
#include "logic/KeyLabel.h"
#include "texts/Texts.h"
#include "texts/UiLanguage.h"

#include <QFile>
#include <QJsonDocument>

using namespace vl;
using K = Raccourci::Kind;

namespace {

// Only the path and the shortcut are filled in; the other members of MenuNode keep their defaults.
MenuNode node(const QStringList& path, const QString& shortcut = {}) {
    MenuNode n;
    n.path = path;
    n.shortcut = shortcut;
    return n;
}

// Joins a path with slashes so that a table can state an expected result as plain strings. The
// order of the nodes is kept, because the search checks compare order as well as content.
QStringList titles(const QList<MenuNode>& nodes) {
    QStringList list;
    for (const MenuNode& n : nodes)
        list << n.path.join(u'/');
    return list;
}

// What "raccourcis.json" holds now.
QList<Contexte> onDisk(const Store& store) {
    // Reads the file anew on each call, so a comparison with the store shows what was really
    // written. A file that cannot be opened, or a list that does not parse, gives an empty list;
    // callers that index the result count on the context being there.
    QFile file(store.url());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return Contexte::listFromJson(QJsonDocument::fromJson(file.readAll()).array())
        .value_or(QList<Contexte>{});
}

} // namespace

// Fixture with two contexts in the store: "Pistes" holds one menu item, one key item and one
// cleanup item, in that order, and "Toujours" has neither keywords nor items. Tests act through
// model() and then look at the store, and at the file through onDisk(), to see both sides of an
// edit.
class EditorModelTest : public ShortcutsSimTest {
protected:
    void SetUp() override {
        // The expected texts, such as "Échap" and the catalogue notes, are French, so the language
        // is set here. A test that needs another one chooses it itself afterwards.
        UiLanguage::choose(QStringLiteral("fr"));
        Contexte one(QStringLiteral("Pistes"), QStringLiteral("piste, track"),
                     {Raccourci(QStringLiteral("A"), K::menu, {"Piste", "A…"}),
                      Raccourci(QStringLiteral("B"), K::keys, {}, 11, 0x100000, QStringLiteral("⌘B")),
                      Raccourci(QStringLiteral("C"), K::cleanup)});
        Contexte two(QStringLiteral("Toujours"), QString());
        engine().store().setContexts({one, two});
        // The ids are taken from the local contexts, which works because the store keeps the ids
        // it is given. Tests name contexts and items by these ids, since positions change as items
        // move.
        first = one.id;
        second = two.id;
        ids = {one.items[0].id, one.items[1].id, one.items[2].id};
    }
    Store& store() { return engine().store(); }
    // Built on the first call and then kept for the whole test, so a test can change the language
    // or the store before the model exists. Later calls return the same object with its selection,
    // draft and recorder state.
    EditorModel& model() {
        if (!m_model) m_model = std::make_unique<EditorModel>(store(), engine().live());
        return *m_model;
    }
    // The order of a context's items, read from the store. The argument is a position in the list
    // of contexts, 0 for "Pistes" and 1 for "Toujours" as set up, and it must exist.
    QList<QUuid> itemIds(int context) const {
        QList<QUuid> list;
        for (const Raccourci& item : m_engineStore()->contexts()[context].items)
            list << item.id;
        return list;
    }
    // store() is not const, so the cast lets the const itemIds() reach it; the pointer handed out
    // is const, so nothing can be changed through it.
    const Store* m_engineStore() const { return &const_cast<EditorModelTest*>(this)->store(); }
    void TearDown() override {
        // The model was built on the engine's store, so it goes first and is not left holding a
        // reference while the base class takes its part down.
        m_model.reset();
        ShortcutsSimTest::TearDown();
    }

    QUuid first;
    QUuid second;
    // The items of "Pistes" in their starting order: A (menu), B (keys), C (cleanup). The list
    // does not follow later moves, so it serves as the reference for them.
    QList<QUuid> ids;

private:
    std::unique_ptr<EditorModel> m_model;
};

// ---- Contexts column ----

TEST_F(EditorModelTest, RowTitlesAndSubtitles) {
    // The contexts of the table all get this id. The isDetected column decides whether rowText()
    // receives it as the detected one or receives nothing, and a match is what turns the row
    // green.
    const QUuid detected = QUuid::createUuid();
    // Keywords made only of commas and spaces, like " , ", count as none, so that context is
    // always shown. "toujours affiché" wins over "détecté maintenant" in the subtitle, while green
    // still tells that the context is detected.
    const struct {
        const char* name;
        QString contextName;
        QString keywords;
        bool isDetected;
        QString title;
        QString subtitle;
        bool green;
    } cases[] = {
        {"empty name", "", "x", false, "Sans nom", "selon la zone", false},
        {"default name", "Pistes", "x", true, "Pistes", "détecté maintenant", true},
        {"default name, other case", "pistes", "x", false, "pistes", "selon la zone", false},
        {"always shown, not detected", "Toujours", " , ", false, "Toujours", "toujours affiché", false},
        {"always shown, detected", "Toujours", "", true, "Toujours", "toujours affiché", true},
        {"user's name", "Mes boutons", "a", false, "Mes boutons", "selon la zone", false},
    };
    for (const char* language : {"fr", "en"}) {
        UiLanguage::choose(QString::fromLatin1(language));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.name);
            Contexte context(c.contextName, c.keywords, {}, detected);
            const auto row =
                EditorModel::rowText(context, c.isDetected ? std::optional(detected) : std::nullopt);
            // Only the empty name takes its expected title from the table, through tr(). A context
            // with a name is expected as Store::shown() gives it, which translates the default
            // names.
            EXPECT_EQ(row.title, c.contextName.isEmpty() ? tr(c.title) : Store::shown(c.contextName));
            EXPECT_EQ(row.subtitle, tr(c.subtitle));
            EXPECT_EQ(row.green, c.green);
        }
    }
    // The loop builds its expectations with the same translation functions as the program, so a
    // missing translation could pass there. These literal words pin the English result.
    UiLanguage::choose(QStringLiteral("en"));
    EXPECT_EQ(EditorModel::rowText(Contexte("Pistes", "x"), std::nullopt).title, "Tracks");
    EXPECT_EQ(EditorModel::rowText(Contexte("", "x"), std::nullopt).subtitle, "by zone");
}

TEST_F(EditorModelTest, NewAndDeleteContexts) {
    // A new context is named in the UI language.
    UiLanguage::choose(QStringLiteral("es"));
    // opening() selects the first context when there is one; with the empty store further down it
    // leaves the selection empty.
    model().opening();
    EXPECT_EQ(model().selected(), first);
    EXPECT_TRUE(model().canDelete());
    model().newContext();
    model().newContext();
    ASSERT_EQ(store().contexts().size(), 4);
    // Both the name and the starting keyword of a new context are in the language chosen above.
    // New contexts go to the end, at positions 2 and 3 after the two of the fixture.
    EXPECT_EQ(store().contexts()[2].name, "Nuevo contexto");
    EXPECT_EQ(store().contexts()[3].motsCles, "palabra clave");
    EXPECT_NE(store().contexts()[2].id, store().contexts()[3].id);
    EXPECT_EQ(model().selected(), store().contexts()[3].id);
    EXPECT_EQ(onDisk(store()), store().contexts());

    // Deleting selects the first remaining context, not the neighbour.
    model().deleteContext();
    EXPECT_EQ(model().selected(), first);
    // Three contexts are left here: first, second and one new. Deleting second moves the selection
    // to first, so the next call deletes first, and the new one remains. The last context cannot
    // be deleted.
    model().setSelected(second);
    model().deleteContext();
    model().deleteContext();
    ASSERT_EQ(store().contexts().size(), 1);
    EXPECT_FALSE(model().canDelete());
    EXPECT_EQ(onDisk(store()), store().contexts());

    // A selection that names no context: nothing shown, nothing deleted.
    model().setSelected(QUuid::createUuid());
    EXPECT_FALSE(model().shownContext());
    store().setContexts({});
    model().setSelected(std::nullopt);
    model().opening();
    EXPECT_FALSE(model().selected());
    EXPECT_FALSE(model().canDelete());
    // Creating works from an empty store too, and selects what it created.
    model().newContext();
    EXPECT_EQ(model().selected(), store().contexts().first().id);
}

// Three situations in turn: Logic not running, Logic running without the accessibility permission,
// and a successful read. The first two give an empty catalogue with different notes, and the
// success must clear the note left by the failure.
TEST_F(EditorModelTest, TheCatalogueNotesSayWhyItIsEmpty) {
    model().loadCatalog();
    EXPECT_TRUE(model().catalog().isEmpty());
    EXPECT_EQ(model().catalogNote(),
              "Ouvrez Logic (avec un projet) pour lister ses commandes, puis cliquez sur "
              "« Relire les menus de Logic ».");
    auto l = logic();
    ax::setProcessTrusted(false);
    model().loadCatalog();
    EXPECT_TRUE(model().catalog().isEmpty());
    EXPECT_EQ(model().catalogNote(),
              "Impossible de lire les menus de Logic : vérifie l'autorisation d'accessibilité.");
    // The permission belongs to the process, not to the model, so it is given back before the read
    // that has to succeed.
    ax::setProcessTrusted(true);
    model().loadCatalog();
    EXPECT_GT(model().catalog().size(), 100);
    EXPECT_EQ(model().catalogNote(), "");
}

// ---- Detail column ----

// Each keystroke reaches the store as typed; the file follows after the typing pause.
TEST_F(EditorModelTest, BindingsTakeEveryKeystrokeAsTypedAndWriteAfterThePause) {
    model().setName(first, QStringLiteral("Pis"));
    EXPECT_EQ(store().contexts()[0].name, "Pis");
    // A typed edit is in the store at once but still pending for the file. flush() writes it
    // without waiting for the pause, so the pending check has to come first.
    EXPECT_TRUE(store().pending());
    store().flush();
    EXPECT_EQ(onDisk(store())[0].name, "Pis");
    // An empty name is kept as it is. Putting a default in its place would fight with a user who
    // clears the field to type another name.
    model().setName(first, QString());
    EXPECT_EQ(model().name(first), "");
    // Stray spaces and commas are stored unchanged. Tidying them on each keystroke would remove
    // the comma or space just typed before the next word.
    model().setKeywords(first, QStringLiteral(" a ,, b,"));
    EXPECT_TRUE(store().pending());
    store().flush();
    EXPECT_EQ(onDisk(store())[0].motsCles, " a ,, b,");
    model().setLabel(first, ids[1], QStringLiteral("  Bé "));
    EXPECT_TRUE(store().pending());
    store().flush();
    EXPECT_EQ(onDisk(store())[0].items[1].label, "  Bé ");
    EXPECT_EQ(model().label(first, ids[1]), "  Bé ");

    // Something deleted meanwhile: nothing written, empty getters.
    const QList<Contexte> before = store().contexts();
    const QUuid gone = QUuid::createUuid();
    model().setName(gone, "x");
    model().setKeywords(gone, "x");
    model().setLabel(first, gone, "x");
    EXPECT_EQ(store().contexts(), before);
    EXPECT_EQ(model().name(gone), "");
    EXPECT_EQ(model().label(first, gone), "");
}

TEST_F(EditorModelTest, MoveTransferAndRemove) {
    // Moving the first item up or the last one down does nothing: the order does not wrap around.
    model().move(first, ids[0], -1);
    model().move(first, ids[2], +1);
    EXPECT_EQ(itemIds(0), ids);
    // The three items start as A, B, C. Moving A down gives B, A, C, and moving C up then gives B,
    // C, A.
    model().move(first, ids[0], +1);
    EXPECT_EQ(itemIds(0), QList<QUuid>({ids[1], ids[0], ids[2]}));
    model().move(first, ids[2], -1);
    EXPECT_EQ(itemIds(0), QList<QUuid>({ids[1], ids[2], ids[0]}));

    // B is now the first item. The transfer takes it out of the first context and appends it to
    // the second, unchanged and with the same id, which leaves C, A behind.
    const Raccourci moved = store().contexts()[0].items[0];
    model().transfer(first, moved.id, second);
    EXPECT_EQ(itemIds(0), QList<QUuid>({ids[2], ids[0]}));
    ASSERT_EQ(store().contexts()[1].items.size(), 1);
    EXPECT_EQ(store().contexts()[1].items.last(), moved);

    model().remove(first, ids[2]);
    EXPECT_EQ(itemIds(0), QList<QUuid>({ids[0]}));
    // No flush() is needed here: moves, transfers and removals are written at once, unlike typed
    // text.
    EXPECT_EQ(onDisk(store()), store().contexts());

    // One unknown id is enough for nothing to happen. For the transfer it matters most: an item
    // taken out before the target is found would be lost.
    const QList<Contexte> before = store().contexts();
    model().transfer(first, ids[0], QUuid::createUuid());
    model().remove(QUuid::createUuid(), ids[0]);
    model().move(first, QUuid::createUuid(), 1);
    EXPECT_EQ(store().contexts(), before);
}

// ---- Key recorders ----

TEST_F(EditorModelTest, RekeyingAnItem) {
    // 0x10000 is dropped from the modifiers, so 0x120000 | 0x10000 is stored as 0x120000. The
    // label uses the key's name or its character in capitals, or "?" when there is neither. Escape
    // cancels only when no other modifier is held: with 0x100000 it is recorded like any key.
    const struct {
        const char* name;
        KeyDown key;
        bool written;
        std::uint64_t modifiers;
        QString label;
    } cases[] = {
        {"shift command K", {40, 0x120000 | 0x10000, QStringLiteral("k")}, true, 0x120000, "⇧⌘K"},
        {"option space", {49, 0x80000, QStringLiteral(" ")}, true, 0x80000, "⌥Espace"},
        {"command escape", {53, 0x100000, std::nullopt}, true, 0x100000, "⌘Échap"},
        {"caps lock dropped", {0, 0x10000, QStringLiteral("a")}, true, 0, "A"},
        {"no name, no characters", {93, 0, std::nullopt}, true, 0, "?"},
        {"lone escape cancels", {53, 0x10000, std::nullopt}, false, 0x100000, "⌘B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model().startRekey(first, ids[1]);
        EXPECT_EQ(model().rekeyID(), ids[1]);
        // Read again in each round, because a written key stays in the item. The cancelling row
        // finds key code 93 and the label "?" from the row before it, and must leave them.
        const Raccourci before = store().contexts()[0].items[1];
        // The key is taken, and does not travel on to the program, even when it only cancels.
        EXPECT_TRUE(KeyMonitor::deliver(c.key));
        const Raccourci after = store().contexts()[0].items[1];
        EXPECT_FALSE(model().rekeyID());
        EXPECT_FALSE(model().monitoring());
        EXPECT_EQ(after.keyCode, c.written ? c.key.keyCode : before.keyCode);
        EXPECT_EQ(after.modifiers, c.written ? c.modifiers : before.modifiers);
        EXPECT_EQ(after.keyLabel, c.written ? c.label : before.keyLabel);
        // A recorded key is on disk as soon as it arrives, with no typing pause.
        EXPECT_EQ(onDisk(store())[0].items[1], after);
    }
    // Put back for the next check.
    model().startRekey(first, ids[1]);
    KeyMonitor::deliver({11, 0x100000, QStringLiteral("b")});
    EXPECT_EQ(store().contexts()[0].items[1].keyLabel, "⌘B");
}

// The re-key and add recorders share one key monitor, and starting either replaces whichever was
// waiting. With two monitors armed, a single key could change an item and fill the add form as
// well.
TEST_F(EditorModelTest, OneMonitorSlotForBothRecorders) {
    model().startRekey(first, ids[1]);
    model().startRekey(first, ids[0]);
    EXPECT_EQ(KeyMonitor::count(), 1);
    model().startRecording();
    EXPECT_EQ(KeyMonitor::count(), 1);
    EXPECT_FALSE(model().rekeyID());
    EXPECT_TRUE(model().recording());
    KeyMonitor::deliver({40, 0x120000, QStringLiteral("k")});
    EXPECT_FALSE(model().recording());
    EXPECT_EQ(model().recCode(), 40);
    EXPECT_EQ(model().recMods(), 0x120000u);
    EXPECT_EQ(model().recLabel(), "⇧⌘K");
    // The key went to the add recorder alone: the two items armed earlier are untouched, and the
    // menu item still has key code 0.
    EXPECT_EQ(store().contexts()[0].items[1].keyLabel, "⌘B");
    EXPECT_EQ(store().contexts()[0].items[0].keyCode, 0);
    EXPECT_EQ(KeyMonitor::count(), 0);

    // A re-key arms over a waiting add recorder, which falls back to its previous key.
    model().startRecording();
    model().startRekey(first, ids[1]);
    EXPECT_FALSE(model().recording());
    EXPECT_EQ(model().recCode(), 40);
    EXPECT_EQ(KeyMonitor::count(), 1);

    // The item goes while armed: the next key only ends the recording.
    model().remove(first, ids[1]);
    const QList<Contexte> before = store().contexts();
    // The monitor is still armed for an item that is gone. The key is taken and ends the
    // recording, but there is nothing to write it to.
    EXPECT_TRUE(KeyMonitor::deliver({0, 0, QStringLiteral("a")}));
    EXPECT_EQ(store().contexts(), before);
    EXPECT_FALSE(model().monitoring());

    // Closing the window ends a pending recording: later keys reach the program again.
    model().startRecording();
    model().stopRecording();
    EXPECT_FALSE(model().recording());
    EXPECT_FALSE(KeyMonitor::deliver({0, 0, QStringLiteral("a")}));
}

// Unlike the re-key, this recorder takes a lone Escape as the key to add. Nothing stored is at
// stake yet, and a later recording can replace it.
TEST_F(EditorModelTest, TheAddRecorderHasNoCancelKey) {
    model().startRecording();
    KeyMonitor::deliver({53, 0, std::nullopt});
    EXPECT_EQ(model().recCode(), 53);
    EXPECT_EQ(model().recLabel(), "Échap");
    EXPECT_FALSE(model().recording());
}

TEST_F(EditorModelTest, AddingKeysAndKeySteps) {
    model().startRecording();
    KeyMonitor::deliver({40, 0x120000, QStringLiteral("k")});
    // A recorded key alone is not enough: the button also needs a name that is not blank. The name
    // is trimmed when the item is made, so "  Cacher\t" becomes "Cacher".
    EXPECT_FALSE(model().canAddKeys());
    model().setKeyName(QStringLiteral(" \t "));
    EXPECT_FALSE(model().canAddKeys());
    model().setKeyName(QStringLiteral("  Cacher\t"));
    ASSERT_TRUE(model().canAddKeys());
    model().addKeys(second);
    const Raccourci added = store().contexts()[1].items.last();
    EXPECT_EQ(added.label, "Cacher");
    EXPECT_EQ(added.kind, K::keys);
    EXPECT_EQ(added.keyCode, 40);
    EXPECT_EQ(added.modifiers, 0x120000u);
    EXPECT_EQ(added.keyLabel, "⇧⌘K");
    EXPECT_DOUBLE_EQ(added.delay, 0.15);
    EXPECT_EQ(onDisk(store())[1].items.last(), added);
    // A successful add empties the form, both the name and the recorded key, so the same key
    // cannot be added twice by accident.
    EXPECT_EQ(model().keyName(), "");
    EXPECT_FALSE(model().recCode());
    EXPECT_EQ(model().recLabel(), "");

    // A key step takes the key label when no text is typed; the store is not touched.
    const QList<Contexte> before = store().contexts();
    model().startRecording();
    KeyMonitor::deliver({1, 0x100000, QStringLiteral("s")});
    // The name field is empty since the add above, so the step is labelled "⌘S". The recorded key
    // is used up here as well.
    model().addKeysStep();
    ASSERT_EQ(model().draftSteps().size(), 1);
    EXPECT_EQ(model().draftSteps()[0].label, "⌘S");
    EXPECT_EQ(store().contexts(), before);
    EXPECT_FALSE(model().recCode());

    // The context went: nothing added, the form kept.
    model().startRecording();
    KeyMonitor::deliver({1, 0, QStringLiteral("s")});
    model().setKeyName("x");
    model().addKeys(QUuid::createUuid());
    EXPECT_EQ(store().contexts(), before);
    EXPECT_EQ(model().keyName(), "x");
}

// ---- Menu commands ----

TEST_F(EditorModelTest, ResultsHoldEveryWordInCatalogueOrder) {
    // Accents, capitals and a nested path are mixed in on purpose, and the two "Fichier" entries
    // stand apart so that the order of the results can be checked.
    const QList<MenuNode> catalog = {
        node({"Fichier", "Bounce", "Projet ou section…"}),
        node({"Édition", "Quantifier le timing"}),
        node({"Piste", "Masquer les pistes non sélectionnées"}),
        node({"Fichier", "Enregistrer"}),
        node({"Mix", "Égaliseur"}),
    };
    // The search is split at white space, and each word must be found somewhere in the path, in
    // any order and whatever its case or accents. A blank search finds nothing rather than the
    // whole catalogue.
    const struct {
        const char* name;
        QString search;
        QStringList found;
    } cases[] = {
        {"empty", "", {}},
        {"spaces only", "  \t ", {}},
        {"one word", "bounce", {"Fichier/Bounce/Projet ou section…"}},
        {"words in either order", "section  projet", {"Fichier/Bounce/Projet ou section…"}},
        {"other order", "projet section", {"Fichier/Bounce/Projet ou section…"}},
        {"capitals", "QUANTIFIER", {"Édition/Quantifier le timing"}},
        {"no accents", "selectionnees", {"Piste/Masquer les pistes non sélectionnées"}},
        {"accented query", "égaliseur", {"Mix/Égaliseur"}},
        {"a top-level menu's word", "fichier", {"Fichier/Bounce/Projet ou section…", "Fichier/Enregistrer"}},
        {"none", "xylophone", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titles(EditorModel::results(catalog, c.search, QLocale(QLocale::French))), c.found);
    }
    EXPECT_TRUE(EditorModel::results({}, QStringLiteral("bounce")).isEmpty());

    // All 400 commands match, but only the first 150 are kept: "Commande 0" to "Commande 149".
    QList<MenuNode> big;
    for (int i = 0; i < 400; ++i)
        big << node({"Menu", QStringLiteral("Commande %1").arg(i)});
    const auto capped = EditorModel::results(big, QStringLiteral("commande"));
    ASSERT_EQ(capped.size(), EditorModel::maxResults);
    EXPECT_EQ(capped.first().path.last(), "Commande 0");
    EXPECT_EQ(capped.last().path.last(), "Commande 149");
}

TEST_F(EditorModelTest, LabelsAreCleanedOfEllipses) {
    // Only the last title of the path is used. Ellipses, as one character or three dots, go
    // wherever they stand, and the ends are trimmed after that: trimming " Bounce … " first would
    // leave a space behind. Spaces inside the title stay, and an empty path gives an empty label.
    const struct {
        QStringList path;
        QString label;
    } cases[] = {
        {{"File", "Bounce…"}, "Bounce"},
        {{"File", "Bounce..."}, "Bounce"},
        {{"File", " Bounce … "}, "Bounce"},
        {{"A", "Save as…  Copy"}, "Save as  Copy"},
        {{}, ""},
        {{"File", "Plain"}, "Plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.join('/').toStdString());
        EXPECT_EQ(EditorModel::cleanLabel(c.path), c.label);
    }
}

TEST_F(EditorModelTest, AddedMeansAnItemWithExactlyThatPath) {
    const QStringList path{"Piste", "A…"};
    Contexte context = store().contexts()[0];
    // The whole path has to be equal, title by title, including case and the kind of ellipsis. A
    // looser match would show a different command as already added.
    const struct {
        const char* name;
        QStringList path;
        bool holds;
    } cases[] = {
        {"exact path", path, true},
        {"other case", {"piste", "A…"}, false},
        {"three dots", {"Piste", "A..."}, false},
        {"shorter", {"Piste"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditorModel::holds(context, c.path), c.holds);
    }
    // Inside a macro does not count.
    Contexte withMacro(QStringLiteral("M"), QString(),
                       {Raccourci(QStringLiteral("M"), K::sequence, {}, 0, 0, {},
                                  {Raccourci(QStringLiteral("X"), K::menu, {"File", "Save"})})});
    EXPECT_FALSE(EditorModel::holds(withMacro, {"File", "Save"}));
}

TEST_F(EditorModelTest, AddingMenuCommandsAndMenuSteps) {
    const MenuNode bounce = node({"File", "Bounce", "Project or Section…"}, QStringLiteral("⌘B"));
    model().setSearch(QStringLiteral("bounce"));
    // The label is cleaned of its ellipsis but the path keeps it, because the path has to match
    // Logic's menu titles when the item runs and when holds() looks for it.
    model().addMenu(second, bounce);
    const Raccourci added = store().contexts()[1].items.last();
    EXPECT_EQ(added.label, "Project or Section");
    EXPECT_EQ(added.kind, K::menu);
    EXPECT_EQ(added.menuPath, bounce.path);
    EXPECT_DOUBLE_EQ(added.delay, 0.15);
    EXPECT_TRUE(EditorModel::holds(store().contexts()[1], bounce.path));
    // The search stays after an add, so several results can be added one after the other.
    EXPECT_EQ(model().search(), "bounce");
    EXPECT_EQ(onDisk(store()), store().contexts());

    // The same command may appear twice in a macro. Each step gets its own id, so that the two can
    // be told apart.
    model().addMenuStep(bounce);
    model().addMenuStep(bounce);
    ASSERT_EQ(model().draftSteps().size(), 2);
    EXPECT_NE(model().draftSteps()[0].id, model().draftSteps()[1].id);
    // Steps live in the draft only; the context still has just the item added above.
    EXPECT_EQ(store().contexts()[1].items.size(), 1);

    const QList<Contexte> before = store().contexts();
    model().addMenu(QUuid::createUuid(), bounce);
    EXPECT_EQ(store().contexts(), before);
}

// ---- Macros ----

TEST_F(EditorModelTest, ComposingAMacro) {
    // The steps on offer come from the items in the store, here the three of the first context, as
    // the second has none.
    const QList<Raccourci> buttons = model().buttons();
    ASSERT_EQ(buttons.size(), 3);
    model().addStep(buttons[0]);
    model().addStep(buttons[0]);
    model().addStep(buttons[1]);
    ASSERT_EQ(model().draftSteps().size(), 3);
    EXPECT_NE(model().draftSteps()[0].id, model().draftSteps()[1].id);
    EXPECT_NE(model().draftSteps()[0].id, buttons[0].id);
    // Comparing items includes their ids, and a step has a new one. With the button's id put in,
    // equality shows that everything else was copied.
    Raccourci copy = model().draftSteps()[2];
    copy.id = buttons[1].id;
    EXPECT_EQ(copy, buttons[1]);

    // The draft is A, A, B. Moving the top step up does nothing; moving the last one up gives A,
    // B, A; removing the first leaves B, A.
    model().stepUp(0);
    EXPECT_EQ(model().draftSteps()[0].label, "A");
    model().stepUp(2);
    EXPECT_EQ(model().draftSteps()[1].label, "B");
    model().removeStep(0);
    ASSERT_EQ(model().draftSteps().size(), 2);
    EXPECT_EQ(model().draftSteps()[0].label, "B");

    model().setDraftName(QStringLiteral("  "));
    EXPECT_FALSE(model().canCreateMacro());
    model().setDraftName(QStringLiteral(" Prêt "));
    EXPECT_TRUE(model().canCreateMacro());
    // The name is still set, but one step is left, and a macro needs at least two.
    model().removeStep(1);
    EXPECT_FALSE(model().canCreateMacro());
    model().addStep(buttons[2]);
    // Copied before createMacro(), which empties the draft on success.
    const QList<Raccourci> steps = model().draftSteps();
    model().createMacro(first);
    const Raccourci macro = store().contexts()[0].items.last();
    EXPECT_EQ(macro.kind, K::sequence);
    EXPECT_EQ(macro.label, "Prêt");
    EXPECT_EQ(macro.steps, steps);
    EXPECT_TRUE(model().draftSteps().isEmpty());
    EXPECT_EQ(model().draftName(), "");
    // Macros are not offered as steps.
    EXPECT_EQ(model().buttons().size(), 3);

    model().addStep(buttons[0]);
    model().setDraftName("x");
    // Clearing removes the steps only; the name typed for the macro is kept.
    model().clearSteps();
    EXPECT_TRUE(model().draftSteps().isEmpty());
    EXPECT_EQ(model().draftName(), "x");
}

// ---- Against the simulated Logic ----

TEST_F(EditorModelTest, ItemsMadeInTheEditorRunAgainstLogicInEachLanguage) {
    // The same model serves all languages, so the catalogue is loaded again for each simulated
    // Logic; paths from the round before would be in another language.
    for (sim::Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        auto l = logic(language);
        model().loadCatalog();
        ASSERT_GT(model().catalog().size(), 100);
        const QStringList mixerPath = l->path("view.mixer");
        model().setSearch(mixerPath.last());
        const auto found = model().results();
        // The last title may match several commands, so the wanted one is picked by its full path
        // in this language.
        const auto mixer =
            std::find_if(found.begin(), found.end(), [&](const MenuNode& n) { return n.path == mixerPath; });
        ASSERT_NE(mixer, found.end());
        model().addMenu(second, *mixer);

        model().startRecording();
        KeyMonitor::deliver({0, 0x100000, QStringLiteral("a")});
        model().setKeyName(QStringLiteral("Tout"));
        model().addKeys(second);

        // The second item is the key item just added, as the menu command came first. The macro
        // repeats it and then saves.
        model().addStep(store().contexts()[1].items[1]);
        model().addMenuStep(node(l->path("file.save")));
        model().setDraftName(QStringLiteral("Trois"));
        model().createMacro(second);

        // The items are run as read back from the file, which checks that saving loses nothing
        // they need.
        const QList<Raccourci> made = onDisk(store())[1].items;
        ASSERT_EQ(made.size(), 3);
        const auto before = l->model().pressed().size();
        for (const Raccourci& item : made) {
            engine().runner().run(item);
            // Lets the delays of an item run out before the next one starts, so that the commands
            // arrive in a fixed order.
            env.clock().runAll();
        }
        const auto pressed = l->model().pressed().mid(qsizetype(before));
        QStringList commands;
        for (const auto& p : pressed)
            commands << p.command;
        // Three items give four commands: the mixer, then select all by its key, then the two
        // steps of the macro.
        EXPECT_EQ(commands, QStringList({"view.mixer", "edit.select.all", "edit.select.all", "file.save"}));
        // Empties the context for the next language, which counts on exactly three items and on
        // the key item being the second.
        store().modify([](QList<Contexte>& contexts) { contexts[1].items.clear(); });
    }
}

TEST_F(EditorModelTest, ALargeCatalogueWithDotTitlesAndSeveralModifiers) {
    auto l = sim::LogicBuilder()
                 .title("file.bounce.tracks", QStringLiteral("Tracks in Place..."))
                 .command({"File", "Bounce", "Stems…"}, QStringLiteral("file.bounce.stems"),
                          QStringLiteral("⌃⌥⇧⌘X"))
                 .recentProjects(300)
                 .build();
    model().loadCatalog();
    ASSERT_GT(model().catalog().size(), 300);
    // The words match at different levels of the path, "bounce" in the submenu and "PLACE" in the
    // title.
    model().setSearch(QStringLiteral("bounce PLACE"));
    const QList<MenuNode> found = model().results();
    const auto dots = std::find_if(found.begin(), found.end(),
                                   [](const MenuNode& n) { return n.path.last() == "Tracks in Place..."; });
    ASSERT_NE(dots, found.end());
    model().addMenu(second, *dots);
    // The three dots go from the label but stay in the stored path, so holds() still recognises
    // the command.
    EXPECT_EQ(store().contexts()[1].items.last().label, "Tracks in Place");
    EXPECT_TRUE(EditorModel::holds(store().contexts()[1], dots->path));

    model().setSearch(QStringLiteral("stems"));
    ASSERT_EQ(model().results().size(), 1);
    EXPECT_EQ(model().results()[0].shortcut, "⌃⌥⇧⌘X");
    model().addMenu(second, model().results()[0]);
    engine().runner().run(store().contexts()[1].items.last());
    // Exactly one command was pressed: loading the catalogue, searching and adding press nothing
    // in Logic.
    EXPECT_EQ(l->pressed(), QStringList{"file.bounce.stems"});
}
