/*
 * Exercises the simulated Logic application from its menu table up to its accessibility answers.
 * Apart from the table and key-equivalent checks, a test builds an application with LogicBuilder
 * and then works on it from two sides: its model inside, and the in-process workspace, the input
 * layer or ax::Element handles outside. A change made on one side is checked on the other, so a
 * key stroke must show in the model and a model change in an attribute. The scoped workspace and
 * input have to exist before an application is built. Durations are measured on the manual clock
 * of env, which lets tests compare them with exact figures.
 */
#include "TestEnv.h"

#include "ax/Provider.h"
#include "input/InProcessInput.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QSet>

#include <algorithm>

#include <functional>

namespace vl {
namespace {

using sim::Language;
using sim::LogicBuilder;
using sim::MenuItem;

// The members are built in this order and destroyed in reverse. An application held by a test body
// or by a derived fixture goes before both, so it never outlives the workspace and input it works
// with.
class SimTest : public test::EnvTest {
protected:
    ScopedWorkspace m_workspace;
    ScopedInput m_input;

    // Walks depth first, giving an item to fn before its children. Separators are passed on too,
    // so a caller that counts or checks commands has to skip them itself.
    static void forEachItem(const std::vector<std::unique_ptr<MenuItem>>& items,
                            const std::function<void(const MenuItem&)>& fn) {
        for (const auto& item : items) {
            fn(*item);
            forEachItem(item->children, fn);
        }
    }
};

// ---- The menu table --------------------------------------------------------------------------

TEST_F(SimTest, MenuTableIsCompleteInEveryLanguage) {
    const sim::MenuBar bar = sim::MenuBar::logic();
    QSet<QString> commands;
    int items = 0;
    forEachItem(bar.menus(), [&](const MenuItem& item) {
        // Separators are left out of the count and of the title checks below.
        if (item.separator) return;
        ++items;
        SCOPED_TRACE(item.command.toStdString());
        // Looked up before it is inserted, so a command used twice fails at its second occurrence,
        // with the trace giving its name.
        EXPECT_FALSE(commands.contains(item.command));
        commands.insert(item.command);
        for (Language l : sim::allLanguages) {
            EXPECT_FALSE(item.titles.in(l).isEmpty());
            // The second title exists in all the languages or in none; English decides which. A
            // translation missing from one column fails here, and so does one without an English
            // counterpart.
            EXPECT_EQ(item.onTitles.in(l).isEmpty(), item.onTitles.en.isEmpty());
        }
        // Says that a second title requires a toggle. An item without a second title passes
        // whatever its toggle is.
        EXPECT_EQ(item.onTitles.en.isEmpty() || !item.toggle.isEmpty(), true);
        if (!item.keyChar.isEmpty()) {
            EXPECT_EQ(item.keyChar.size(), 1); // one key: a misplaced column shows here
            EXPECT_TRUE(item.keyModifiers >= 0 && item.keyModifiers < 16);
        }
    });
    // Lower limits rather than exact counts, so adding commands to the table does not break the
    // test, while losing a large part of it does.
    EXPECT_GT(items, 300);
    EXPECT_GT(bar.commandCount(), 250);

    // Compared as ordered lists, so a moved menu fails as well as a wrong title. Other tests here
    // rely on these positions: File is at index 2 and Navigate at index 5.
    const std::pair<Language, QStringList> tops[] = {
        {Language::en,
         {"Apple", "Logic Pro", "File", "Edit", "Track", "Navigate", "Record", "Mix", "View", "Window", "1",
          "Help"}},
        {Language::fr,
         {"Apple", "Logic Pro", "Fichier", "Édition", "Piste", "Naviguer", "Enregistrement", "Mixage",
          "Présentation", "Fenêtre", "1", "Aide"}},
        {Language::es,
         {"Apple", "Logic Pro", "Archivo", "Edición", "Pista", "Navegar", "Grabar", "Mezcla", "Visualización",
          "Ventana", "1", "Ayuda"}},
    };
    for (const auto& [language, titles] : tops) {
        QStringList got;
        for (const auto& menu : bar.menus())
            got.append(menu->titles.in(language));
        EXPECT_EQ(got, titles);
    }
}

TEST(SimKeyEquivalents, Parse) {
    // The mask adds 1 for Shift, 2 for Option and 4 for Control, while 8 means that Command is
    // absent. So ⌘S gives 0, and ⌃E gives 4 + 8 = 12. Empty text gives 0, not 8, although it has
    // no Command sign either.
    const std::tuple<const char*, const char*, int> rows[] = {
        {"⌘S", "S", 0}, {"⇧⌘S", "S", 1}, {"⌥⌘P", "P", 2}, {"⌃⌘B", "B", 4},
        {"X", "X", 8},  {"⌃E", "E", 12}, {"", "", 0},
    };
    for (const auto& [text, ch, mask] : rows) {
        SCOPED_TRACE(text);
        const auto [c, m] = sim::parseKeyEquivalent(QString::fromUtf8(text));
        EXPECT_EQ(c, QString::fromUtf8(ch));
        EXPECT_EQ(m, mask);
    }
}

TEST_F(SimTest, LargeCatalogueOnDemand) {
    auto logic = LogicBuilder().recentProjects(2700).build();
    // The table alone has more than 250 commands, as checked above, and the 2700 recent projects
    // come on top: 2700 + 250 = 2950.
    EXPECT_GT(logic->model().menuBar().commandCount(), 2950);
    // "Clear Menu" stays last in Open Recent.
    const MenuItem* recent = logic->model().item(QStringLiteral("file.openRecent"));
    EXPECT_EQ(recent->children.back()->command, QStringLiteral("file.recent.clear"));
}

// ---- Registration, language, windows -----------------------------------------------------------

TEST_F(SimTest, RegistersAsARunningApplication) {
    auto logic = LogicBuilder().bundleID(QStringLiteral("com.apple.mobilelogic")).build();
    const auto apps = m_workspace.workspace().runningApplications(QStringLiteral("com.apple.mobilelogic"));
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps.first().processIdentifier(), logic->pid());
    // Building is enough to make the application active; no call to activate() is needed unless
    // the builder was told background().
    EXPECT_TRUE(apps.first().isActive());
    EXPECT_TRUE(ax::providerFor(logic->pid()));

    // Ends the registration but keeps the object, so pid() can still be asked for below.
    logic->quit();
    // The entry in `apps` was fetched before quit() and still reports the end, so it follows the
    // running state instead of keeping a snapshot.
    EXPECT_TRUE(apps.first().isTerminated());
    EXPECT_FALSE(ax::providerFor(logic->pid()));
    ax::Value role;
    // An element can still be made for a process that has no provider; it is the request on it
    // that fails.
    EXPECT_EQ(ax::Element::application(logic->pid()).copyAttributeValue(QStringLiteral("AXRole"), role),
              ax::Error::invalidElement);
}

TEST_F(SimTest, SwitchingLanguageRetitlesTheSameElements) {
    auto logic = LogicBuilder().build();
    const ax::Element app = ax::Element::application(logic->pid());
    // Bar, window and File menu are read once, before the first language change. The loop asks
    // these same handles again, which would fail if a change of language rebuilt the elements.
    ax::Value bar, window;
    ASSERT_EQ(app.copyAttributeValue(QStringLiteral("AXMenuBar"), bar), ax::Error::success);
    ASSERT_EQ(app.copyAttributeValue(QStringLiteral("AXFocusedWindow"), window), ax::Error::success);
    ax::Value menus;
    ASSERT_EQ(bar.toElement().copyAttributeValue(QStringLiteral("AXChildren"), menus), ax::Error::success);
    const ax::Element file = menus.toElements()->at(2);

    // English comes last to show that the titles also come back after other languages have been
    // used.
    const std::tuple<Language, const char*, const char*> rows[] = {
        {Language::fr, "Fichier", "Sans titre - Pistes"},
        {Language::es, "Archivo", "Sin título - Pistas"},
        {Language::en, "File", "Untitled - Tracks"},
    };
    for (const auto& [language, menu, title] : rows) {
        logic->model().setLanguage(language);
        ax::Value v;
        ASSERT_EQ(file.copyAttributeValue(QStringLiteral("AXTitle"), v), ax::Error::success);
        EXPECT_EQ(v.toString(), QString::fromUtf8(menu));
        ASSERT_EQ(window.toElement().copyAttributeValue(QStringLiteral("AXTitle"), v), ax::Error::success);
        EXPECT_EQ(v.toString(), QString::fromUtf8(title));
    }
}

TEST_F(SimTest, WindowListShowsLogicsWindows) {
    // Finder is launched without a window, so the two entries expected below both belong to Logic.
    m_workspace.workspace().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"));
    auto logic = LogicBuilder().window(QStringLiteral("mixer")).build();
    auto list = m_workspace.workspace().windowList();
    ASSERT_EQ(list.size(), 2);
    // The list runs from front to back: the mixer window, opened in addition to the main window,
    // comes first.
    EXPECT_EQ(list[0].ownerPid, logic->pid());
    EXPECT_EQ(list[0].name, QStringLiteral("Untitled - Mixer"));
    EXPECT_EQ(list[1].name, QStringLiteral("Untitled - Tracks"));
    EXPECT_EQ(list[1].bounds, QRectF(0, 25, 1440, 875));

    // A minimized window drops out of the default list but still exists, as the call with false
    // shows by returning both.
    logic->model().setMinimized(logic->model().window(QStringLiteral("mixer")), true);
    list = m_workspace.workspace().windowList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, QStringLiteral("Untitled - Tracks"));
    EXPECT_EQ(m_workspace.workspace().windowList(false).size(), 2);
}

// ---- Keys, typing and clicks from the input layer ----------------------------------------------

TEST_F(SimTest, KeysReachMenuKeyEquivalents) {
    auto logic = LogicBuilder().disabled(QStringLiteral("edit.undo")).build();
    Input& input = Input::current();
    input.keyStroke(19, EventFlags::command); // ⌘2 on a US layout
    EXPECT_EQ(logic->model().focusedWindow()->kind, QStringLiteral("mixer"));
    // The command behind X turns on the mixer toggle, which is a state apart from the mixer window
    // opened by ⌘2. That is why two different commands are recorded below.
    input.keyStroke(7); // X
    EXPECT_TRUE(logic->model().isOn(QStringLiteral("mixer")));
    input.keyStroke(1, EventFlags::command | EventFlags::shift); // ⇧⌘S: Save As… opens its dialog
    EXPECT_TRUE(logic->model().window(QStringLiteral("dialog:saveAs")));
    input.keyStroke(KeyCode::escape); // Escape closes it
    EXPECT_FALSE(logic->model().window(QStringLiteral("dialog:saveAs")));
    input.keyStroke(6, EventFlags::command); // ⌘Z: Undo is greyed out
    // Only commands that were carried out are recorded, in order. The greyed-out Undo is missing,
    // and Escape closed the dialog without going through a menu command.
    EXPECT_EQ(logic->pressed(), (QStringList{"window.openMixer", "view.mixer", "file.saveAs"}));
    // The single beep comes from ⌘Z on the disabled item; the keys before it were handled without
    // one.
    EXPECT_EQ(logic->model().events(), QStringList{QStringLiteral("beep")});
}

TEST_F(SimTest, KeysGoToTheFrontmostApplicationOnly) {
    auto finder =
        m_workspace.workspace().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"));
    // Keeps Finder in front, so the first X below goes there.
    auto logic = LogicBuilder().background().build();
    Input::current().keyStroke(7);
    EXPECT_TRUE(logic->pressed().isEmpty());
    logic->activate();
    Input::current().keyStroke(7);
    // One entry for two strokes: the X sent while Logic was in the background is dropped, not held
    // back until it is activated.
    EXPECT_EQ(logic->pressed(), QStringList{QStringLiteral("view.mixer")});
}

TEST_F(SimTest, TypingIntoTheFocusedField) {
    auto logic = LogicBuilder().project(QStringLiteral("Sketch")).build();
    Input& input = Input::current();
    input.keyStroke(1, EventFlags::command | EventFlags::shift); // Save As…, name selected
    // The selected name is replaced, not extended, so the field holds "Cue 12". Delete leaves "Cue
    // 1" and typing 3 gives "Cue 13". The X below adds a character which the next Delete removes
    // again, so Return confirms "Cue 13".
    input.typeText(QStringLiteral("Cue 12"));
    input.keyStroke(KeyCode::deleteKey);
    input.typeText(QStringLiteral("3"));
    // Plain keys type into the field rather than reaching the menus (X would show the mixer).
    input.keyStroke(7);
    input.keyStroke(KeyCode::deleteKey);
    input.keyStroke(KeyCode::returnKey);
    EXPECT_EQ(logic->model().projectName(), QStringLiteral("Cue 13"));
    EXPECT_FALSE(logic->model().isOn(QStringLiteral("mixer")));
    // The window title is built from the project name, so saving under a new name has to change it
    // too.
    EXPECT_EQ(logic->model().mainWindow()->title, QStringLiteral("Cue 13 - Tracks"));
}

TEST_F(SimTest, ClicksFocusFieldsAndPressButtons) {
    auto logic = LogicBuilder().project(QStringLiteral("Sketch")).build();
    ASSERT_TRUE(logic->model().press(*logic->model().item(QStringLiteral("file.saveAs"))));
    sim::Window* dialog = logic->model().window(QStringLiteral("dialog:saveAs"));
    ASSERT_TRUE(dialog);
    // A click outside the modal dialog changes nothing.
    Input::current().click({700, 700});
    // The dialog keeps the focus, and the final list of events shows that nothing was reported for
    // the outside click either.
    EXPECT_EQ(logic->model().focusedWindow(), dialog);
    sim::View* save = dialog->findFirst([](const sim::View& v) { return v.title == QStringLiteral("Save"); });
    ASSERT_TRUE(save);
    // The frame is in the coordinates that clicks use, so its centre can be passed on as it
    // stands. This is the second click of the test, and the 0.28 s checked at the end covers both.
    Input::current().click(save->frame.center());
    // Looked up by its kind again, as the dialog is gone once Save has been pressed.
    EXPECT_FALSE(logic->model().window(QStringLiteral("dialog:saveAs")));
    EXPECT_EQ(logic->model().events(), QStringList{QStringLiteral("saved as Sketch")});
    // The click took the time the input layer gives it, on the manual clock.
    EXPECT_NEAR(env.clock().now() - 1000.0, 0.28, 1e-9);
}

// ---- Accessibility answers and faults ---------------------------------------------------------

class SimAXTest : public SimTest {
protected:
    // Runs when the members of SimTest already exist, so the application registers in the scoped
    // workspace.
    void SetUp() override {
        logic = LogicBuilder().build();
        app = ax::Element::application(logic->pid());
    }
    // Reads one attribute and checks the error, with success as the default. The check is not
    // fatal: a failed read is reported with the attribute's name and the test goes on with an
    // empty value. Callers that expect an error ignore the result.
    ax::Value read(const ax::Element& e, const char* name, ax::Error expected = ax::Error::success) {
        ax::Value v;
        EXPECT_EQ(e.copyAttributeValue(QString::fromUtf8(name), v), expected) << name;
        return v;
    }
    // Belongs to the derived class, so it is destroyed before the workspace and input of SimTest.
    std::unique_ptr<sim::SimulatedLogic> logic;
    ax::Element app;
};

TEST_F(SimAXTest, CannotCompleteAnswersAreCounted) {
    // The count of 2 is tied to AXTitle, so the AXRole read in between does not use it up. The two
    // title reads do, and the third is answered.
    logic->faults().cannotComplete(2, QStringLiteral("AXTitle"));
    read(app, "AXRole");
    read(app, "AXTitle", ax::Error::cannotComplete);
    read(app, "AXTitle", ax::Error::cannotComplete);
    EXPECT_EQ(read(app, "AXTitle").toString(), QStringLiteral("Logic Pro"));

    logic->faults().busyUntil(env.clock().now() + 1.0);
    read(app, "AXRole", ax::Error::cannotComplete);
    // Brings the clock exactly to the end of the busy period, where requests are answered again:
    // the limit itself no longer counts as busy.
    env.clock().advance(1.0);
    read(app, "AXRole");
    // Two failed reads and one answered read make 3, so requests are counted whether they succeed
    // or not.
    EXPECT_EQ(logic->accessibility().requests(QStringLiteral("AXTitle")), 3);
}

TEST_F(SimAXTest, SlowAnswersTakeTimeOnTheClock) {
    // A delay for one attribute is added to the general one: AXTitle takes 0.2 + 0.05 = 0.25 s,
    // while AXRole takes only the general 0.05 s. The order in which the two are set does not
    // matter to the second, which leaves the first in place.
    logic->faults().setLatency(0.2, QStringLiteral("AXTitle"));
    logic->faults().setLatency(0.05);
    double start = env.clock().now();
    read(app, "AXTitle");
    EXPECT_NEAR(env.clock().now() - start, 0.25, 1e-9);
    start = env.clock().now();
    read(app, "AXRole");
    EXPECT_NEAR(env.clock().now() - start, 0.05, 1e-9);

    // Slower than the messaging time-out: the request ends at the time-out.
    app.setMessagingTimeout(0.1f);
    const ax::Element bar = read(app, "AXMenuBar").toElement(); // read through `app`: same time-out
    // Taken after the menu bar was read, since that read spent 0.05 s of its own.
    start = env.clock().now();
    read(bar, "AXChildren");
    logic->faults().setLatency(0.3, QStringLiteral("AXChildren"));
    // The answer would need 0.3 + 0.05 = 0.35 s, more than the 0.1 s allowed, so the clock moves
    // by the time-out only.
    read(bar, "AXChildren", ax::Error::timeout);
    // The first read took 0.05 s and the second stopped after 0.1 s. The tolerance is wider than
    // elsewhere because the time-out is a float, and 0.1f is about 1.5e-9 away from 0.1.
    EXPECT_NEAR(env.clock().now() - start, 0.05 + 0.1, 1e-6);
}

TEST_F(SimAXTest, MissingElementsAndAttributes) {
    sim::Window& mixer = logic->model().openWindow(QStringLiteral("mixer"));
    const ax::Element window = read(app, "AXFocusedWindow").toElement();
    EXPECT_EQ(read(window, "AXTitle").toString(), QStringLiteral("Untitled - Mixer"));
    // The element read before stays in the test's hands but no longer has a window behind it, so
    // even an attribute it answered a moment ago now gives invalidElement.
    logic->model().closeWindow(&mixer);
    read(window, "AXTitle", ax::Error::invalidElement);

    // With the mixer closed, the focus is back on the main window.
    const ax::Element main = read(app, "AXFocusedWindow").toElement();
    // Three cases to keep apart: an attribute that is known but has no value here, a name that is
    // not known at all, and, below, a fault that overrides an attribute which would otherwise be
    // answered.
    read(main, "AXValue", ax::Error::noValue);
    read(main, "AXMadeUp", ax::Error::attributeUnsupported);
    logic->faults().fail(QStringLiteral("AXChildren"), ax::Error::attributeUnsupported);
    read(main, "AXChildren", ax::Error::attributeUnsupported);
}

// A batch is answered in one pass over the element: every element of the application gives in one
// request what it gives attribute by attribute, and each attribute is counted once per request,
// whatever lists of names come in turn.
TEST_F(SimAXTest, ABatchAnswersAsSingleReadsAndCountsEachName) {
    const ax::Element window = read(app, "AXFocusedWindow").toElement();
    const QStringList walkNames{"AXRole", "AXTitle", "AXDescription", "AXValue", "AXChildren"};
    // Shares AXRole with the first list and includes an unknown name, so the comparison also
    // covers attributes that cannot be answered.
    const QStringList otherNames{"AXPosition", "AXSize", "AXEnabled", "AXRole", "AXSubrole", "AXMadeUp"};
    QList<ax::Element> pile{app};
    int elements = 0;
    // A walk with an explicit stack. It follows AXChildren only, so links back to a parent or
    // window cannot make it run in circles.
    while (!pile.isEmpty()) {
        const ax::Element e = pile.takeLast();
        ++elements;
        for (const QStringList& names : {walkNames, otherNames}) {
            QList<ax::Value> batch;
            ASSERT_EQ(e.copyMultipleAttributeValues(names, batch), ax::Error::success);
            for (qsizetype i = 0; i < names.size(); ++i) {
                SCOPED_TRACE(names[i].toStdString());
                ax::Value one;
                // The error is ignored on purpose: if the single read gives no value, `one` stays
                // absent, and the batch has to hold an absent value in that place.
                e.copyAttributeValue(names[i], one);
                EXPECT_EQ(batch[i], one);
            }
        }
        // read() also requires AXChildren to succeed on every element reached. A value that is not
        // a list of elements counts as having no children.
        pile.append(read(e, "AXChildren").toElements().value_or(QList<ax::Element>()));
    }
    // Guards against a walk that ends early and compares next to nothing.
    ASSERT_GT(elements, 200);

    // Drops the requests made by the walk, so the figures below start from zero.
    logic->accessibility().resetCounts();
    QList<ax::Value> values;
    // A copy that shares its storage with walkNames, whereas equalList has the same names in
    // storage of its own. Counting has to go by the names, not by which list object is passed.
    const QStringList sameList = walkNames;
    const QStringList equalList{"AXRole", "AXTitle", "AXDescription", "AXValue", "AXChildren"};
    // Six batches, five with the names of walkNames and one with otherNames. AXRole is in both
    // lists and reaches 6, AXChildren only in the first and reaches 5, AXSize only in the second
    // and reaches 1.
    for (const QStringList* names : {&walkNames, &walkNames, &otherNames, &sameList, &equalList, &walkNames})
        ASSERT_EQ(window.copyMultipleAttributeValues(*names, values), ax::Error::success);
    EXPECT_EQ(logic->accessibility().requests(), 6);
    EXPECT_EQ(logic->accessibility().requests(QStringLiteral("AXRole")), 6);
    EXPECT_EQ(logic->accessibility().requests(QStringLiteral("AXChildren")), 5);
    EXPECT_EQ(logic->accessibility().requests(QStringLiteral("AXSize")), 1);
    window.copyMultipleAttributeValues(walkNames, values);
    // Five from the loop and one from the batch just sent.
    EXPECT_EQ(logic->accessibility().requests(QStringLiteral("AXTitle")), 6);
}

// Several attributes in one request: counted as one request and once per attribute; a fault on
// one attribute leaves only its value out, cannot-complete or busy fails the whole request, and
// the request takes the time of its slowest attribute.
TEST_F(SimAXTest, BatchedReadsAreOneRequestWithThePerAttributeFaults) {
    const ax::Element window = read(app, "AXFocusedWindow").toElement();
    // The checks below go by position: 2 is an attribute without a value on a window, and 3 is an
    // unknown name. Neither makes the batch fail.
    const QStringList names{"AXRole", "AXTitle", "AXValue", "AXMadeUp", "AXChildren"};
    logic->accessibility().resetCounts();
    QList<ax::Value> values;
    ASSERT_EQ(window.copyMultipleAttributeValues(names, values), ax::Error::success);
    ASSERT_EQ(values.size(), names.size());
    EXPECT_EQ(values[0].toString(), QStringLiteral("AXWindow"));
    EXPECT_EQ(values[1].toString(), QStringLiteral("Untitled - Tracks"));
    EXPECT_TRUE(values[2].isAbsent());
    EXPECT_TRUE(values[3].isAbsent());
    ASSERT_TRUE(values[4].toElements());
    EXPECT_FALSE(values[4].toElements()->isEmpty());
    EXPECT_EQ(logic->accessibility().requests(), 1);
    EXPECT_EQ(logic->accessibility().requests(QStringLiteral("AXTitle")), 1);
    // The children read in the batch share the window's time-out.
    app.setMessagingTimeout(0.7f);
    // The time-out was changed after the children had been read, so they refer to a shared setting
    // instead of having copied it.
    EXPECT_FLOAT_EQ(values[4].toElements()->first().messagingTimeout(), 0.7f);

    // A plain error on one attribute is treated like a missing value: the batch still succeeds and
    // the other values are filled in.
    logic->faults().fail(QStringLiteral("AXTitle"), ax::Error::noValue);
    ASSERT_EQ(window.copyMultipleAttributeValues(names, values), ax::Error::success);
    EXPECT_EQ(values[0].toString(), QStringLiteral("AXWindow"));
    EXPECT_TRUE(values[1].isAbsent());
    logic->faults().clear();

    struct Row {
        const char* why;
        std::function<void()> inject;
    };
    const Row rows[] = {
        {"cannot complete for one attribute", [&] { logic->faults().cannotComplete(1, "AXTitle"); }},
        {"cannot complete for every request", [&] { logic->faults().cannotComplete(1); }},
        {"cannot complete for the element", [&] { logic->faults().cannotCompleteOn(window.node()); }},
        {"Logic busy", [&] { logic->faults().busyUntil(env.clock().now() + 1.0); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Some of these faults do not run out by themselves, so the previous row's fault has to be
        // removed before the next one is injected.
        logic->faults().clear();
        row.inject();
        EXPECT_EQ(window.copyMultipleAttributeValues(names, values), ax::Error::cannotComplete);
        // A failed batch still gives one entry per name, all absent. As `values` is reused, this
        // also shows that nothing remains from an earlier successful batch.
        ASSERT_EQ(values.size(), names.size());
        EXPECT_TRUE(
            std::all_of(values.begin(), values.end(), [](const ax::Value& v) { return v.isAbsent(); }));
    }
    logic->faults().clear();
    // The one count was used by the batch: the next request is answered.
    logic->faults().cannotComplete(1, "AXValue");
    window.copyMultipleAttributeValues(names, values);
    EXPECT_EQ(window.copyMultipleAttributeValues(names, values), ax::Error::success);

    logic->faults().setLatency(0.2, QStringLiteral("AXTitle"));
    logic->faults().setLatency(0.3, QStringLiteral("AXChildren"));
    logic->faults().setLatency(0.05);
    const double start = env.clock().now();
    window.copyMultipleAttributeValues(names, values);
    // The slowest attribute decides, plus the general delay: 0.3 + 0.05 = 0.35 s. Adding up the
    // attributes would give 0.55 s.
    EXPECT_NEAR(env.clock().now() - start, 0.35, 1e-9);

    // The focused window is the one behind `window`, so the whole batch now fails, unlike a batch
    // in which single attributes are missing.
    logic->model().closeWindow(logic->model().focusedWindow());
    EXPECT_EQ(window.copyMultipleAttributeValues(names, values), ax::Error::invalidElement);
}

TEST_F(SimAXTest, MenuItemAttributes) {
    const ax::Element bar = read(app, "AXMenuBar").toElement();
    const auto menus = read(bar, "AXChildren").toElements().value();
    ASSERT_EQ(menus.size(), 12);
    const ax::Element file = menus[2];
    EXPECT_EQ(read(file, "AXRole").toString(), QStringLiteral("AXMenuBarItem"));
    // A menu element lies between the title in the bar and its items, so reaching the items takes
    // two steps.
    const ax::Element menu = read(file, "AXChildren").toElements()->first();
    EXPECT_EQ(read(menu, "AXRole").toString(), QStringLiteral("AXMenu"));
    const auto items = read(menu, "AXChildren").toElements().value();
    EXPECT_EQ(read(items[0], "AXTitle").toString(), QStringLiteral("New…"));
    EXPECT_EQ(read(items[0], "AXMenuItemCmdChar").toString(), QStringLiteral("N"));
    // Only Shift is set in the mask and the Command bit for "absent" is not, so this is ⇧⌘N.
    EXPECT_EQ(read(items[0], "AXMenuItemCmdModifiers").toInt(), 1);
    // Compares the element reached going up with the one reached going down; two handles to the
    // same node are equal.
    EXPECT_EQ(read(items[0], "AXParent").toElement(), menu);
    // A separator has an empty title and is greyed out.
    const ax::Element separator = items[5];
    EXPECT_EQ(read(separator, "AXTitle").toString(), QString());
    EXPECT_EQ(read(separator, "AXEnabled").toBool(), false);
    EXPECT_EQ(read(items[2], "AXMenuItemCmdChar").toString(), QStringLiteral("O"));
    read(items[3], "AXMenuItemCmdChar", ax::Error::noValue); // Open Recent: no key

    // Toggles without a second title carry a check mark while on.
    const ax::Element navigate = read(menus[5], "AXChildren").toElements()->first();
    // Empty until the loop finds the title, which is what the assertion after the loop checks
    // before the element is used.
    ax::Element cycle;
    const QList<ax::Element> navigateItems = read(navigate, "AXChildren").toElements().value();
    for (const ax::Element& item : navigateItems)
        if (read(item, "AXTitle").toString() == QStringLiteral("Cycle")) cycle = item;
    ASSERT_TRUE(cycle);
    // While the toggle is off the attribute has no value at all, rather than an empty text.
    read(cycle, "AXMenuItemMarkChar", ax::Error::noValue);
    logic->model().setOn(QStringLiteral("cycle"), true);
    EXPECT_EQ(read(cycle, "AXMenuItemMarkChar").toString(), QStringLiteral("✓"));
}

TEST_F(SimAXTest, SettableAttributesAndActions) {
    // A second application next to the fixture's own. It has its own process identifier, so `fapp`
    // and `app` lead to different elements.
    auto field = LogicBuilder().focusedField(QStringLiteral("Bass")).build();
    const ax::Element fapp = ax::Element::application(field->pid());
    const ax::Element text = read(fapp, "AXFocusedUIElement").toElement();
    bool settable = false;
    EXPECT_EQ(text.isAttributeSettable(QStringLiteral("AXValue"), settable), ax::Error::success);
    EXPECT_TRUE(settable);
    EXPECT_EQ(text.setAttributeValue(QStringLiteral("AXValue"), QStringLiteral("Bass 2")),
              ax::Error::success);
    // "Bass 2" has 6 characters, so a range of 7 from the start reaches past the end and is
    // refused. A range of 6 selects the whole text.
    EXPECT_EQ(text.setAttributeValue(QStringLiteral("AXSelectedTextRange"), ax::Range{0, 7}),
              ax::Error::illegalArgument);
    EXPECT_EQ(text.setAttributeValue(QStringLiteral("AXSelectedTextRange"), ax::Range{0, 6}),
              ax::Error::success);
    EXPECT_EQ(read(text, "AXSelectedText").toString(), QStringLiteral("Bass 2"));
    // Setting a read-only attribute gives the same error as a bad value, so the error alone does
    // not tell the two apart.
    EXPECT_EQ(text.setAttributeValue(QStringLiteral("AXRole"), QStringLiteral("AXButton")),
              ax::Error::illegalArgument);

    QStringList actions;
    EXPECT_EQ(text.copyActionNames(actions), ax::Error::success);
    EXPECT_TRUE(actions.contains(QStringLiteral("AXConfirm")));
    EXPECT_EQ(text.performAction(QStringLiteral("AXPress")), ax::Error::actionUnsupported);

    // Focus moves by setting "AXFocused".
    const ax::Element window = read(fapp, "AXFocusedWindow").toElement();
    const ax::Element area = read(text, "AXParent").toElement();
    EXPECT_EQ(area.setAttributeValue(QStringLiteral("AXFocused"), true), ax::Error::success);
    // Setting the attribute on the area takes the focus away from the text field, as the
    // application reports one focused element.
    EXPECT_EQ(read(fapp, "AXFocusedUIElement").toElement(), area);
    EXPECT_EQ(read(area, "AXWindow").toElement(), window);
}

TEST_F(SimAXTest, ElementAtPosition) {
    sim::Window& mixer = logic->model().openWindow(QStringLiteral("mixer"));
    ax::Element hit;
    // Over the mixer window (in front): its layout area.
    ASSERT_EQ(app.elementAtPosition(mixer.frame.center(), hit), ax::Error::success);
    EXPECT_EQ(read(hit, "AXRole").toString(), QStringLiteral("AXLayoutArea"));
    EXPECT_EQ(read(hit, "AXDescription").toString(), QStringLiteral("Mixer"));
    // A play button of the main window's control bar, through the system-wide element.
    ASSERT_EQ(ax::Element::systemWide().elementAtPosition({515, 72}, hit), ax::Error::success);
    EXPECT_EQ(read(hit, "AXDescription").toString(), QStringLiteral("Play"));
    // The point lies outside the windows. `hit` still held the Play button from the query before,
    // and it has to be emptied instead of keeping that element.
    EXPECT_EQ(app.elementAtPosition({2000, 2000}, hit), ax::Error::noValue);
    EXPECT_FALSE(hit);
}

} // namespace
} // namespace vl
