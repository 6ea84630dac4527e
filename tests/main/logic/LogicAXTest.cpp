/*
 * Checks how LogicAX picks the Logic it talks to, how its reads of Logic's accessibility tree
 * behave when Logic is slow or refuses, and how its name helpers reduce text for comparison. The
 * first two groups run against a simulated Logic on a manual clock, so that caches, time-outs and
 * back-offs are measured exactly, without real waiting. The chosen identifier and the back-off are
 * state of the current Logic session, shared by the calls made within it. The order of clock moves
 * and reads therefore matters in these tests. The name helpers are plain functions of their text
 * and need neither fixture nor clock.
 */
#include "LogicSimFixture.h"

#include "ax/Attributes.h"
#include "ax/Provider.h"

namespace vl {
namespace {

using sim::LogicBuilder;

// ---- Which Logic runs ------------------------------------------------------------------------

class BundleIDTest : public test::LogicSimTest {};

// The rows go through the ranking: a known identifier that is frontmost, then the first known one
// in the list, then an identifier starting with com.apple.logic, then a name starting with "Logic
// Pro". When none of these fits, the answer is still an identifier, com.apple.logic10. Being
// frontmost does not lift a weaker match: com.example.daw is both first and frontmost in its row
// with com.apple.logic11, and loses.
TEST_F(BundleIDTest, RulesOfChoice) {
    struct App {
        const char* id;
        const char* name;
    };
    struct Row {
        const char* why;
        std::vector<App> apps; // in launch order; the first is frontmost unless `front` says
        int front;             // index of the frontmost application
        const char* expected;
    };
    const Row rows[] = {
        {"nothing runs", {{"com.apple.finder", "Finder"}}, 0, "com.apple.logic10"},
        {"two Logic, neither frontmost: the first listed wins",
         {{"com.apple.finder", "Finder"},
          {"com.apple.mobilelogic", "Logic Pro"},
          {"com.apple.logic10", "Logic Pro"}},
         0,
         "com.apple.mobilelogic"},
        {"same, other order",
         {{"com.apple.finder", "Finder"},
          {"com.apple.logic10", "Logic Pro"},
          {"com.apple.mobilelogic", "Logic Pro"}},
         0,
         "com.apple.logic10"},
        {"a frontmost known Logic wins over the list order",
         {{"com.apple.logic10", "Logic Pro"}, {"com.apple.mobilelogic", "Logic Pro"}},
         1,
         "com.apple.mobilelogic"},
        {"an unknown com.apple.logic identifier comes before a name",
         {{"com.example.daw", "Logic Pro Studio"}, {"com.apple.logic11", "Logic"}},
         0,
         "com.apple.logic11"},
        {"a name that begins with Logic Pro",
         {{"com.apple.finder", "Finder"}, {"com.example.daw", "Logic Pro Studio"}},
         0,
         "com.example.daw"},
        {"Logic Pro only after other words is no Logic",
         {{"com.apple.finder", "Finder"}, {"com.example.daw", "My Logic Pro"}},
         0,
         "com.apple.logic10"},
        {"a prefix in another case is no Logic",
         {{"com.apple.finder", "Finder"}, {"com.example.daw", "logic pro"}},
         0,
         "com.apple.logic10"},
        {"the chosen one has no identifier",
         {{"com.apple.finder", "Finder"}, {"", "Logic Pro"}},
         0,
         "com.apple.logic10"},
    };
    // Each row needs its own workspace and its own session. The clock stands still between rows,
    // so a shared session would answer from its cache with the previous row's identifier.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ScopedWorkspace scoped;
        test::FreshLogicSession session;
        QList<RunningApplication> launched;
        for (const App& a : row.apps)
            launched.append(scoped.workspace().launch(QString::fromUtf8(a.id), QString::fromUtf8(a.name)));
        // Activated after all the launches, so that the frontmost application can differ from the
        // first listed one, as in the row where `front` is 1.
        launched[row.front].activate();
        EXPECT_EQ(LogicAX::bundleID(), QString::fromUtf8(row.expected));
    }
}

TEST_F(BundleIDTest, TerminatedApplicationsDoNotCount) {
    workspace().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"));
    auto logic = LogicBuilder().bundleID(QStringLiteral("com.apple.mobilelogic")).background().build();
    EXPECT_EQ(LogicAX::bundleID(), QStringLiteral("com.apple.mobilelogic"));
    logic->quit();
    // Without this wait the cached identifier of the Logic that has quit would still be returned.
    env.clock().advance(3.0);
    // The fallback identifier comes back although no Logic runs, so an identifier is no proof of a
    // running Logic; app() has to be asked for that.
    EXPECT_EQ(LogicAX::bundleID(), QStringLiteral("com.apple.logic10"));
    EXPECT_FALSE(LogicAX::app());
}

// The workspace's count of enumerations tells a cached answer from a computed one, even when both
// would give the same identifier.
TEST_F(BundleIDTest, CachedForThreeSeconds) {
    workspace().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"));
    auto first = LogicBuilder().background().build();
    EXPECT_EQ(LogicAX::bundleID(), QStringLiteral("com.apple.logic10"));
    EXPECT_EQ(workspace().enumerations(), 1);

    env.clock().advance(1.0);
    // This Logic would win at once if the choice were made again, so the old answer below can come
    // only from the cache.
    auto second = LogicBuilder().bundleID(QStringLiteral("com.apple.mobilelogic")).build(); // frontmost
    EXPECT_EQ(LogicAX::bundleID(), QStringLiteral("com.apple.logic10"));
    // 2.9 s after the computation: the cached answers given in between have not prolonged the
    // period, which runs from the computation and not from the last call.
    env.clock().advance(1.9);
    EXPECT_EQ(LogicAX::bundleID(), QStringLiteral("com.apple.logic10"));
    EXPECT_EQ(workspace().enumerations(), 1);

    // The limit itself is already outside the cache: 1.0 + 1.9 + 0.1 makes 3.0 s, and the
    // workspace is listed a second time.
    env.clock().advance(0.1); // 3.0 s after the computation
    EXPECT_EQ(LogicAX::bundleID(), QStringLiteral("com.apple.mobilelogic"));
    EXPECT_EQ(workspace().enumerations(), 2);
    // The new computation starts a new period.
    env.clock().advance(2.9);
    EXPECT_EQ(LogicAX::bundleID(), QStringLiteral("com.apple.mobilelogic"));
    EXPECT_EQ(workspace().enumerations(), 2);
}

TEST_F(BundleIDTest, NoLogicRunning) {
    workspace().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"));
    EXPECT_EQ(LogicAX::bundleID(), QStringLiteral("com.apple.logic10"));
    EXPECT_FALSE(LogicAX::app());
    EXPECT_FALSE(LogicAX::hasWindows());
}

TEST_F(BundleIDTest, AppAndWindowsOfTheChosenLogic) {
    auto logic = LogicBuilder().bundleID(QStringLiteral("com.apple.mobilelogic")).build();
    const auto app = LogicAX::app();
    ASSERT_TRUE(app);
    // Compared by process, since the identifier alone would not show that app() found this running
    // instance.
    EXPECT_EQ(app->processIdentifier(), logic->pid());
    EXPECT_TRUE(LogicAX::hasWindows());

    // Logic with every window closed.
    for (sim::Window* w = logic->model().mainWindow(); w; w = logic->model().focusedWindow())
        logic->model().closeWindow(w);
    // Logic still runs and the clock has not moved since the answer was true, so the windows are
    // looked up afresh while the identifier may stay cached.
    EXPECT_FALSE(LogicAX::hasWindows());
}

// The windows take 0.5 s to arrive and hasWindows() waits 0.3 s, so it answers false although a
// window is open. Callers must read false as "no window seen in time", not as proof that there is
// none.
TEST_F(BundleIDTest, HasWindowsGivesUpAfterItsShortTimeOut) {
    auto logic = LogicBuilder().latency(0.5, ax::attr::kWindows).build();
    const double start = env.clock().now();
    EXPECT_FALSE(LogicAX::hasWindows());
    EXPECT_NEAR(env.clock().now() - start, 0.3, 1e-6);
    EXPECT_EQ(LogicAX::blocages(), 0); // a time-out is not Logic refusing
}

// ---- Guarded reads ---------------------------------------------------------------------------

class GuardedReadTest : public test::LogicSimTest {
protected:
    // The window is fetched through the guarded read itself, before a test sets its fault. A
    // failed assertion here makes GoogleTest skip the test body, so the tests can rely on a valid
    // `window`.
    void SetUp() override {
        logic = LogicBuilder().build();
        app = ax::Element::application(logic->pid());
        window = LogicAX::el(LogicAX::attr(app, ax::attr::kFocusedWindow));
        ASSERT_TRUE(window);
    }
    // Declared before the two elements, so it is destroyed after them, and still before the
    // workspace and input held by the base class.
    std::unique_ptr<sim::SimulatedLogic> logic;
    ax::Element app;
    ax::Element window;
};

// One refusal for one attribute closes the guard for all reads of the session, whatever the
// element or attribute. With a refusal at t0, reads are skipped until t0 + 2.0.
TEST_F(GuardedReadTest, BacksOffTwoSecondsAfterCannotComplete) {
    logic->faults().cannotComplete(1, ax::attr::kTitle);
    const double t0 = env.clock().now();
    EXPECT_TRUE(LogicAX::attr(window, ax::attr::kTitle).isAbsent());
    EXPECT_EQ(LogicAX::blocages(), 1);
    EXPECT_EQ(LogicAX::dernierBlocage(), std::make_pair(ax::attr::kTitle, t0));
    EXPECT_DOUBLE_EQ(LogicAX::busyUntil(), t0 + 2.0);

    // Another attribute of another element, 1.9 s later: nothing, and Logic is not asked.
    env.clock().advance(1.9);
    // The count of requests is what proves the skipping: an empty answer alone could also come
    // from a question that Logic failed to answer.
    const int asked = logic->accessibility().requests();
    EXPECT_TRUE(LogicAX::attr(app, ax::attr::kRole).isAbsent());
    EXPECT_EQ(LogicAX::str(app, ax::attr::kTitle), QString());
    EXPECT_TRUE(LogicAX::kids(app).isEmpty());
    EXPECT_EQ(logic->accessibility().requests(), asked);
    EXPECT_EQ(LogicAX::blocages(), 1); // skipped reads are not counted

    // Now 2.1 s after the refusal. The role read reaches Logic again and costs exactly one
    // request.
    env.clock().advance(0.2);
    EXPECT_EQ(LogicAX::role(app), ax::role::kApplication);
    EXPECT_EQ(logic->accessibility().requests(), asked + 1);
    EXPECT_FALSE(LogicAX::kids(app).isEmpty());
}

TEST_F(GuardedReadTest, EveryCannotCompleteAnswerCountsAndRestartsTheBackOff) {
    logic->faults().cannotComplete(1);
    EXPECT_TRUE(LogicAX::title(window).isEmpty());
    // Lands exactly on busyUntil(). The next read is asked and refused, which takes the count to
    // 2, so the back-off no longer holds at its end time.
    env.clock().advance(2.0);
    logic->faults().cannotComplete(1, ax::attr::kRole);
    const double t1 = env.clock().now();
    EXPECT_TRUE(LogicAX::role(window).isEmpty());
    EXPECT_EQ(LogicAX::blocages(), 2);
    EXPECT_EQ(LogicAX::dernierBlocage().first, ax::attr::kRole);
    EXPECT_DOUBLE_EQ(LogicAX::busyUntil(), t1 + 2.0);
}

// The 2 s run from the answer, not from the question: asked at t0, refused at t0 + 0.5, closed
// until t0 + 2.5. Counting from the question would shorten the pause by the time Logic took to
// refuse.
TEST_F(GuardedReadTest, BackOffStartsWhenASlowAnswerArrives) {
    logic->faults().setLatency(0.5, ax::attr::kTitle);
    logic->faults().cannotComplete(1, ax::attr::kTitle);
    const double t0 = env.clock().now();
    EXPECT_TRUE(LogicAX::title(window).isEmpty());
    EXPECT_DOUBLE_EQ(LogicAX::dernierBlocage().second, t0 + 0.5);
    EXPECT_DOUBLE_EQ(LogicAX::busyUntil(), t0 + 2.5);
}

// The batched read keeps the guard: nothing is asked during the back-off, and a batch Logic
// cannot complete starts it, named by its attributes.
TEST_F(GuardedReadTest, BatchedReadsShareTheBackOff) {
    const QStringList names{ax::attr::kRole, ax::attr::kTitle};
    // A failed or skipped batch still holds one absent value per name, so callers may index the
    // result by the position of the name.
    auto absent = [](const QList<ax::Value>& values) {
        return values.size() == 2 && values[0].isAbsent() && values[1].isAbsent();
    };
    // The fault concerns the title alone, yet the role of the same batch is lost too, and the
    // refusal counts once for the batch.
    logic->faults().cannotComplete(1, ax::attr::kTitle);
    const double t0 = env.clock().now();
    EXPECT_TRUE(absent(LogicAX::attrs(window, names)));
    EXPECT_EQ(LogicAX::blocages(), 1);
    EXPECT_EQ(LogicAX::dernierBlocage(), std::make_pair(QStringLiteral("AXRole, AXTitle"), t0));

    const int asked = logic->accessibility().requests();
    EXPECT_TRUE(absent(LogicAX::attrs(window, names)));
    // A single read is held back as well: the batch and the single reads use the same guard in
    // both directions.
    EXPECT_TRUE(LogicAX::role(window).isEmpty());
    EXPECT_EQ(logic->accessibility().requests(), asked);

    env.clock().advance(2.0);
    const QList<ax::Value> values = LogicAX::attrs(window, names);
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0].toString(), ax::role::kWindow);
    EXPECT_EQ(values[1].toString(), LogicAX::title(window));
    EXPECT_EQ(LogicAX::blocages(), 1);
}

// Only a cannot-complete answer may start the back-off. These failures say nothing about Logic
// being busy, and pausing after them would blank out valid reads for two seconds.
TEST_F(GuardedReadTest, OtherFailuresGiveNothingAndChangeNoState) {
    struct Row {
        const char* why;
        // Element and fault are functions because they must run inside their row, after the faults
        // of the row before have been cleared.
        std::function<ax::Element()> element;
        const char* attribute;
        std::function<void()> fault;
    };
    const Row rows[] = {
        {"attribute Logic does not have", [&] { return window; }, "AXNoSuchThing", [] {}},
        {"attribute without value", [&] { return window; }, "AXValue", [] {}},
        {"no value answer", [&] { return window; }, "AXTitle",
         [&] { logic->faults().fail(ax::attr::kTitle, ax::Error::noValue); }},
        {"element gone",
         [&] {
             // The mixer is opened just to be closed: its element is taken while the window has
             // the focus and then outlives it.
             auto& w = logic->model().openWindow(QStringLiteral("mixer"));
             const auto gone = LogicAX::el(LogicAX::attr(app, ax::attr::kFocusedWindow));
             logic->model().closeWindow(&w);
             return gone;
         },
         "AXTitle", [] {}},
        {"null element", [] { return ax::Element(); }, "AXTitle", [] {}},
        {"time-out",
         [&] {
             app.setMessagingTimeout(0.2f);
             return window;
         },
         "AXTitle", [&] { logic->faults().setLatency(1.0, ax::attr::kTitle); }},
        {"process without Logic", [] { return ax::Element::application(999999); }, "AXRole", [] {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        logic->faults().clear();
        // Fetched before the fault is set, so that the fault strikes the read under test and not
        // the lookup of the element.
        const ax::Element element = row.element();
        row.fault();
        EXPECT_TRUE(LogicAX::attr(element, QString::fromUtf8(row.attribute)).isAbsent());
        EXPECT_EQ(LogicAX::blocages(), 0);
        // Strictly in the past: the read left no back-off behind, not even one ending at this
        // moment.
        EXPECT_LT(LogicAX::busyUntil(), env.clock().now());
    }
}

TEST_F(GuardedReadTest, TypedHelpers) {
    EXPECT_EQ(LogicAX::role(window), ax::role::kWindow);
    EXPECT_EQ(LogicAX::title(window), QStringLiteral("Untitled - Tracks"));
    // Not a string, not a list of elements, not an element: the empty answer of each helper.
    EXPECT_EQ(LogicAX::str(window, ax::attr::kPosition), QString());
    EXPECT_TRUE(LogicAX::kids(window).size() >= 2);
    EXPECT_TRUE(LogicAX::kids(LogicAX::el(LogicAX::attr(app, ax::attr::kFocusedUIElement))).isEmpty());
    EXPECT_FALSE(LogicAX::el(LogicAX::attr(window, ax::attr::kTitle)));
    EXPECT_FALSE(LogicAX::el(ax::Value()));
    // The parent arrives as a new element from Logic and still equals the one made from the
    // process identifier, so elements compare by what they refer to.
    EXPECT_EQ(LogicAX::el(LogicAX::attr(window, ax::attr::kParent)), app);
}

// ---- Name helpers ----------------------------------------------------------------------------

TEST(LogicAXNames, Fold) {
    // fold() removes case and accents but keeps spaces and punctuation. The decomposed accent is
    // written as two literals because the "d" after \x81 is a hexadecimal digit and would be read
    // as part of the escape.
    const std::pair<const char*, const char*> rows[] = {
        {"Piano Roll", "piano roll"},
        {"Édition", "edition"},
        {"ÑANDÚ", "nandu"},
        {"Éditeur", "editeur"},
        {"EDITEUR", "editeur"},
        {"E\xcc\x81"
         "dition",
         "edition"}, // decomposed accent
        {"Ça déménage", "ca demenage"},
        {"Módulo MIDI", "modulo midi"},
        {"Sans titre - Pistes", "sans titre - pistes"},
        {"", ""},
    };
    for (const auto& [in, out] : rows) {
        SCOPED_TRACE(in);
        EXPECT_EQ(LogicAX::fold(QString::fromUtf8(in)), QString::fromUtf8(out));
    }
}

// key() goes further than fold(): besides case and accents it drops whatever is neither letter nor
// digit, so "Pro-Q 3" and "proq3" meet.
TEST(LogicAXNames, Key) {
    // The letter outside the basic plane fills two QChars, and neither half counts as a letter by
    // itself, so key() has to look at whole code points. The Greek result is split before its "2"
    // for the same reason as the split literal in the fold rows.
    const std::pair<const char*, const char*> rows[] = {
        {"Violons 1 \xe2\x80\x94 Legato [v2]", "violons1legatov2"},
        {"Pro-Q 3", "proq3"},
        {"R\xc3\xa9verb \xc3\x89t\xc3\xa9", "reverbete"},
        {"\xce\x92\xce\x99\xce\x9f\xce\x9b\xce\x99 2", "\xce\xb2\xce\xb9\xce\xbf\xce\xbb\xce\xb9"
                                                       "2"}, // Greek letters kept
        {"\xf0\x9d\x90\x80x", "\xf0\x9d\x90\x80x"},          // a letter outside the basic plane
        {"\xe2\x80\x94 [] !", ""},
        {"", ""},
    };
    for (const auto& [in, out] : rows) {
        SCOPED_TRACE(in);
        EXPECT_EQ(LogicAX::key(QString::fromUtf8(in)), QString::fromUtf8(out));
    }
}

// norm() trims and turns three dots into one ellipsis character; clean() also takes the ellipsis
// out, wherever it stands. "Wait...." shows both: the first three dots become the ellipsis, the
// fourth stays, and clean() leaves "Wait.". Neither changes case, unlike fold() and key().
TEST(LogicAXNames, NormAndClean) {
    struct Row {
        const char* in;
        const char* norm;
        const char* clean;
    };
    const Row rows[] = {
        {"  Bounce...  ", "Bounce…", "Bounce"},
        {"Open…", "Open…", "Open"},
        {"Save As...", "Save As…", "Save As"},
        {"SHOW Mixer", "SHOW Mixer", "SHOW Mixer"}, // case kept
        {"Wait....", "Wait….", "Wait."},
        {"… Track …", "… Track …", "Track"},
        {"\u00a0Export\u00a0", "Export", "Export"},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(LogicAX::norm(QString::fromUtf8(row.in)), QString::fromUtf8(row.norm));
        EXPECT_EQ(LogicAX::clean(QString::fromUtf8(row.in)), QString::fromUtf8(row.clean));
    }
}

// A label counts when a listed phrase occurs anywhere in it, so "Slot d’effet MIDI 1" passes
// through "effet MIDI". The word MIDI alone is not enough.
TEST(LogicAXNames, EstBoutonMidi) {
    const std::pair<const char*, bool> rows[] = {
        {"Effet MIDI", true},
        {"MIDI FX", true},
        {"Módulo MIDI", true},
        {"Module MIDI", true},
        {"Efecto MIDI", true},
        {"Efectos MIDI", true},
        {"MIDI Plug-in", true},
        {"Slot d’effet MIDI 1", true},
        {"Effets MIDI", false}, // plain containment: "effets midi" holds no listed phrase
        {"Audio FX", false},
        {"MIDI", false},
        {"", false},
    };
    for (const auto& [text, expected] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LogicAX::estBoutonMidi(QString::fromUtf8(text)), expected);
    }
}

} // namespace
} // namespace vl
