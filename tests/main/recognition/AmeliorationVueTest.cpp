/*
 * Drives the improvement-data window through its real widgets and checks the model, the saved
 * settings and the e-mail requests behind them. The opening function reloads the model and shows
 * one shared window, which the tests reach through panneau(). Clicks then change settings, ticks
 * or visibility. Since the window and the mail composer outlive a single test, the fixture resets
 * both. The last test builds a view directly on its own model instead.
 */
#include "recognition/AmeliorationVue.h"
#include "LogicTest.h"
#include "core/Folders.h"
#include "desktop/MailComposer.h"
#include "recognition/Amelioration.h"
#include "recognition/Archive.h"
#include "texts/UiLanguage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>

namespace vl {
namespace {

using namespace Amelioration;

class AmeliorationVueTest : public test::LogicTest {
protected:
    // The handler accepts each message, so preparing an e-mail counts as a success with no mail
    // program involved. The single Zebra note gives the unread kind a count of 1 and leaves the
    // other kinds empty, which the expected labels and ticks rely on.
    AmeliorationVueTest() {
        MailComposer::reset();
        MailComposer::setHandler([](const MailComposer::Message&) { return true; });
        noterNonLu(QStringLiteral("Zebra"), {QStringLiteral("Harp")});
    }
    // Closes the shared window and removes the handler, so neither carries over into the next
    // test.
    ~AmeliorationVueTest() override {
        fermer();
        MailComposer::reset();
    }
    // Dereferences panneau(), so ouvrir must have been called first.
    static AmeliorationVue* vue() { return panneau()->findChild<AmeliorationVue*>(); }
    // Relies on the boxes being in the same order as sortes(). An index outside the list gives a
    // null pointer, not a crash at the lookup.
    static QCheckBox* coche(Sorte sorte) { return vue()->coches().value(sortes().indexOf(sorte)); }
};

TEST_F(AmeliorationVueTest, RowsHeadingAndFrequencyFollowTheModel) {
    // Saved before the window opens, because the loop expects the opening to select the matching
    // frequency button.
    env.defaults().setValue(QStringLiteral("amelioFrequence"), QStringLiteral("semaine"));
    struct Row {
        bool rappel;
        const char* heading;
    } rows[] = {
        {true, "Time to send your improvement data?"},
        {false, "Send my improvement data"},
    };
    // Remembers the window from the first pass; the second opening must reuse it and only refresh
    // its content.
    QDialog* first = nullptr;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.heading);
        ouvrir(row.rappel);
        ASSERT_TRUE(panneau());
        if (!first) first = panneau();
        EXPECT_EQ(panneau(), first) << "one window, kept";
        EXPECT_TRUE(panneau()->isVisible());
        // The title stays the same in both passes; only the heading inside the view depends on
        // rappel.
        EXPECT_EQ(panneau()->windowTitle(), QStringLiteral("Send my improvement data"));
        EXPECT_EQ(panneau()->size(), QSize(620, 560));
        EXPECT_EQ(vue()->titre()->text(), QString::fromUtf8(row.heading));
        ASSERT_EQ(vue()->coches().size(), 6);
        for (Sorte s : sortes()) {
            SCOPED_TRACE(brut(s).toStdString());
            // Only the unread kind has data, so its label ends in 1 and its box is ticked and
            // enabled. The other five end in 0 and are neither.
            const bool some = s == Sorte::nonLus;
            QCheckBox* box = coche(s);
            EXPECT_EQ(box->text(), titre(s) + QStringLiteral("  ·  ") + (some ? "1" : "0"));
            EXPECT_EQ(box->isChecked(), some);
            EXPECT_EQ(box->isEnabled(), some) << "a kind with nothing is disabled";
        }
        EXPECT_TRUE(vue()->frequence(QStringLiteral("semaine"))->isChecked());
        EXPECT_FALSE(vue()->frequence(QStringLiteral("mois"))->isChecked());
        EXPECT_TRUE(vue()->message()->isHidden());
        // A tick does not survive the next opening.
        coche(Sorte::nonLus)->click();
        // The box opened ticked, so the click clears it in the model too. The next pass expects it
        // ticked again, which shows that opening recomputes the ticks.
        EXPECT_FALSE(AmeliorationEtat::current().lignes()[1].coche);
    }
}

TEST_F(AmeliorationVueTest, ButtonsActOnTheModel) {
    ouvrir(false);
    // The choice is saved by the click itself, before any other button is used.
    vue()->frequence(QStringLiteral("jamais"))->click();
    EXPECT_EQ(env.defaults().stringValue(QStringLiteral("amelioFrequence")), QStringLiteral("jamais"));

    // Clears the only box that can be ticked, so preparing has nothing to send and must stop
    // before the mail composer.
    coche(Sorte::nonLus)->click();
    vue()->preparer()->click();
    EXPECT_FALSE(vue()->message()->isHidden());
    EXPECT_EQ(vue()->message()->text(), QStringLiteral("Nothing ticked."));
    EXPECT_TRUE(panneau()->isVisible()) << "the window stays open on a message";
    EXPECT_TRUE(MailComposer::requests().isEmpty());

    vue()->plusTard()->click();
    EXPECT_FALSE(panneau()->isVisible());
    // Has to be checked before the successful preparation below, which writes this same key.
    EXPECT_FALSE(env.defaults().contains(QStringLiteral("amelioDernierEnvoi"))) << "Later stamps nothing";

    ouvrir(false);
    EXPECT_TRUE(vue()->message()->isHidden()) << "the message is cleared at each opening";
    // Reopening ticked the unread box again, so this click goes through and yields exactly one
    // request.
    vue()->preparer()->click();
    EXPECT_EQ(MailComposer::requests().size(), 1);
    EXPECT_FALSE(panneau()->isVisible()) << "hidden once the e-mail is offered";
    EXPECT_TRUE(env.defaults().contains(QStringLiteral("amelioDernierEnvoi")));

    ouvrir(true);
    // Closing must hide the window, not destroy it, since panneau() is used again on the next
    // line.
    panneau()->close();
    EXPECT_FALSE(panneau()->isVisible()) << "the close button hides it";
    ouvrir(false);
    EXPECT_TRUE(panneau()->isVisible()) << "and it opens again";
}

TEST_F(AmeliorationVueTest, APreparationThatFailsShowsItsMessage) {
    const QString work = QDir(env.folders().temporary).filePath(QStringLiteral("VelmorTarnly-envoi"));
    // Clears any folder left at this path, as a plain file could not be written over it. That file
    // then keeps the archive step from using the path as its work folder.
    QDir(work).removeRecursively();
    ASSERT_TRUE(test::writeAll(work, "in the way"));
    ouvrir(false);
    // The unread box is ticked on opening, so the click gets past the "Nothing ticked." check and
    // fails at the archive.
    vue()->preparer()->click();
    EXPECT_EQ(vue()->message()->text(), QStringLiteral("The archive could not be prepared."));
    EXPECT_FALSE(vue()->message()->isHidden());
    EXPECT_TRUE(panneau()->isVisible());
}

TEST_F(AmeliorationVueTest, TheWindowSpeaksTheUILanguage) {
    // Chosen before the view is built, so its labels are created in French.
    UiLanguage::choose(QStringLiteral("fr"));
    AmeliorationEtat etat;
    // Passing true selects the reminder heading, as ouvrir(true) does for the shared window.
    etat.charger(true);
    AmeliorationVue vue(etat);
    // The comparison is exact, including the typographic apostrophe and the no-break space before
    // the question mark.
    EXPECT_EQ(vue.titre()->text(), QStringLiteral("Le moment d’envoyer vos données d’amélioration\u00a0?"));
    EXPECT_EQ(vue.plusTard()->text(), QStringLiteral("Plus tard"));
    EXPECT_EQ(vue.preparer()->text(), QStringLiteral("Préparer l’e-mail"));
    EXPECT_EQ(vue.frequence(QStringLiteral("jamais"))->text(), QStringLiteral("Jamais"));
    EXPECT_EQ(vue.coches().value(0)->text(), QStringLiteral("Délais que j’ai mesurés  ·  0"));
}

} // namespace
} // namespace vl
