#include "SetupFixture.h"

#include "setup/Assistant.h"
#include "setup/AssistantVue.h"
#include "texts/UiLanguage.h"

#include <QLabel>
#include <QPushButton>

using namespace vl;

namespace {

QStringList labels(const QWidget* window) {
    QStringList out;
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (!label->text().isEmpty()) out.append(label->text());
    return out;
}

} // namespace

class AssistantTest : public SetupTest {
protected:
    AssistantTest() {
        logic(QStringLiteral("Logic Pro.app"), QStringLiteral("12.0"));
        QDir().mkpath(articulations());
        test::writeAll(articulations() + "/Set.plist", "x");
    }
    int aides = 0;
    int supports = 0;
    Assistant assistant{{[this] { ++aides; }, [this] { ++supports; }}};
};

TEST_F(AssistantTest, FirstLaunchShowsOnceThenOnlyWhileARowBlocks) {
    assistant.montrerSiNecessaire();
    ASSERT_TRUE(assistant.fenetre());
    EXPECT_TRUE(assistant.fenetre()->isVisible());
    EXPECT_TRUE(env.defaults().boolValue(QStringLiteral("vlAssistantVu")));
    EXPECT_TRUE(labels(assistant.fenetre()).contains(QStringLiteral("Everything is ready.")));
    assistant.fermer();

    assistant.montrerSiNecessaire();
    EXPECT_FALSE(assistant.fenetre()->isVisible()) << "a later launch with every row met stays quiet";

    ax::setProcessTrusted(false);
    assistant.montrerSiNecessaire();
    EXPECT_TRUE(assistant.fenetre()->isVisible());
    EXPECT_EQ(assistant.bloquants(), 1);
}

TEST_F(AssistantTest, TheHeaderAndDefaultButtonFollowTheRowsWithinTwoSeconds) {
    ax::setProcessTrusted(false);
    assistant.montrer();
    auto* vue = static_cast<AssistantVue*>(assistant.fenetre());
    EXPECT_EQ(vue->finalButtonText(), QStringLiteral("Later"));
    EXPECT_TRUE(labels(vue).contains(QStringLiteral(
        "1 point(s) to fix before VelmorTarnly can work. Click each button: this list updates by itself.")));

    ax::setProcessTrusted(true);
    env.clock().advance(1.9);
    EXPECT_EQ(vue->finalButtonText(), QStringLiteral("Later"));
    env.clock().advance(0.2);
    EXPECT_EQ(vue->finalButtonText(), QStringLiteral("Start"));
    EXPECT_TRUE(labels(vue).contains(QStringLiteral("VelmorTarnly is set up correctly")));

    ScreenCapture::setAccessGranted(false);
    UiLanguage::choose(QStringLiteral("fr"));
    env.clock().advance(2.0);
    EXPECT_TRUE(
        labels(vue).contains(QStringLiteral("Prête à l’emploi. 1 point facultatif peut encore aider.")));
}

TEST_F(AssistantTest, TheRefreshStopsOnceTheWindowIsHidden) {
    assistant.montrer();
    assistant.montrer();
    EXPECT_TRUE(assistant.rafraichissementActif());
    assistant.fenetre()->close(); // the close box hides
    EXPECT_FALSE(assistant.fenetre()->isHidden() == false);
    env.clock().advance(2.1);
    EXPECT_FALSE(assistant.rafraichissementActif());

    int refreshes = 0;
    QObject::connect(&assistant, &Assistant::verifsChanged, [&] { ++refreshes; });
    env.clock().advance(10);
    EXPECT_EQ(refreshes, 0);

    QWidget* first = assistant.fenetre();
    assistant.montrer();
    EXPECT_EQ(assistant.fenetre(), first) << "one window for the life of the program";
    EXPECT_EQ(refreshes, 1);
    assistant.fermer();
    EXPECT_FALSE(assistant.rafraichissementActif());
}

TEST_F(AssistantTest, ButtonsShowOnlyForUnmetRowsAndRunTheirAction) {
    ScreenCapture::setAccessGranted(false);
    assistant.montrer();
    auto* vue = static_cast<AssistantVue*>(assistant.fenetre());
    const QList<QPushButton*> buttons = vue->rowButtons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Open Screen Recording settings"));
    buttons[0]->click();
    EXPECT_EQ(workspace().openedURLs().last(),
              QUrl("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"));

    for (QPushButton* b : vue->findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("Help")) b->click();
        if (b->text() == QStringLiteral("Write to support")) b->click();
    }
    EXPECT_EQ(aides, 1);
    EXPECT_EQ(supports, 1);
}
