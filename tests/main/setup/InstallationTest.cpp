/*
 * Checks the offer to move a freshly downloaded program to the Applications folder. The fixture
 * writes a bundle into Downloads and hands Installation a set of operations whose effects are
 * recorded instead of reaching the system, except for the copy, which is real. A test then scripts
 * the answer to the alert, calls proposerApplications and compares its result with the recorded
 * calls, the stored refusal and the files on disk. True means that the copy was made and opened;
 * false means that this instance goes on running.
 */
#include "SetupFixture.h"

#include "desktop/Alerts.h"
#include "setup/Installation.h"
#include "texts/UiLanguage.h"

using namespace vl;

TEST(InstallationTexts, LanguageIsTheWholeSetting) {
    test::TestEnv env;
    // Index 1 is French, 2 Spanish and 0 English, which also takes whatever is not an exact match:
    // "fr-FR" gives 0, not 1, because the region is not stripped.
    const std::pair<const char*, int> cases[] = {{"fr", 1},    {"es", 2}, {"en", 0},
                                                 {"fr-FR", 0}, {"", 0},   {"de", 0}};
    for (const auto& [value, index] : cases) {
        SCOPED_TRACE(value);
        UiLanguage::choose(QString::fromLatin1(value));
        EXPECT_EQ(Installation::langue(), index);
    }
    // An absent setting is a different state from the empty string tried above, and must also end
    // in English.
    env.defaults().remove(QStringLiteral("vlLang"));
    EXPECT_EQ(Installation::langue(), 0);
    EXPECT_EQ(Installation::t(QStringLiteral("pas")), QStringLiteral("Not now"));
    // An unknown key comes back unchanged, so a missing text shows up as its key rather than as an
    // empty label.
    EXPECT_EQ(Installation::t(QStringLiteral("inconnue")), QStringLiteral("inconnue"));
}

class InstallationTest : public SetupTest {
protected:
    InstallationTest() {
        downloaded = env.folders().inHome(QStringLiteral("Downloads/VelmorTarnly 2.app"));
        sim::writeBundle(downloaded, QStringLiteral("1.0"));
        // The base constructor has already placed the program in the applications folder, where no
        // offer is made, so the path has to be moved to Downloads here.
        Application::setBundlePath(downloaded);
        // The path is recorded before the outcome is decided, so a refused attempt is listed too.
        // With trashWorks false the removal is skipped and the old bundle stays in place.
        ops.corbeille = [this](const QString& path) {
            trashed.append(path);
            return trashWorks && QDir(path).removeRecursively();
        };
        // Captured by value below, because this local ends with the constructor while the copy
        // operation is called later, from the tests.
        const Installation::Operations real = Installation::Operations::systeme();
        ops.copier = [this, real](const QString& from, const QString& to) {
            return copyWorks && real.copier(from, to);
        };
        ops.quarantaine = [this](const QString& path) { cleared.append(path); };
        // Reports success before returning, so everything that follows the opening has already
        // happened when proposerApplications returns and the tests need no event loop.
        ops.ouvrir = [this](const QString& bundle, std::function<void(bool)> done) {
            opened.append(bundle);
            done(true);
        };
        ops.quitter = [this] { ++quits; };
    }
    QString destination() const { return env.folders().applications + "/VelmorTarnly 2.app"; }

    QString downloaded;
    Installation::Operations ops;
    // The operations read both flags through this at the time of the call, so a test may change
    // them between two offers.
    bool trashWorks = true;
    bool copyWorks = true;
    QStringList trashed, cleared, opened;
    int quits = 0;
};

TEST_F(InstallationTest, NoOfferFromTheApplicationsFoldersOrWhenDeclinedForGood) {
    // Answers "move" to whatever is asked, so an offer made by mistake would also copy the bundle
    // and return true.
    ScopedAlerts alerts([](const Alert&) { return 0; });
    for (const QString& place :
         {env.folders().applications + "/VelmorTarnly", env.folders().userApplications() + "/VelmorTarnly",
          env.folders().inHome("DEV APP QX/VelmorTarnly")}) {
        Application::setBundlePath(place);
        EXPECT_FALSE(Installation::proposerApplications(ops));
    }
    // Back in Downloads the offer would be due again, which leaves the stored refusal as the sole
    // reason for silence.
    Application::setBundlePath(downloaded);
    env.defaults().setValue(QStringLiteral("vlNePlusProposerApplications"), true);
    EXPECT_FALSE(Installation::proposerApplications(ops));
    EXPECT_TRUE(alerts.shown().isEmpty());
}

TEST_F(InstallationTest, TheAnswers) {
    struct Case {
        const char* name;
        int answer;
        bool leaves;
        bool neverAgain;
    };
    // An answer is the button's index, 0 to move and 1 for not now, combined with suppressedFlag
    // when the box is ticked. The box counts with either button: the third case moves the program
    // and stores the refusal as well.
    const Case cases[] = {
        {"not now", 1, false, false},
        {"not now, never again", 1 | Alerts::suppressedFlag, false, true},
        {"move, never again", 0 | Alerts::suppressedFlag, true, true},
        {"move", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the refusal stored by one case would silence the offer of the next,
        // and the copy left by a move would be treated as an older version to throw away.
        env.defaults().remove(QStringLiteral("vlNePlusProposerApplications"));
        QDir(destination()).removeRecursively();
        opened.clear();
        ScopedAlerts alerts([&](const Alert&) { return c.answer; });
        EXPECT_EQ(Installation::proposerApplications(ops), c.leaves);
        ASSERT_EQ(alerts.shown().size(), 1);
        const Alert& offer = alerts.shown().first();
        EXPECT_EQ(offer.message, QStringLiteral("Move VelmorTarnly 2 to the Applications folder?"));
        EXPECT_EQ(offer.buttons, (QStringList{"Move to Applications", "Not now"}));
        EXPECT_EQ(offer.suppression, QStringLiteral("Don’t ask again"));
        EXPECT_EQ(env.defaults().boolValue(QStringLiteral("vlNePlusProposerApplications")), c.neverAgain);
        EXPECT_EQ(QFileInfo::exists(destination() + "/Contents/Info.plist"), c.leaves);
        EXPECT_EQ(opened, c.leaves ? QStringList{destination()} : QStringList{});
    }
    // These two are not reset between cases, so they add up over the loop: two of the four cases
    // move, giving two entries and two quits. The quarantine is cleared on the copy, not on the
    // download.
    EXPECT_EQ(cleared, (QStringList{destination(), destination()}));
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(QFileInfo::exists(downloaded), true) << "the bundle that made the copy stays";
}

TEST_F(InstallationTest, AnOlderCopyGoesToTheTrashAndFailuresShowTheAlert) {
    sim::writeBundle(destination(), QStringLiteral("0.9"));
    UiLanguage::choose(QStringLiteral("fr"));
    {
        ScopedAlerts alerts([](const Alert&) { return 0; });
        EXPECT_TRUE(Installation::proposerApplications(ops));
        EXPECT_EQ(trashed, QStringList{destination()});
    }
    // The successful move above left a copy at the destination, so both rounds have something to
    // trash. In the first the trash refuses; in the second the old copy goes and the copying
    // fails.
    for (const char* failing : {"trash", "copy"}) {
        SCOPED_TRACE(failing);
        trashWorks = QLatin1String(failing) != QLatin1String("trash");
        copyWorks = QLatin1String(failing) != QLatin1String("copy");
        opened.clear();
        ScopedAlerts alerts([](const Alert&) { return 0; });
        EXPECT_FALSE(Installation::proposerApplications(ops));
        // The first alert is the offer itself, the second the report of the failure.
        ASSERT_EQ(alerts.shown().size(), 2);
        EXPECT_EQ(alerts.shown().last().message,
                  QStringLiteral("Impossible de copier VelmorTarnly 2. Glissez-la "
                                 "vous-même dans le dossier Applications, puis "
                                 "ouvrez-la depuis là."));
        EXPECT_TRUE(opened.isEmpty());
    }
}

TEST_F(InstallationTest, WithoutAScreenTheOfferTakesNotNowAndMovesNothing) {
    // No responder: the offscreen platform of the tests has no screen anyone looks at, so the
    // offer answers itself instead of waiting for a click.
    ASSERT_TRUE(Alerts::nobodySees());
    EXPECT_FALSE(Installation::proposerApplications(ops));
    EXPECT_TRUE(trashed.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(destination()));
    // Not declined for good: a user with a screen is asked at the next launch.
    EXPECT_FALSE(env.defaults().contains(QStringLiteral("vlNePlusProposerApplications")));
    // Index 1 is the "Not now" button, the answer taken when nobody can click.
    EXPECT_EQ(Installation::offre(downloaded).cancel, 1);
}
