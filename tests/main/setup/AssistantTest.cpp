/*
 * Checks the setup assistant against a simulated Mac: when its window appears, what its header and
 * buttons say, and when its refresh runs. Each test sets permissions, language or bundle path,
 * shows the window, then reads labels and buttons back from the widget tree. Time moves only when
 * a test advances the simulated clock, so refresh checks are exact and need no waiting. The
 * fixture starts with the rows met, and each test withdraws what it needs.
 */
#include "SetupFixture.h"

#include "setup/Assistant.h"
#include "setup/AssistantVue.h"
#include "texts/UiLanguage.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>

#include <QPushButton>
#include <algorithm>

using namespace vl;

namespace {

// Searches the whole widget tree, not just direct children, and includes hidden labels because
// visibility is not tested. Callers that use contains() on the result compare whole label texts,
// so a header with an extra sentence needs its full text or a prefix search.
QStringList labels(const QWidget* window) {
    QStringList out;
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (!label->text().isEmpty()) out.append(label->text());
    return out;
}

} // namespace

class AssistantTest : public SetupTest {
protected:
    // The assistant member already exists when this body runs, so the Logic bundle and the
    // articulation file are written after it is built. The tests therefore rely on the rows being
    // read at showing or refreshing, not at construction.
    AssistantTest() {
        logic(QStringLiteral("Logic Pro.app"), QStringLiteral("12.0"));
        QDir().mkpath(articulations());
        test::writeAll(articulations() + "/Set.plist", "x");
    }
    int aides = 0;
    int supports = 0;
    // Declared after the two counters its callbacks increment, so they are initialised before it
    // and outlive it.
    Assistant assistant{{[this] { ++aides; }, [this] { ++supports; }}};
};

// Covers the three cases in order: first launch shows even with nothing to fix, a later launch
// with the rows met stays hidden, and a later launch with a blocking row shows again.
TEST_F(AssistantTest, FirstLaunchShowsOnceThenOnlyWhileARowBlocks) {
    assistant.montrerSiNecessaire();
    ASSERT_TRUE(assistant.fenetre());
    EXPECT_TRUE(assistant.fenetre()->isVisible());
    // The flag is already stored while the window is still open, so a launch counts as seen
    // without waiting for the user to close it.
    EXPECT_TRUE(env.defaults().boolValue(QStringLiteral("vlAssistantVu")));
    EXPECT_TRUE(labels(assistant.fenetre()).contains(QStringLiteral("Everything is ready.")));
    assistant.fermer();

    assistant.montrerSiNecessaire();
    EXPECT_FALSE(assistant.fenetre()->isVisible()) << "a later launch with every row met stays quiet";

    // Accessibility is a blocking row: refusing it alone brings the window back and makes
    // bloquants() 1.
    ax::setProcessTrusted(false);
    assistant.montrerSiNecessaire();
    EXPECT_TRUE(assistant.fenetre()->isVisible());
    EXPECT_EQ(assistant.bloquants(), 1);
}

TEST_F(AssistantTest, TheHeaderAndDefaultButtonFollowTheRowsWithinTwoSeconds) {
    ax::setProcessTrusted(false);
    assistant.montrer();
    // The cast is unchecked, so it holds only as long as fenetre() returns an AssistantVue.
    auto* vue = static_cast<AssistantVue*>(assistant.fenetre());
    EXPECT_EQ(vue->finalButtonText(), QStringLiteral("Later"));
    EXPECT_TRUE(labels(vue).contains(QStringLiteral(
        "1 point to fix before VelmorTarnly can work. Click each button: this list updates by itself.")));

    ax::setProcessTrusted(true);
    // The two advances bracket the two-second refresh: at 1.9 s the button still reads Later, at
    // 2.1 s it has become Start without the window being shown again.
    env.clock().advance(1.9);
    EXPECT_EQ(vue->finalButtonText(), QStringLiteral("Later"));
    env.clock().advance(0.2);
    EXPECT_EQ(vue->finalButtonText(), QStringLiteral("Start"));
    EXPECT_TRUE(labels(vue).contains(QStringLiteral("VelmorTarnly is set up correctly")));

    // Screen recording is optional: refusing it leaves the header at ready and adds one optional
    // point, where accessibility would have counted as a point to fix.
    ScreenCapture::setAccessGranted(false);
    UiLanguage::choose(QStringLiteral("fr"));
    // The clock goes from 2.1 s to 4.1 s, past the next refresh, which must pick up both the
    // permission and the new language.
    env.clock().advance(2.0);
    EXPECT_TRUE(
        labels(vue).contains(QStringLiteral("Prête à l’emploi. 1 point facultatif peut encore aider.")));
}

// The header counts the points to fix in the form its language gives the number.
TEST_F(AssistantTest, TheHeaderCountsThePointsToFixInEachLanguage) {
    const struct {
        const char* language;
        bool inApplications;
        const char* header;
    } rows[] = {
        {"en", true, "1 point to fix before VelmorTarnly can work."},
        {"en", false, "2 points to fix before VelmorTarnly can work."},
        {"fr", true, "1 point à régler pour que VelmorTarnly fonctionne."},
        {"fr", false, "2 points à régler pour que VelmorTarnly fonctionne."},
        {"es", true, "1 punto por resolver para que VelmorTarnly funcione."},
        {"es", false, "2 puntos por resolver para que VelmorTarnly funcione."},
    };
    // Accessibility stays refused for every row and gives the first point. A bundle path outside
    // the applications folder adds the second, so false in the table means 1 + 1 = 2 and the
    // plural form.
    ax::setProcessTrusted(false);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.language) + (row.inApplications ? " one" : " two"));
        UiLanguage::choose(QString::fromLatin1(row.language));
        Application::setBundlePath(
            row.inApplications ? QDir(env.folders().applications).filePath(QStringLiteral("VelmorTarnly"))
                               : env.folders().inHome(QStringLiteral("Downloads/VelmorTarnly")));
        assistant.rafraichir();
        assistant.montrer();
        const QStringList shown = labels(assistant.fenetre());
        // Matches a prefix, because the header label goes on with a second sentence after the
        // count.
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString& text) {
            return text.startsWith(QString::fromUtf8(row.header));
        })) << shown.join(QStringLiteral(" | ")).toStdString();
    }
}

// Each row's wrapped text gets the lines it needs in every language: the list scrolls instead.
TEST_F(AssistantTest, RowTextsAreWholeInEveryLanguage) {
    ScreenCapture::setAccessGranted(false);
    ax::setProcessTrusted(false);
    for (const char* language : {"en", "fr", "es"}) {
        SCOPED_TRACE(language);
        UiLanguage::choose(QString::fromLatin1(language));
        assistant.rafraichir();
        assistant.montrer();
        QWidget* vue = assistant.fenetre();
        // Geometry is settled before measuring; without these two calls the heights could still be
        // those of the previous language.
        vue->layout()->activate();
        QCoreApplication::processEvents();
        int wrapped = 0;
        for (const QLabel* label : vue->findChildren<QLabel*>()) {
            if (!label->isVisible() || !label->wordWrap()) continue;
            ++wrapped;
            // heightForWidth gives the height the wrapped text needs at the label's present width,
            // so a smaller actual height means cut-off lines.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
        // Keeps the loop from passing without checking anything: at least six wrapped labels must
        // have been measured.
        EXPECT_GT(wrapped, 5);
    }
}

TEST_F(AssistantTest, TheRefreshStopsOnceTheWindowIsHidden) {
    // Shown twice on purpose: a repeated call must not leave a second refresh running after the
    // window is hidden.
    assistant.montrer();
    assistant.montrer();
    EXPECT_TRUE(assistant.rafraichissementActif());
    assistant.fenetre()->close(); // the close box hides
    EXPECT_FALSE(assistant.fenetre()->isHidden() == false);
    // After the close box, the refresh is only required to have stopped once the next two-second
    // tick has passed. fermer(), at the end of this test, must stop it at once.
    env.clock().advance(2.1);
    EXPECT_FALSE(assistant.rafraichissementActif());

    int refreshes = 0;
    QObject::connect(&assistant, &Assistant::verifsChanged, [&] { ++refreshes; });
    // Ten seconds would hold five refreshes at the two-second pace, so a count of zero shows that
    // none is left running.
    env.clock().advance(10);
    EXPECT_EQ(refreshes, 0);

    QWidget* first = assistant.fenetre();
    assistant.montrer();
    EXPECT_EQ(assistant.fenetre(), first) << "one window for the life of the program";
    // The clock has not moved since the count was zero, so this one refresh comes from montrer()
    // itself.
    EXPECT_EQ(refreshes, 1);
    assistant.fermer();
    EXPECT_FALSE(assistant.rafraichissementActif());
}

TEST_F(AssistantTest, ButtonsShowOnlyForUnmetRowsAndRunTheirAction) {
    // The only unmet row, hence exactly one row button. Being optional does not deprive a row of
    // its button.
    ScreenCapture::setAccessGranted(false);
    assistant.montrer();
    auto* vue = static_cast<AssistantVue*>(assistant.fenetre());
    const QList<QPushButton*> buttons = vue->rowButtons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Open Screen Recording settings"));
    buttons[0]->click();
    EXPECT_EQ(workspace().openedURLs().last(),
              QUrl("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"));

    // These buttons are found by their English text, so the test depends on the interface being in
    // English.
    for (QPushButton* b : vue->findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("Help")) b->click();
        if (b->text() == QStringLiteral("Write to support")) b->click();
    }
    EXPECT_EQ(aides, 1);
    EXPECT_EQ(supports, 1);
}
