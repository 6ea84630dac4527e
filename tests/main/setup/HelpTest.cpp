/*
 * Checks the help window, the support mail and the welcome panel. Help pages are small files
 * written to a temporary folder, and opened addresses and revealed files are recorded by the
 * simulated workspace rather than acted on. The help tests follow the fallback from the language's
 * page to the English one to the FAQ site, then the window's buttons. The welcome tests advance
 * the clock past the delayed showing and read the stored flag that stops later ones.
 */
#include "SetupFixture.h"

#include "setup/AideVL.h"
#include "setup/Bienvenue.h"
#include "texts/UiLanguage.h"

#include <QPushButton>
#include <QTextBrowser>
#include <QUrlQuery>

using namespace vl;

class HelpTest : public SetupTest {
protected:
    // The folder starts empty, so each test decides which languages have a page. aide is built
    // before this body runs and so must look for its page when shown.
    HelpTest() {
        pages = env.root() + "/Aide";
        QDir().mkpath(pages);
        AideVL::setPagesFolder(pages);
        QDir().mkpath(env.folders().desktop);
    }
    // The pages folder is set on the class, not on aide, so it would outlast this test; the
    // built-in resource folder is put back for whatever runs next.
    ~HelpTest() override { AideVL::setPagesFolder(QStringLiteral(":/Aide")); }
    void page(const char* language, const char* body) {
        test::writeAll(
            QDir(pages).filePath(QStringLiteral("tarnly-%1.html").arg(QString::fromLatin1(language))),
            QByteArray("<html><body>") + body + "</body></html>");
    }
    QString pages;
    int assistants = 0;
    AideVL aide{[this] { ++assistants; }};
};

TEST_F(HelpTest, ThePageOfTheLanguageElseEnglishElseTheFAQ) {
    UiLanguage::choose(QStringLiteral("fr"));
    aide.montrer();
    // The interface is French and neither a French nor an English page exists yet, which leaves
    // only the FAQ site, not set at this point.
    EXPECT_EQ(aide.fenetre(), nullptr) << "no page: no window";
    EXPECT_TRUE(workspace().openedURLs().isEmpty()) << "no FAQ site: nothing opens";
    env.defaults().setValue(QStringLiteral("vlFAQPage"), QStringLiteral("https://help.example.net/x#faq"));
    aide.montrer();
    // Compares the whole list: one address opened in all, so the earlier call without a site added
    // nothing.
    EXPECT_EQ(workspace().openedURLs(), QList<QUrl>{QUrl("https://help.example.net/x#faq")});

    page("en", "English help");
    EXPECT_TRUE(AideVL::page().endsWith("tarnly-en.html"));
    aide.montrer();
    ASSERT_NE(aide.fenetre(), nullptr);
    // The title follows the interface language even though the page shown is the English fallback.
    EXPECT_EQ(aide.fenetre()->windowTitle(), QStringLiteral("Aide de VelmorTarnly"));
    EXPECT_TRUE(aide.navigateur()->toPlainText().contains("English help"));

    page("fr", "Aide en français");
    EXPECT_TRUE(AideVL::page().endsWith("tarnly-fr.html"));
    QWidget* first = aide.fenetre();
    first->close();
    aide.montrer();
    EXPECT_EQ(aide.fenetre(), first) << "the same window comes back with its page";
    // page() already finds the new French file, but reopening the window keeps the text it loaded
    // first.
    EXPECT_TRUE(aide.navigateur()->toPlainText().contains("English help"));
}

TEST_F(HelpTest, TheBarOpensTheAssistantAndTheFAQOnTheSiteSetting) {
    page("en", "help");
    env.defaults().setValue(QStringLiteral("vlFAQPage"), QStringLiteral("https://help.example.net/x#faq"));
    aide.montrer();
    QStringList labels;
    for (QPushButton* b : aide.fenetre()->findChildren<QPushButton*>())
        labels.append(b->text());
    // The FAQ button shows only the host of the stored address, without its path or fragment.
    EXPECT_EQ(labels, (QStringList{"Check my setup", "Write to support", "FAQ on help.example.net"}));
    for (QPushButton* b : aide.fenetre()->findChildren<QPushButton*>())
        if (b->text() != QStringLiteral("Write to support")) b->click();
    EXPECT_EQ(assistants, 1);
    EXPECT_EQ(workspace().openedURLs().last(), QUrl("https://help.example.net/x#faq"));
}

// Without a site of the product's own, the bar says so plainly instead of naming an example one.
TEST_F(HelpTest, WithoutASiteTheBarSaysSo) {
    page("en", "help");
    const struct {
        const char* lang;
        const char* none;
    } rows[] = {{"en", "No FAQ website yet"},
                {"fr", "Pas encore de site de FAQ"},
                {"es", "Aún no hay sitio de preguntas frecuentes"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lang);
        UiLanguage::choose(QString::fromLatin1(row.lang));
        // A new object for each row, so its window and buttons are created in the language just
        // chosen.
        AideVL help([] {});
        help.montrer();
        const QList<QPushButton*> buttons = help.fenetre()->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 3);
        // Relies on the FAQ button being the last of the three. It is also disabled, as there is
        // nothing to open.
        EXPECT_EQ(buttons.last()->text(), QString::fromUtf8(row.none));
        EXPECT_FALSE(buttons.last()->isEnabled());
        for (const QPushButton* b : buttons)
            EXPECT_FALSE(b->text().contains(QStringLiteral("example"))) << b->text().toStdString();
    }
}

TEST_F(HelpTest, TheSupportMailCarriesSubjectAndBodyAndTheReportIsShownAgain) {
    struct Case {
        const char* lang;
        std::optional<QString> version;
        const char* subject;
        const char* bodyStart;
    };
    const Case cases[] = {
        {"en", QStringLiteral("2.3"), "VelmorTarnly 2.3 — support",
         "Hello,\n\n(Describe your problem here.)\n\n"},
        {"es", std::nullopt, "VelmorTarnly ? — support", "Hola:\n\n(Describe tu problema aquí.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        UiLanguage::choose(QString::fromLatin1(c.lang));
        // Rewrites the bundle for each case. Without a version, the subject carries a question
        // mark in its place.
        sim::writeBundle(Application::bundlePath(), c.version);
        const qsizetype reveals = Reveal::requests().size();
        aide.ecrireSupport();
        const QUrl mail = workspace().openedURLs().last();
        EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
        EXPECT_TRUE(mail.path().isEmpty()) << "no address of the product's own: the user fills it in";
        const QUrlQuery query(mail);
        EXPECT_EQ(query.queryItems().first().first, QStringLiteral("subject"));
        // Fully decoded, so the comparison is with the readable subject and not its
        // percent-encoded form.
        EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), QString::fromUtf8(c.subject));
        EXPECT_TRUE(
            query.queryItemValue("body", QUrl::FullyDecoded).startsWith(QString::fromUtf8(c.bodyStart)));
        // The encoded address must hold no raw space, and line breaks in the body must travel as
        // %0A.
        EXPECT_FALSE(mail.toEncoded().contains(' '));
        EXPECT_TRUE(mail.toEncoded().contains("%0A"));
        // The report is revealed when written, and once more after the mail.
        EXPECT_EQ(Reveal::requests().size(), reveals + 2);
    }
}

TEST_F(HelpTest, WithoutADesktopTheMailStillOpensAndNothingIsRevealed) {
    QDir(env.folders().desktop).removeRecursively();
    const qsizetype reveals = Reveal::requests().size();
    // Without a desktop no report can be written, so both reveals drop out; the mail must not
    // depend on them.
    aide.ecrireSupport();
    ASSERT_FALSE(workspace().openedURLs().isEmpty());
    EXPECT_EQ(workspace().openedURLs().last().scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(Reveal::requests().size(), reveals);
}

using WelcomeTest = SetupTest;

TEST_F(WelcomeTest, ShownAfterLaunchUntilGotItThenOnlyOnRequest) {
    Bienvenue bienvenue;
    bienvenue.montrerSiPremiere();
    // The two advances bracket the delay: nothing at 1.1 s, the panel present at 1.3 s.
    env.clock().advance(1.1);
    EXPECT_EQ(bienvenue.panneau(), nullptr);
    env.clock().advance(0.2);
    ASSERT_NE(bienvenue.panneau(), nullptr);
    EXPECT_TRUE(bienvenue.panneau()->isVisible());
    EXPECT_TRUE(bienvenue.panneau()->windowFlags() & Qt::WindowStaysOnTopHint);

    // The close box only hides: the flag stays false and the same panel comes back.
    QDialog* panel = bienvenue.panneau();
    panel->close();
    EXPECT_FALSE(env.defaults().boolValue(QStringLiteral("bienvenueVue")));
    bienvenue.montrer();
    EXPECT_EQ(bienvenue.panneau(), panel);

    // Return presses "Got it".
    QPushButton* gotIt = panel->findChild<QPushButton*>();
    ASSERT_NE(gotIt, nullptr);
    EXPECT_TRUE(gotIt->isDefault());
    // Got it stores the flag and lets go of the panel, unlike the close box. panneau() is null
    // from here on, so panel and gotIt are not used again.
    gotIt->click();
    EXPECT_TRUE(env.defaults().boolValue(QStringLiteral("bienvenueVue")));
    EXPECT_EQ(bienvenue.panneau(), nullptr);

    // A second object stands for the next launch: it shares only the stored settings, so the flag
    // alone must keep it quiet. An explicit montrer() ignores the flag.
    Bienvenue later;
    later.montrerSiPremiere();
    env.clock().advance(5);
    EXPECT_EQ(later.panneau(), nullptr);
    later.montrer();
    EXPECT_NE(later.panneau(), nullptr);
}

TEST_F(WelcomeTest, AskingEarlyShowsAtOnceAndTheDelayedShowingReusesThePanel) {
    Bienvenue bienvenue;
    bienvenue.montrerSiPremiere();
    bienvenue.montrer();
    QDialog* panel = bienvenue.panneau();
    ASSERT_NE(panel, nullptr);
    // Goes past the delay still pending from montrerSiPremiere(), which must find the panel
    // already there and not replace it.
    env.clock().advance(2);
    EXPECT_EQ(bienvenue.panneau(), panel);
}

TEST_F(WelcomeTest, SectionsSpeakTheInterfaceLanguageAndNameNoOtherMaker) {
    for (const char* lang : {"en", "fr", "es"}) {
        SCOPED_TRACE(lang);
        UiLanguage::choose(QString::fromLatin1(lang));
        const QList<Rubrique> sections = BienvenueVue::rubriques();
        // Checked with ASSERT because fixed positions up to 7 are read below.
        ASSERT_EQ(sections.size(), 8);
        for (const Rubrique& r : sections)
            EXPECT_FALSE(r.titre.isEmpty() || r.texte.isEmpty() || r.astuce.isEmpty());
        // The example set is named alone.
        EXPECT_TRUE(sections[5].texte.contains(QStringLiteral("Ved Ozodevero)")));
        if (QLatin1String(lang) != QLatin1String("en")) {
            EXPECT_NE(sections[0].titre, QStringLiteral("Before you start")) << "translated";
            // The English tip starts with exactly these ten characters, so left(10) is enough to
            // tell a translation from the original.
            EXPECT_NE(sections[7].astuce.left(10), QStringLiteral("Edit them ")) << "translated";
        }
    }
}
