// The editor's widgets draw the model and the store, and leave the field being typed in alone.
#include "../shortcuts/SimFixture.h"
#include "AccentInk.h"

#include "core/Defaults.h"
#include "editor/EditorView.h"
#include "texts/UiLanguage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace vl;
using K = Raccourci::Kind;

namespace {

// The first descendant of that type and object name that is not hidden below root, or null.
// isVisibleTo ignores whether root itself is on screen, and the tests read null as "not there",
// whether the widget was hidden or removed.
template <typename T> T* named(QWidget& root, const char* name) {
    for (T* w : root.findChildren<T*>(QString::fromLatin1(name)))
        if (w->isVisibleTo(&root)) return w;
    return nullptr;
}

// Writes the disabled state into the text, so a single list comparison checks the number, order,
// wording and state of the unhidden buttons.
QStringList buttonTexts(QWidget& root, const char* name) {
    QStringList list;
    for (auto* b : root.findChildren<QPushButton*>(QString::fromLatin1(name)))
        if (b->isVisibleTo(&root)) list << b->text() + (b->isEnabled() ? "" : " (disabled)");
    return list;
}

// Each character travels as the text of its own event, with key code 0. sendEvent returns only
// once the field has handled it, so every keystroke is processed separately and without an event
// loop.
void type(QWidget* field, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
}

} // namespace

class EditorViewTest : public ShortcutsSimTest {
protected:
    void SetUp() override { UiLanguage::choose(QStringLiteral("fr")); }
    Store& store() { return engine().store(); }
    // Built at the first call, so whatever the initial build must see (contexts, permission) has
    // to be set before it.
    EditorView& view() {
        if (!m_view) {
            m_view = std::make_unique<EditorView>(store(), engine().live());
            m_view->resize(960, 700);
        }
        return *m_view;
    }
    // The view was built on the engine's store and live state, so it goes before the base
    // fixture's own teardown.
    void TearDown() override {
        m_view.reset();
        ShortcutsSimTest::TearDown();
    }

private:
    std::unique_ptr<EditorView> m_view;
};

TEST_F(EditorViewTest, AnEmptyStoreShowsThePlaceholderAndNewContextSelectsIt) {
    store().setContexts({});
    view().show();
    EXPECT_TRUE(named<QLabel>(view(), "placeholder"));
    EXPECT_TRUE(view().findChildren<QWidget*>("zoneRow").isEmpty());
    EXPECT_FALSE(named<QPushButton>(view(), "deleteContext")->isEnabled());
    named<QPushButton>(view(), "newContext")->click();
    ASSERT_EQ(store().contexts().size(), 1);
    EXPECT_FALSE(named<QLabel>(view(), "placeholder"));
    EXPECT_EQ(named<QLineEdit>(view(), "nameField")->text(), "Nouveau contexte");
    // A lone context cannot be deleted either, so this button never takes the list from one
    // context to none.
    EXPECT_FALSE(named<QPushButton>(view(), "deleteContext")->isEnabled());
}

TEST_F(EditorViewTest, TheBannerFollowsThePermissionAtTheNextRebuild) {
    ax::setProcessTrusted(false);
    view().show();
    EXPECT_TRUE(named<QWidget>(view(), "axBanner"));
    // Granting the permission does not refresh the view by itself: the banner is still there until
    // the tab change below rebuilds it.
    ax::setProcessTrusted(true);
    EXPECT_TRUE(named<QWidget>(view(), "axBanner"));
    view().model().setTab(1);
    EXPECT_FALSE(named<QWidget>(view(), "axBanner"));
}

TEST_F(EditorViewTest, TypingKeepsTheFieldAndSavesEachKeystroke) {
    view().show();
    QLineEdit* name = named<QLineEdit>(view(), "nameField");
    ASSERT_NE(name, nullptr);
    // The stored name, not the localised display name.
    EXPECT_EQ(name->text(), store().contexts().first().name);
    name->setFocus();
    // With everything selected, the first character replaces the stored name, so the result is
    // "Ab" and not the old name followed by "Ab".
    name->selectAll();
    type(name, QStringLiteral("Ab"));
    EXPECT_EQ(store().contexts().first().name, "Ab");
    // The same widget object, not just one with the same name: a rebuild on save would put a new
    // field here and lose the cursor position checked next.
    EXPECT_EQ(named<QLineEdit>(view(), "nameField"), name);
    EXPECT_EQ(name->cursorPosition(), 2);
    EXPECT_EQ(named<QLabel>(view(), "haystack")->text(), "—");
    // The label follows the live state at once, with no tab change or event processing in between.
    // Until then it shows a dash.
    engine().live().setHaystack(QStringLiteral("Piano Roll"));
    EXPECT_EQ(named<QLabel>(view(), "haystack")->text(), "Piano Roll");
}

TEST_F(EditorViewTest, ResultRowsSayWhichCommandsAreAdded) {
    const Raccourci save(QStringLiteral("Save"), K::menu, {"File", "Save"});
    // "Save As…" is stored only as a step of this macro, which does not count as added: its result
    // row below still offers "Ajouter", while "Save" is marked as added.
    const Raccourci inMacro(QStringLiteral("M"), K::sequence, {}, 0, 0, {},
                            {Raccourci(QStringLiteral("X"), K::menu, {"File", "Save As…"})});
    store().setContexts({Contexte(QStringLiteral("Toujours"), QString(), {save, inMacro})});
    view().show();
    MenuNode a, b;
    a.path = {"File", "Save"};
    b.path = {"File", "Save As…"};
    view().model().setCatalog({a, b});
    EXPECT_EQ(named<QLabel>(view(), "menuStatus")->text(),
              "Tapez un mot pour chercher parmi les 2 commandes des menus de Logic.");
    view().model().setSearch(QStringLiteral("save"));
    EXPECT_EQ(buttonTexts(view(), "addMenuButton"), QStringList({"✓ Ajoutée (disabled)", "Ajouter"}));
    // Clicks the first visible chain button. One command joins the chain, and the third tab's
    // title counts it.
    named<QPushButton>(view(), "chainMenuButton")->click();
    EXPECT_EQ(buttonTexts(view(), "tab2"), QStringList{"Enchaînement (1)"});
    view().model().setSearch(QStringLiteral("zzz"));
    EXPECT_TRUE(named<QLabel>(view(), "menuStatus")->text().startsWith("Aucune commande ne correspond."));
    // The note takes the place of the status line even though the search "zzz" is still set.
    view().model().setCatalog({}, QStringLiteral("Note"));
    EXPECT_EQ(named<QLabel>(view(), "menuStatus")->text(), "Note");
}

TEST_F(EditorViewTest, RecordersShowTheirStateAndHidingEndsThem) {
    const Raccourci keys(QStringLiteral("K"), K::keys, {}, 40, 0x100000, QStringLiteral("⌘K"));
    store().setContexts({Contexte(QStringLiteral("Toujours"), QString(), {keys})});
    view().show();
    EXPECT_EQ(buttonTexts(view(), "rekeyButton"), QStringList{"Changer la touche  ⌘K"});
    view().model().startRekey(store().contexts().first().id, keys.id);
    EXPECT_EQ(buttonTexts(view(), "rekeyButton"), QStringList{"Appuyez sur la touche… (Échap = annuler)"});

    // Once the tab has changed and the other recorder has started, the rekey is over and its
    // button shows the key again.
    view().model().setTab(1);
    named<QPushButton>(view(), "recordButton")->click();
    EXPECT_EQ(buttonTexts(view(), "recordButton"), QStringList{"Appuyez sur le raccourci…"});
    EXPECT_EQ(buttonTexts(view(), "rekeyButton"), QStringList{"Changer la touche  ⌘K"});
    EXPECT_EQ(buttonTexts(view(), "addKeysButton"), QStringList{"Ajouter (disabled)"});
    // Hiding stops the monitoring, so a delivered key finds no taker, and showing the view again
    // does not resume the recording.
    view().hide();
    EXPECT_FALSE(view().model().monitoring());
    EXPECT_FALSE(KeyMonitor::deliver({0, 0, QStringLiteral("a")}));
    view().show();
    EXPECT_EQ(buttonTexts(view(), "recordButton"), QStringList{"Enregistrer le raccourci"});
}

// The key row's hint shows whole beside its buttons, waiting for a shortcut, in every language.
TEST_F(EditorViewTest, TheKeyRowHintIsWholeInEveryLanguage) {
    const Raccourci keys(QStringLiteral("K"), K::keys, {}, 40, 0x100000, QStringLiteral("⌘K"));
    for (const char* language : {"en", "fr", "es"}) {
        SCOPED_TRACE(language);
        UiLanguage::choose(QString::fromLatin1(language));
        store().setContexts({Contexte(QStringLiteral("Toujours"), QString(), {keys})});
        // A new editor for each language, built after the choice so that its texts are made in
        // that language.
        EditorView editor(store(), engine().live());
        editor.resize(960, 700);
        editor.show();
        editor.model().setTab(1);
        named<QPushButton>(editor, "recordButton")->click();
        // Lets the pending layout work run, since the field's width is measured below.
        QCoreApplication::processEvents();
        const auto* field = named<QLineEdit>(editor, "keyNameField");
        ASSERT_TRUE(field);
        // Measured in the field's own font with 12 pixels held back: a hint 200 pixels wide needs
        // a field of at least 212.
        EXPECT_GE(field->width() - 12, field->fontMetrics().horizontalAdvance(field->placeholderText()))
            << field->placeholderText().toStdString();
        // Ends this editor's recording before the next language starts its own.
        editor.hide();
    }
}

// The column given up for the placeholder comes back with its context.
TEST_F(EditorViewTest, TheColumnComesBackAfterThePlaceholder) {
    view().show();
    const QUuid first = store().contexts().first().id;
    // A fresh id matches no stored context, which brings up the placeholder although the store is
    // not empty.
    view().model().setSelected(QUuid::createUuid());
    EXPECT_TRUE(named<QLabel>(view(), "placeholder"));
    view().model().setSelected(first);
    // Carries out any pending deleteLater first, so the lookup cannot return a field that is about
    // to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QLineEdit* name = named<QLineEdit>(view(), "nameField");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), store().contexts().first().name);
}

// The captions (MOTS-CLÉS, ÉTAPES, AJOUTER UN RACCOURCI À…) and every other label of the editor keep
// the accents of capitals whole, in each tab.
TEST_F(EditorViewTest, LabelsKeepTheAccentsOfCapitals) {
    const Raccourci keys(QStringLiteral("K"), K::keys, {}, 40, 0x100000, QStringLiteral("⌘K"));
    // The context's name starts with an accented capital too, so text that comes from the store is
    // checked along with the fixed captions.
    store().setContexts({Contexte(QStringLiteral("Éditeur de partition"), QString(), {keys})});
    view().show();
    for (const int tab : {0, 1, 2}) {
        SCOPED_TRACE(tab);
        view().model().setTab(tab);
        // Posted events and then the layout are settled by hand, because the ink is only worth
        // measuring once the labels have their final sizes.
        QCoreApplication::sendPostedEvents();
        view().layout()->activate();
        test::expectAccentsWhole(view());
    }
}
