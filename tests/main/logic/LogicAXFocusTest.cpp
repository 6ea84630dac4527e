/*
 * Checks what LogicAX reads around the keyboard focus of a simulated Logic: the context text, and
 * the text field that receives typing. Each test builds a process with LogicBuilder, places the
 * focus or makes some reads slow or failing, then compares the answer with the model. contextText
 * joins the window title, the focus and its ancestors with " · ", going outwards, and the tests
 * pin its limits on length, depth and time at their edges. Time comes from env.clock(), so slow
 * reads and waits move a simulated clock.
 */
#include "LogicSimFixture.h"
#include "ax/Attributes.h"

namespace vl {
namespace {

using sim::LogicBuilder;
using sim::View;

class FocusTest : public test::LogicSimTest {
protected:
    // A chain of `depth` nested groups in the main window, described "L1" (outermost) to
    // "L<depth>", with the focus on the innermost.
    static std::function<void(sim::LogicModel&)> chain(int depth, const QString& description = {}) {
        // The captures are copies because the lambda runs after chain() has returned.
        return [depth, description](sim::LogicModel& m) {
            View* at = m.mainWindow();
            for (int i = 1; i <= depth; ++i) {
                at = &at->add(ax::role::kGroup, {}, QStringLiteral("L%1").arg(i));
                at->frame = QRectF(300, 200, 100, 100);
            }
            // Only the innermost group gets the given text: chain(2, "x") has the focus on "x"
            // inside "L1".
            if (!description.isEmpty()) at->description = description;
            m.touch();
            m.setFocus(at);
        };
    }
};

TEST_F(FocusTest, WindowTitleThenTheFocusAndItsAncestors) {
    auto logic = LogicBuilder().build();
    // The layout area, its scroll area and its group are all described "Tracks": listed once.
    EXPECT_EQ(LogicAX::contextText(logic->pid()), QStringLiteral("Untitled - Tracks · Tracks"));

    auto french = LogicBuilder()
                      .language(sim::Language::fr)
                      .project(QStringLiteral("Film"))
                      .window(QStringLiteral("mixer"))
                      .build();
    EXPECT_EQ(LogicAX::contextText(french->pid()),
              QStringLiteral("Film - Table de mixage · Table de mixage"));
}

TEST_F(FocusTest, TitleOfTheFocusEqualToTheWindowTitleIsListedOnce) {
    // The focused group carries the window's title as its description, so only its parent L1 is
    // added after the title.
    auto logic = LogicBuilder().with(chain(2, QStringLiteral("Untitled - Tracks"))).build();
    EXPECT_EQ(LogicAX::contextText(logic->pid()), QStringLiteral("Untitled - Tracks · L1"));
}

TEST_F(FocusTest, LengthLimitOfTexts) {
    // 59 characters are kept and 60 are not. A text that is too long is left out whole, not cut,
    // so the window title then stands alone.
    const QString of59(59, u'x');
    const QString of60(60, u'y');
    auto logic = LogicBuilder().with(chain(1, of59)).build();
    EXPECT_EQ(LogicAX::contextText(logic->pid()), QStringLiteral("Untitled - Tracks · ") + of59);
    auto longer = LogicBuilder().with(chain(1, of60)).build();
    EXPECT_EQ(LogicAX::contextText(longer->pid()), QStringLiteral("Untitled - Tracks"));
    // Characters, not UTF-16 units: 59 emoji are 118 units.
    QString emoji;
    for (int i = 0; i < 59; ++i)
        emoji += QStringLiteral("🎻");
    auto wide = LogicBuilder().with(chain(1, emoji)).build();
    EXPECT_EQ(LogicAX::contextText(wide->pid()), QStringLiteral("Untitled - Tracks · ") + emoji);
}

TEST_F(FocusTest, ReadsTheFocusAndItsTwentyFourNearestAncestors) {
    auto logic = LogicBuilder().with(chain(30)).build();
    QStringList expected{QStringLiteral("Untitled - Tracks")};
    // The focus L30 and its 24 ancestors L29 to L6 make 25 texts; L5 to L1 are out of reach. The
    // window title comes first all the same, because it is not read by walking up.
    for (int i = 30; i >= 6; --i)
        expected.append(QStringLiteral("L%1").arg(i));
    EXPECT_EQ(LogicAX::contextText(logic->pid()), expected.join(QStringLiteral(" · ")));
}

TEST_F(FocusTest, TimeBudget) {
    struct Row {
        const char* why;
        double latency; // per read of a description
        int depth;
        bool answered;
    };
    // The cost of a row is its latency times depth + 1, as the window's description is read too.
    // Three reads of 0.1 s make 0.30 s and pass; four make 0.40 s and fail. Three of 0.12 s make
    // 0.36 s and fail, although the last one starts at 0.24 s, so the time is checked after a read
    // as well.
    const Row rows[] = {
        {"quick", 0.0, 30, true},
        {"three slow reads: 0.30 s", 0.1, 2, true}, // the focus, L1 and the window
        {"four slow reads: 0.40 s", 0.1, 3, false},
        {"the last read runs over", 0.12, 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        auto logic =
            LogicBuilder().with(chain(row.depth)).latency(row.latency, ax::attr::kDescription).build();
        const auto text = LogicAX::contextText(logic->pid());
        // Running out of time gives no value at all, unlike the empty string given when nothing
        // could be read.
        EXPECT_EQ(text.has_value(), row.answered);
        if (text) {
            EXPECT_TRUE(text->startsWith(QStringLiteral("Untitled - Tracks")));
        }
    }
}

TEST_F(FocusTest, EachRequestIsBoundedByTheShortTimeOut) {
    auto logic = LogicBuilder().latency(5.0, ax::attr::kFocusedWindow).build();
    const double start = env.clock().now();
    // The focused window is lost to the time-out; the walk up still reaches the window's title.
    EXPECT_EQ(LogicAX::contextText(logic->pid()), QStringLiteral("Tracks · Untitled - Tracks"));
    // The clock moves by the 0.15 s time-out, not by the 5 s the read would take.
    EXPECT_NEAR(env.clock().now() - start, 0.15, 1e-6);
    // A time-out on this read is not counted as a block, so the reads after it still go through.
    EXPECT_EQ(LogicAX::blocages(), 0);
}

TEST_F(FocusTest, NothingToReadGivesTheEmptyString) {
    auto logic = LogicBuilder().build();
    logic->faults().cannotComplete(1, ax::attr::kFocusedWindow);
    EXPECT_EQ(LogicAX::contextText(logic->pid()), QString()); // back-off: every read skipped
    EXPECT_EQ(LogicAX::contextText(999999), QString());       // no such process
    // The back-off lasts 2 s; once it is over, reads reach Logic again. With no focus, only the
    // window title is left.
    env.clock().advance(2.0);
    logic->model().setFocus(nullptr);
    EXPECT_EQ(LogicAX::contextText(logic->pid()), QStringLiteral("Untitled - Tracks"));
}

// ---- Text fields -----------------------------------------------------------------------------

TEST_F(FocusTest, ChampSaisieTakesTextInputsOnly) {
    // The role alone decides: every row holds the same value "abc", yet the button and the layout
    // area are refused.
    const std::pair<const char*, bool> rows[] = {
        {"AXTextField", true},   {"AXTextArea", true}, {"AXComboBox", true},
        {"AXSearchField", true}, {"AXButton", false},  {"AXLayoutArea", false},
    };
    for (const auto& [role, taken] : rows) {
        SCOPED_TRACE(role);
        auto logic = LogicBuilder().focusedField(QStringLiteral("abc"), {}, QString::fromUtf8(role)).build();
        const ax::Element field = LogicAX::champSaisie();
        EXPECT_EQ(bool(field), taken);
        if (field) {
            EXPECT_EQ(LogicAX::str(field, ax::attr::kValue), QStringLiteral("abc"));
        }
    }
}

TEST_F(FocusTest, ChampSaisieWithoutLogicOrFocus) {
    // No simulated Logic has been built yet at this point.
    EXPECT_FALSE(LogicAX::champSaisie());
    auto logic = LogicBuilder().build();
    logic->model().setFocus(nullptr);
    EXPECT_FALSE(LogicAX::champSaisie());
}

TEST_F(FocusTest, ToutSelectionnerSelectsInUtf16Units) {
    // The number is the expected selection length: "Cœur 🎻" is 4 letters, 1 space and 2 units, so
    // 7.
    const std::pair<const char*, std::int64_t> rows[] = {
        {"", 0}, {"Audio 1", 7}, {"Cœur 🎻", 7}, // the violin is two UTF-16 units
    };
    for (const auto& [value, length] : rows) {
        SCOPED_TRACE(value);
        auto logic = LogicBuilder().focusedField(QString::fromUtf8(value)).build();
        const ax::Element field = LogicAX::champSaisie();
        ASSERT_TRUE(field);
        // The starting range differs from every expected one, so the check fails if
        // toutSelectionner changes nothing, even for the empty text.
        logic->model().focusedView()->selection = {1, 0};
        LogicAX::toutSelectionner(field);
        EXPECT_EQ(logic->model().focusedView()->selection, (ax::Range{0, length}));
    }
}

TEST_F(FocusTest, RenameATrackByTyping) {
    auto logic = LogicBuilder().build();
    ASSERT_EQ(LogicAX::press(logic->path(QStringLiteral("track.rename"))), PressResult::ok);
    const ax::Element field = LogicAX::champSaisie();
    ASSERT_TRUE(field);
    EXPECT_EQ(LogicAX::str(field, ax::attr::kValue), QStringLiteral("Audio 1"));
    // The caret stands after the 7 characters of "Audio 1". Without toutSelectionner, the typed
    // text would be added to the old name instead of replacing it.
    logic->model().focusedView()->selection = {7, 0};
    LogicAX::toutSelectionner(field);
    Input::current().typeText(QStringLiteral("Cordes"));
    Input::current().keyStroke(KeyCode::returnKey);
    EXPECT_EQ(logic->model().selectedTrackName(), QStringLiteral("Cordes"));
    // Return has confirmed the name and ended the editing, so no text field holds the focus any
    // more.
    EXPECT_FALSE(LogicAX::champSaisie());
}

} // namespace
} // namespace vl
