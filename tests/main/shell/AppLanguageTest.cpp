/*
 * Checks the program's own language and its reaction to a host music program running in a language
 * it cannot read. The AppLanguage tests follow a choice from the stored settings through Qt's
 * translations and locale to the restart that applies it. The DemandeLangue tests cover the mail
 * asking for a new language, and the LangueLogic tests the check that leads to it: read the host's
 * File menu title, show one alert, open the mail if the user asks. ScopedAlerts scripts the
 * answers, and delayed work runs when a test moves env.clock().
 */
#include "ShellFixture.h"

#include "ax/Attributes.h"
#include "core/Defaults.h"
#include "desktop/Alerts.h"
#include "desktop/Relauncher.h"
#include "shell/AppLanguage.h"
#include "shell/DemandeLangue.h"
#include "shell/LangueLogic.h"
#include "texts/UiLanguage.h"

#include <memory>

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QPushButton>
#include <QSettings>
#include <QTranslator>
#include <QUrlQuery>

#include <memory>

using namespace vl;

class AppLanguageTest : public ShellTest {
protected:
    // The UI language `vlLang` chosen (nullptr: none) and Qt's own texts loaded for it, as at a start;
    // the translation ends with the returned object.
    std::unique_ptr<QTranslator, void (*)(QTranslator*)> startIn(const char* vlLang) {
        // Passing nullptr removes the key, which is the state before any choice and not the same
        // as choosing an empty language.
        if (vlLang)
            UiLanguage::choose(QString::fromLatin1(vlLang));
        else
            env.defaults().remove(QStringLiteral("vlLang"));
        // The pointer is null when the UI language is English. The deleter takes the translation
        // out of the application, so that one case does not colour the next; it does not undo the
        // default locale, which the tests restore themselves.
        return {AppLanguage::translateQt(*QCoreApplication::instance()), [](QTranslator* translator) {
                    if (!translator) return;
                    QCoreApplication::removeTranslator(translator);
                    delete translator;
                }};
    }
};

TEST_F(AppLanguageTest, UntilTheUserChoosesTheProgramRunsInEnglish) {
    // With no vlLang stored, the system's preference for German must not get through: the list is
    // reduced to English.
    env.defaults().setValue(QStringLiteral("AppleLanguages"),
                            QStringList{QStringLiteral("de"), QStringLiteral("en")});
    AppLanguage::applyAtLaunch();
    EXPECT_EQ(env.defaults().stringList(QStringLiteral("AppleLanguages")), QStringList{QStringLiteral("en")});
    EXPECT_EQ(AppLanguage::current(), QStringLiteral("en"));

    // A chosen language keeps the list that choosing wrote.
    env.defaults().setValue(QStringLiteral("vlLang"), QStringLiteral("es"));
    // Made to disagree with vlLang on purpose: had applyAtLaunch written the list again, "de"
    // would be gone. It also shows that current() follows vlLang and not this list.
    env.defaults().setValue(QStringLiteral("AppleLanguages"), QStringList{QStringLiteral("de")});
    AppLanguage::applyAtLaunch();
    EXPECT_EQ(env.defaults().stringList(QStringLiteral("AppleLanguages")), QStringList{QStringLiteral("de")});
    EXPECT_EQ(AppLanguage::current(), QStringLiteral("es"));
}

// Qt's own buttons and panels speak the UI language once its translations are installed.
TEST_F(AppLanguageTest, QtsOwnTextsFollowTheUILanguage) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_fr.qm")) ||
        !QFileInfo::exists(folder + QStringLiteral("/qtbase_es.qm")))
        GTEST_SKIP() << "Qt's translations (qt6-translations-l10n) are not installed in "
                     << folder.toStdString();
    // A default-constructed QLocale is a copy of the current default, which startIn changes for
    // the whole process. The loop uses EXPECT and not ASSERT, so a failed check still reaches the
    // line that restores it.
    const QLocale saved;
    const struct {
        const char* vlLang; // nullptr: absent
        const char* cancel;
    } cases[] = {{nullptr, "Cancel"}, {"en", "Cancel"}, {"fr", "Annuler"}, {"es", "Cancelar"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vlLang ? c.vlLang : "absent");
        const auto translator = startIn(c.vlLang);
        // Qt's built-in texts are English, so with "en" or no choice there is nothing to load.
        EXPECT_EQ(translator != nullptr, c.vlLang && QByteArray(c.vlLang) != "en");
        // Created after the translation is in place, because the button gets its text when it is
        // made.
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        // Qt marks the keyboard shortcut of a label with "&", which may stand at a different
        // letter in each language.
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
                  QString::fromUtf8(c.cancel));
        // Menus write Ctrl alike in every language.
        EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Z).toString(QKeySequence::NativeText),
                  QStringLiteral("Ctrl+Z"));
    }
    QLocale::setDefault(saved);
}

// Qt's sizes, dates and numbers (a file panel's columns) are written as the UI language writes them.
TEST_F(AppLanguageTest, TheLocaleFollowsTheUILanguage) {
    const QLocale saved;
    const struct {
        const char* vlLang; // nullptr: absent
        QLocale::Language language;
        const char* size;
        const char* month;
        const char* number;
    } cases[] = {
        {nullptr, QLocale::English, "5 bytes", "December", "0.5"},
        {"en", QLocale::English, "5 bytes", "December", "0.5"},
        {"fr", QLocale::French, "5 octets", "décembre", "0,5"},
        {"es", QLocale::Spanish, "5 bytes", "diciembre", "0,5"},
        {"fr-CA", QLocale::French, "5 octets", "décembre", "0,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vlLang ? c.vlLang : "absent");
        const auto translator = startIn(c.vlLang);
        // Takes the default locale that startIn has just set, as Qt's own panels do.
        const QLocale locale;
        EXPECT_EQ(locale.language(), c.language);
        EXPECT_EQ(locale.formattedDataSize(5), QString::fromUtf8(c.size));
        EXPECT_EQ(locale.monthName(12), QString::fromUtf8(c.month));
        EXPECT_EQ(locale.toString(0.5), QString::fromUtf8(c.number));
    }
    QLocale::setDefault(saved);
}

TEST_F(AppLanguageTest, ChoosingTheCurrentLanguageAgainDoesNotRelaunch) {
    // A program that starts and ends at once, so a relaunch can be counted without a second
    // instance running.
    ScopedRelauncher relauncher(QStringLiteral("/bin/true"));
    // Nothing is stored yet, but English is already in effect, so the call leaves the settings
    // untouched and does not write vlLang either.
    AppLanguage::set(QStringLiteral("en"));
    // Runs whatever is still pending, so that a delayed relaunch would be counted too.
    env.clock().runAll();
    EXPECT_EQ(relauncher.relauncher().attempts(), 0);
    EXPECT_FALSE(env.defaults().contains(QStringLiteral("vlLang")));
}

TEST_F(AppLanguageTest, ANewLanguageIsFlushedThenTheProgramRestartsInIt) {
    ScopedRelauncher relauncher(QStringLiteral("/bin/true"));
    // A choice stores two keys, vlLang and a one-entry AppleLanguages list. The second is the one
    // that applyAtLaunch leaves alone at the next start.
    AppLanguage::set(QStringLiteral("fr"));
    QSettings onDisk(env.defaults().path(), QSettings::IniFormat);
    EXPECT_EQ(onDisk.value(QStringLiteral("vlLang")).toString(), QStringLiteral("fr"));
    EXPECT_EQ(onDisk.value(QStringLiteral("AppleLanguages")).toStringList(),
              QStringList{QStringLiteral("fr")});
    EXPECT_EQ(relauncher.relauncher().started(), 1);
    // This instance ends once the system has reported the start.
    EXPECT_EQ(Application::terminationRequests(), 0);
    // The request to quit is waiting on the clock, which is why it is still zero just before and
    // one just after.
    env.clock().runAll();
    EXPECT_EQ(Application::terminationRequests(), 1);
}

// Guards against ending the program when its new instance did not start: the user would be left
// with no program at all.
TEST_F(AppLanguageTest, ANewLanguageWhoseRelaunchFailsKeepsThisInstanceAndTellsTheUser) {
    ScopedRelauncher relauncher(QStringLiteral("/nonexistent/VelmorTarnly"));
    ScopedAlerts alerts;
    AppLanguage::set(QStringLiteral("es"));
    // Lets every delayed step happen first, so the zero below also excludes a late request to
    // quit.
    env.clock().runAll();
    EXPECT_EQ(Application::terminationRequests(), 0);
    ASSERT_EQ(alerts.shown().size(), 1);
    // Told in the language just chosen, which applies at the next start.
    EXPECT_EQ(alerts.shown()[0].message, QStringLiteral("VelmorTarnly no pudo reiniciarse por sí mismo"));
    // The failed restart does not take the choice back.
    EXPECT_EQ(AppLanguage::current(), QStringLiteral("es"));
}

TEST(DemandeLangueTest, LanguageNames) {
    // A File menu title that is recognised gives the language's name in that language. Any other
    // comes back between « and », so the reader of the request still sees what the menu said. An
    // empty title leaves the marks with their two inner spaces.
    const std::pair<const char*, const char*> cases[] = {
        {"Datei", "Deutsch"},     {"ARCHIVO", "« ARCHIVO »"}, {"ファイル", "日本語"}, {"Файл", "Русский"},
        {"Αρχείο", "« Αρχείο »"}, {"soubor", "Čeština"},      {"", "«  »"},
    };
    for (const auto& [title, name] : cases) {
        SCOPED_TRACE(title);
        EXPECT_EQ(DemandeLangue::nomLangue(QString::fromUtf8(title)), QString::fromUtf8(name));
    }
}

TEST(DemandeLangueTest, TheRequestKeepsEveryCharacterOfItsTexts) {
    // Each of these characters has a meaning in a link: "&" and "=" separate the query's items,
    // "#" starts the fragment and "+" is often read as a space. Left unescaped, they would cut the
    // subject short or change it.
    const QUrl url = DemandeLangue::lienEmail(QStringLiteral("VelmorTarnly"), QStringLiteral("A&B=C+D#E"),
                                              QStringLiteral("11.0"));
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), DemandeLangue::adresseSupport);
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Language request · Demande de langue : « A&B=C+D#E » (VelmorTarnly)"));
    const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    EXPECT_TRUE(body.startsWith(QStringLiteral(
        "Hello,\n\nI would like VelmorTarnly to support Logic Pro in: « A&B=C+D#E »\n\n— VelmorTarnly ")));
    // The system version that follows depends on the machine running the test, so the comparison
    // stops before it.
    EXPECT_TRUE(body.contains(QStringLiteral(" · Logic Pro 11.0 · macOS ")));
    // The raw menu title closes the body even when the language was recognised, so the request
    // keeps the evidence for the name it gives.
    EXPECT_TRUE(body.endsWith(QStringLiteral(" · menu « A&B=C+D#E »\n")));
}

class LangueLogicTest : public ShellTest {
protected:
    // Replaces the File menu's title and nothing else, which is enough for the check to see
    // another language.
    static sim::LogicBuilder inFileMenuLanguage(const QString& fileTitle) {
        return sim::LogicBuilder().title(QStringLiteral("file"), fileTitle);
    }
};

TEST_F(LangueLogicTest, LogicInAnotherLanguageIsReportedOncePerRunInTheUILanguage) {
    const struct {
        const char* vlLang;
        const char* message;
        const char* request;
        const char* firstWords;
    } cases[] = {
        {nullptr, "Logic Pro is in a language VelmorTarnly doesn't read yet", "Request my language",
         "VelmorTarnly works with Logic Pro in English, French or Spanish."},
        {"fr", "Logic Pro est dans une langue que VelmorTarnly ne lit pas encore", "Demander ma langue",
         "VelmorTarnly fonctionne avec Logic Pro en anglais, français ou espagnol."},
        {"es", "Logic Pro está en un idioma que VelmorTarnly aún no lee", "Solicitar mi idioma",
         "VelmorTarnly funciona con Logic Pro en inglés, francés o español."},
        {"de", "Logic Pro is in a language VelmorTarnly doesn't read yet", "Request my language",
         "VelmorTarnly works with Logic Pro in English"},
    };
    // One host serves all the cases: what changes is the UI language, not the language of its
    // menus.
    startLogic(inFileMenuLanguage(QStringLiteral("Datei")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vlLang ? c.vlLang : "absent");
        // The absent case has to come first, because the loop stores choices without ever removing
        // one. The "de" case shows that a UI language without texts of its own falls back to
        // English.
        if (c.vlLang) UiLanguage::choose(QString::fromLatin1(c.vlLang));
        ScopedAlerts alerts;
        // The memory of having checked lives in this object. A new one per case stands for a new
        // run, and the second verifier() call must add no alert.
        LangueLogic check;
        check.verifier();
        check.verifier();
        EXPECT_TRUE(check.langueVerifiee());
        ASSERT_EQ(alerts.shown().size(), 1);
        const Alert& alert = alerts.shown()[0];
        EXPECT_EQ(alert.message, QString::fromUtf8(c.message));
        EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("OK"), QString::fromUtf8(c.request)}));
        EXPECT_TRUE(alert.informative.startsWith(QString::fromUtf8(c.firstWords)));
        // One blank line, hence exactly two paragraphs.
        EXPECT_EQ(alert.informative.count(QStringLiteral("\n\n")), 1);
        // "OK" ends the check without a message to compose.
        EXPECT_TRUE(workspace.workspace().openedURLs().isEmpty());
    }
}

TEST_F(LangueLogicTest, RequestingTheLanguageComposesTheMessageFromLogicsFileMenu) {
    const std::pair<const char*, const char*> cases[] = {{"Datei", "Deutsch"}, {"Αρχείο", "« Αρχείο »"}};
    for (const auto& [title, language] : cases) {
        SCOPED_TRACE(title);
        // Takes down the host of the previous case before another starts, so that the check reads
        // the menu title of this case.
        logic.reset();
        test::FreshLogicSession session;
        startLogic(inFileMenuLanguage(QString::fromUtf8(title)));
        // Index 1 is the request button; 0 would be "OK", which composes nothing.
        ScopedAlerts alerts([](const Alert&) { return 1; });
        LangueLogic check;
        check.verifier();
        // An ASSERT, since last() on an empty list is undefined. The workspace keeps the addresses
        // of earlier cases, so the newest is the one to read.
        ASSERT_FALSE(workspace.workspace().openedURLs().isEmpty());
        const QUrlQuery query(workspace.workspace().openedURLs().last());
        // The subject carries the language's name and the body the menu's own title: for "Datei"
        // they end in "Deutsch (VelmorTarnly)" and "menu « Datei »". An unrecognised title appears
        // in both.
        EXPECT_TRUE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded)
                        .endsWith(QString::fromUtf8(language) + QStringLiteral(" (VelmorTarnly)")));
        EXPECT_TRUE(
            query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)
                .endsWith(QStringLiteral("menu « ") + QString::fromUtf8(title) + QStringLiteral(" »\n")));
    }
}

// The mail tells the maker which Logic it is about; "?" only when Logic's bundle says nothing.
TEST_F(LangueLogicTest, TheRequestCarriesLogicsVersionFromItsBundle) {
    const std::pair<std::optional<QString>, const char*> cases[] = {
        {QStringLiteral("12.0.1"), " · Logic Pro 12.0.1 · "},
        {QStringLiteral("13.0"), " · Logic Pro 13.0 · "},
        {std::nullopt, " · Logic Pro ? · "},
    };
    for (const auto& [version, expected] : cases) {
        SCOPED_TRACE(expected);
        logic.reset();
        test::FreshLogicSession session;
        // The version is given to a bundle under the test's own root, so a copy installed on the
        // machine running the test has no influence.
        startLogic(inFileMenuLanguage(QStringLiteral("Datei"))
                       .version(env.root() + QStringLiteral("/Logic Pro.app"), version));
        ScopedAlerts alerts([](const Alert&) { return 1; });
        LangueLogic check;
        check.verifier();
        ASSERT_FALSE(workspace.workspace().openedURLs().isEmpty());
        const QUrlQuery query(workspace.workspace().openedURLs().last());
        EXPECT_TRUE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)
                        .contains(QString::fromUtf8(expected)))
            << query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).toStdString();
    }
}

TEST_F(LangueLogicTest, ASupportedLanguageIsMarkedWithoutAnAlert) {
    for (sim::Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        logic.reset();
        test::FreshLogicSession session;
        startLogic(sim::LogicBuilder().language(language));
        ScopedAlerts alerts;
        LangueLogic check;
        check.verifier();
        // Finding a supported language also completes the check, so later activations have nothing
        // left to do.
        EXPECT_TRUE(check.langueVerifiee());
        EXPECT_TRUE(alerts.shown().isEmpty());
    }
}

TEST_F(LangueLogicTest, WithoutLogicOrItsMenusTheCheckWaitsForALaterActivation) {
    ScopedAlerts alerts;
    LangueLogic check;
    // With no host running there is nothing to judge. The check must stay open, or a host started
    // later would go unexamined.
    check.verifier();
    EXPECT_FALSE(check.langueVerifiee());

    startLogic(inFileMenuLanguage(QStringLiteral("Datei")));
    // Now the host runs but refuses to give its menu bar. A failed reading is not taken for a
    // foreign language: no alert appears and the check remains open.
    logic->faults().fail(ax::attr::kMenuBar, ax::Error::cannotComplete);
    check.verifier();
    EXPECT_FALSE(check.langueVerifiee());
    EXPECT_TRUE(alerts.shown().isEmpty());

    logic->faults().clear();
    // Past the back-off that Logic's refusal started.
    env.clock().advance(2.5);
    check.verifier();
    // The same object that twice came away without an answer now completes, and shows its single
    // alert.
    EXPECT_TRUE(check.langueVerifiee());
    EXPECT_EQ(alerts.shown().size(), 1);
}

TEST_F(LangueLogicTest, TheDelegateChecksAfterAnApplicationComesToTheFront) {
    // Marks the login question as already asked, because the test counts the alerts shown from
    // here on.
    env.defaults().setValue(QStringLiteral("loginItemAsked"), true);
    ScopedAlerts alerts;
    startLogic(inFileMenuLanguage(QStringLiteral("Plik")));
    RunningApplication finder =
        workspace.workspace().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"));
    // Another application is in front before launch(), so bringing the host forward later is a
    // real change of the front application and launching alone does not complete the check.
    finder.activate();
    launch();
    EXPECT_FALSE(delegate->langueLogic().langueVerifiee());
    // The test does not call verifier() itself: the activation has to reach the check through the
    // delegate.
    logic->activate();
    EXPECT_TRUE(delegate->langueLogic().langueVerifiee());
    ASSERT_EQ(alerts.shown().size(), 1);
    // Leaving and coming back is a second activation within the same run, which must not repeat
    // the alert.
    finder.activate();
    logic->activate();
    EXPECT_EQ(alerts.shown().size(), 1);
}
