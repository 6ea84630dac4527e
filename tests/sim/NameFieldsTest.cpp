/*
 * Renames tracks through accessibility elements and the Track menu, and checks what each variant
 * of the simulated header field makes of the new name. A test builds a simulation with the options
 * of one variant, finds the view in the model, wraps it as an element by process and view id, and
 * acts on that as an outside program would. The results are read from both sides: the element's
 * value and the model's track. The last test checks the inspector's label in each language.
 */
#include "TestEnv.h"

#include "input/InProcessInput.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

namespace vl {
namespace {

using sim::LogicBuilder;
using sim::NameField;
using sim::TracksOptions;
using sim::View;

class NameFieldsTest : public test::EnvTest {
protected:
    ScopedWorkspace m_workspace;
    ScopedInput m_input;

    static ax::Element element(const sim::SimulatedLogic& logic, const View* view) {
        // The element holds ids and no pointer to the view, so it can outlive the view; the test
        // of the rebuilt header depends on that.
        return ax::Element::make(logic.pid(), view->id());
    }
    static QString value(const ax::Element& e) {
        ax::Value v;
        // The error code is dropped: a failed read leaves v unset and comes back as an empty
        // string, which then fails the caller's comparison.
        e.copyAttributeValue(ax::attr::kValue, v);
        return v.toString().value_or(QString());
    }
};

TEST_F(NameFieldsTest, HeaderFieldsTakeNamesAsTheirVariantSays) {
    struct Row {
        const char* why;
        NameField field;
        const char* readBack;
        const char* track;
    };
    // All three are asked for "Violins". What the field reads back and the track's name agree in
    // each variant, even where the name is not the one asked for.
    const Row rows[] = {
        {"renames", NameField::renames, "Violins", "Violins"},
        {"keeps the old name", NameField::keepsOld, "Strings", "Strings"},
        {"reads back another name", NameField::readsOther, "Violins (2)", "Violins (2)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        auto logic = LogicBuilder()
                         .track("Piano")
                         .track("Strings")
                         .trackOptions([&](TracksOptions& o) { o.headerField = row.field; })
                         .build();
        const View* field = logic->model().tracks().headerField(2);
        ASSERT_TRUE(field);
        const ax::Element e = element(*logic, field);
        EXPECT_EQ(value(e), QStringLiteral("Strings"));
        // Setting the value succeeds in every variant, also in the one that keeps the old name,
        // and so does confirming. Success alone says nothing about the rename, which is why the
        // value is read again below.
        EXPECT_EQ(e.setAttributeValue(ax::attr::kValue, ax::Value(QStringLiteral("Violins"))),
                  ax::Error::success);
        EXPECT_EQ(e.performAction(ax::action::kConfirm), ax::Error::success);
        EXPECT_EQ(value(e), QString::fromUtf8(row.readBack));
        EXPECT_EQ(logic->model().tracks().track(2).name, QString::fromUtf8(row.track));
    }
}

TEST_F(NameFieldsTest, ARebuiltHeaderLeavesItsOldElementStale) {
    auto logic = LogicBuilder()
                     .track("Piano")
                     .track("Strings")
                     .trackOptions([](TracksOptions& o) {
                         o.headerField = NameField::renames;
                         o.rebuildOnRename = true;
                     })
                     .build();
    // Both elements are taken before the rename, while the views they name still exist.
    const ax::Element before = element(*logic, logic->model().tracks().header(2));
    const ax::Element field = element(*logic, logic->model().tracks().headerField(2));
    field.setAttributeValue(ax::attr::kValue, ax::Value(QStringLiteral("Violins")));
    // The rename happens on confirming, and with rebuildOnRename it replaces the header view with
    // a new one.
    field.performAction(ax::action::kConfirm);
    ax::Value v;
    // The old element must fail outright and not answer with the new header's description.
    EXPECT_EQ(before.copyAttributeValue(ax::attr::kDescription, v), ax::Error::invalidElement);
    // Asked for again by track number, as the earlier view is gone. The new one must carry the new
    // name and hang in the same list.
    const View* after = logic->model().tracks().header(2);
    EXPECT_EQ(after->description, QStringLiteral("Track 2 “Violins”"));
    EXPECT_EQ(after->parent(), logic->model().tracks().list());
}

TEST_F(NameFieldsTest, TheTrackMenuFocusesTheHeaderFieldOrNothing) {
    for (auto menu : {TracksOptions::MenuRename::headerField, TracksOptions::MenuRename::nothing}) {
        auto logic = LogicBuilder()
                         .track("Piano")
                         .track("Strings")
                         .selected({2})
                         .trackOptions([menu](TracksOptions& o) {
                             o.headerField = NameField::renames;
                             o.menuRename = menu;
                         })
                         .build();
        logic->model().press(*logic->model().item(QStringLiteral("track.rename")));
        if (menu == TracksOptions::MenuRename::nothing) {
            EXPECT_EQ(logic->model().focusedView(), nullptr);
            // No field has the focus, so there is nothing to type into.
            continue;
        }
        ASSERT_EQ(logic->model().focusedView(), logic->model().tracks().headerField(2));
        // Replaces "Strings" whole, which works only if focusing the field also selected its text;
        // otherwise the name would come out as a mix of the two.
        logic->model().typeText(QStringLiteral("Violins"));
        logic->model().keyDown(36, 0, QStringLiteral("\r"), QStringLiteral("\r"));
        EXPECT_EQ(logic->model().tracks().track(2).name, QStringLiteral("Violins"));
    }
}

TEST_F(NameFieldsTest, InspectorLabelsInEachLanguage) {
    // In the order of sim::allLanguages, which i follows: a language added there needs its label
    // here, at the same place. The French label has a narrow no-break space before the colon.
    const char* labels[] = {"Track:", "Piste\u202F:", "Pista :"};
    int i = 0;
    for (sim::Language l : sim::allLanguages) {
        auto logic = LogicBuilder().language(l).track("Piano").on("inspector").build();
        // Found by role and by the colon, not by the words, so that one search serves all the
        // languages and the exact text is left to the comparison below.
        const View* label = logic->model().mainWindow()->findFirst([](const View& v) {
            return v.role == ax::role::kStaticText && v.text().contains(QLatin1Char(':'));
        });
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), QString::fromUtf8(labels[i++]));
        // Two groups between the label and the inspector.
        EXPECT_EQ(label->parent()->parent()->parent()->identifier, QStringLiteral("inspector"));
    }
}

} // namespace
} // namespace vl
