/*
 * Checks how lines of text with positions are judged as patch names, and how the user's answer
 * becomes a reading rule. credibilite() scores a line by itself, notes() corrects the scores by
 * comparing the lines, and offre() ranks them into a short list without repeats. demanderNom()
 * shows a list of names in a dialog and learns a rule from the reply, which appliquer() then uses
 * on other lines. demanderTexte() is a separate dialog that only names a track. The dialogs are
 * answered by handlers that return a button index, 0 being the first button.
 */
#include "recognition/Dialogues.h"
#include "Lines.h"
#include "LogicTest.h"
#include "desktop/Alerts.h"
#include "logic/KontaktLecture.h"

namespace vl {
namespace {

using namespace ReglesLecture;
using KontaktLecture::Ligne;
using test::line;

// A score of 0 means the line can't be a name. The first three rows differ only in their distance
// from the top, and fall from 20 to 16 to 14. A single word in capitals is refused, but two are
// accepted. Of the two long texts, the one of 61 characters is refused and the one of exactly 60
// passes.
TEST(Credibilite, TheTestsAndTheScore) {
    struct Row {
        const char* text;
        double topDistance;
        int score;
    } rows[] = {
        {"Legato", 0.1, 20},
        {"Legato", 0.45, 16},
        {"Legato", 0.6, 14},
        {"LEGATO", 0.1, 0},
        {"LEGATO LONG", 0.1, 21},
        {"Reverb", 0.1, 0},
        {"Bank A12", 0.1, 0},
        {"Preset 3", 0.1, 0},
        {"-12.5 dB", 0.1, 0},
        {"440 Hz", 0.1, 0},
        {"50 %", 0.1, 0},
        {"3.2 GB free", 0.1, 0},
        {"Pigments", 0.1, 0},
        {"Pigments 5", 0.1, 0},
        {"Pigments 4.1", 0.1, 24},
        {"Pigments Bass Deep", 0.1, 26},
        {"Piste 4", 0.1, 0},
        {"ab", 0.1, 0},
        {"abc", 0.6, 11},
        {"Strings:", 0.1, 12},
        {"Deep-Bass", 0.1, 23},
        {"A very long sound name that goes on and on past sixty chars!!", 0.1, 0},
        {"A sound name that goes on and on to exactly sixty characters", 0.1, 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // These two names explain several zeros in the table. The plug-in's own name is refused,
        // alone or with a whole number as in "Pigments 5", but not as "Pigments 4.1" or with
        // further words. The track's present name is refused too.
        EXPECT_EQ(credibilite(line(row.text, 0.1, row.topDistance), QStringLiteral("Pigments"),
                              QStringLiteral("Piste 4")),
                  row.score);
    }
}

// Seven like lines one under the other: a list.
QList<Ligne> liste(int count, const char* prefix = "Preset") {
    QList<Ligne> out;
    for (int i = 0; i < count; ++i) {
        // The number makes every text different, so that no line gains points for being repeated.
        const QByteArray text = QByteArray(prefix) + " Number " + QByteArray::number(i + 1) + "x";
        // The lines share one left edge and go down in steps of 0.02: seven of them run from 0.50
        // to 0.62.
        out << line(text.constData(), 0.1, 0.5 + 0.02 * i);
    }
    return out;
}

TEST(Notes, RepeatsListsAndShortenedForms) {
    const QString p = QStringLiteral("Zebra"), t = QStringLiteral("Piste 1");
    {
        SCOPED_TRACE("a text shown three times gains 14 over one shown once");
        const QList<Ligne> lines = {line("Warm Pad", 0.1, 0.1), line("Cold Pads", 0.5, 0.1),
                                    line("Warm Pad", 0.1, 0.3), line("Warm Pad", 0.1, 0.2)};
        const QList<int> n = notes(lines, p, t);
        EXPECT_EQ(n[0], credibilite(lines[0], p, t) + 14);
        EXPECT_EQ(n[1], credibilite(lines[1], p, t));
    }
    // Six aligned lines are still judged as ordinary text, and the seventh turns them into a list.
    // The first line then loses 6, after the 2 points it gains either way.
    for (int count : {6, 7}) {
        SCOPED_TRACE(count);
        const QList<Ligne> lines = liste(count);
        const QList<int> n = notes(lines, p, t);
        const int plain = credibilite(lines[0], p, t) + 2; // letters and digits with a space
        EXPECT_EQ(n[0], count == 7 ? plain - 6 : plain);
    }
    {
        SCOPED_TRACE("a shortened form and the full text both gain 12");
        // The parts on each side of the ellipsis must match the start and the end of the full
        // text. "Violins Sus" and "ato" fit the second line; "Cellos Legato" has the right end but
        // the wrong start, so its score doesn't move.
        const QList<Ligne> lines = {line("Violins Sus…ato", 0.1, 0.1),
                                    line("Violins Sustained Legato", 0.1, 0.6),
                                    line("Cellos Legato", 0.1, 0.8)};
        const QList<int> n = notes(lines, p, t);
        EXPECT_EQ(n[0], credibilite(lines[0], p, t) + 12);
        EXPECT_EQ(n[1], credibilite(lines[1], p, t) + 12);
        EXPECT_EQ(n[2], credibilite(lines[2], p, t));
    }
    {
        SCOPED_TRACE("a short single word loses 3, never below 1; a line that is no name scores 0");
        const QList<Ligne> lines = {line("Harp", 0.1, 0.1), line("Reverb", 0.1, 0.2)};
        EXPECT_EQ(notes(lines, p, t), (QList<int>{credibilite(lines[0], p, t) - 3, 0}));
    }
}

TEST(Offre, AtMostFifteenEachOnceAndTheGuess) {
    const QString p = QStringLiteral("Zebra"), t = QStringLiteral("Piste 1");
    QList<Ligne> many;
    // Each line stands higher than the one before, from 0.90 for the first to 0.14 for the last.
    for (int i = 0; i < 20; ++i)
        many << line(QByteArray("Sound Name ").append(char('A' + i)).constData(), 0.05 * i, 0.9 - 0.04 * i);
    // Index 20 is the highest line of all, yet it is dropped because, with case folded, it repeats
    // "Sound Name A" at index 0.
    many << line("sound name a", 0.5, 0.05);
    const Offre all = offre(many, p, t, std::nullopt);
    EXPECT_EQ(all.lignes.size(), 15);
    EXPECT_FALSE(all.lignes.contains(20)) << "the same text folded is offered once";

    // Higher lines score more: "Top Name" 22, "Middle Name" 19, then "Bottom Name" and "Lower Name" 17
    // each, in line order.
    const QList<Ligne> lines = {line("Bottom Name", 0.1, 0.8), line("Top Name", 0.1, 0.1),
                                line("Lower Name", 0.1, 0.6), line("Middle Name", 0.1, 0.45)};
    // The expected orders are indexes into lines, best first, and a null guess stands for none.
    // "Bottom Name" is moved to the front from third place, giving 0, 1, 3, 2. "Lower Name" has
    // the same 17 points but ranks fourth and stays there, so front is false, as it is for a guess
    // that matches no line.
    struct Row {
        const char* guess;
        QList<qsizetype> order;
        bool front;
    } rows[] = {
        {nullptr, {1, 3, 0, 2}, false},      {"Top Name", {1, 3, 0, 2}, true},
        {"Bottom Name", {0, 1, 3, 2}, true}, {"Lower Name", {1, 3, 0, 2}, false},
        {"Elsewhere", {1, 3, 0, 2}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.guess ? row.guess : "no guess");
        const std::optional<QString> guess =
            row.guess ? std::optional<QString>(QString::fromUtf8(row.guess)) : std::nullopt;
        const Offre got = offre(lines, p, t, guess);
        EXPECT_EQ(got.lignes, row.order);
        EXPECT_EQ(got.devineDevant, row.front);
    }
}

class DialoguesTest : public test::LogicTest {
protected:
    DialoguesTest() {
        // Nothing is shared with a service from these tests.
        env.defaults().setValue(QStringLiteral("serveurRegles"), QString());
    }
    // The combo box's text and the share box as the user leaves them.
    void answer(ScopedAlerts& alerts, const QString& typed, bool share = false) {
        // The handler runs later, when a dialog opens, so it keeps its own copies of the answer.
        // The size checks let it serve dialogs with fewer accessories than the teaching one, which
        // has the share box in third place.
        alerts.setAccessories([typed, share](const Alert&, QList<AlertAccessory>& a) {
            if (!a.isEmpty()) a[0].text = typed;
            if (a.size() > 2) a[2].checked = share;
        });
    }
    // The whole log becomes one text, so a test can look for a phrase without knowing which entry
    // holds it.
    QString log() const { return KontaktLecture::releve().join(QLatin1Char('\n')); }
};

TEST_F(DialoguesTest, TheTeachingDialogAsShown) {
    // Button 1 is Skip, so demanderNom() returns nothing even though the list holds a valid name.
    ScopedAlerts alerts([](const Alert&) { return 1; });
    const QList<Ligne> lines = {line("Harp Gliss", 0.1, 0.1), line("Reverb", 0.1, 0.2)};
    // The spaces around the plug-in's name must not reach the texts of the dialog.
    EXPECT_FALSE(demanderNom(QStringLiteral(" Zebra "), QStringLiteral("Piste 1"), lines,
                             QStringLiteral("Harp Gliss")));
    ASSERT_EQ(alerts.shown().size(), 1);
    const Alert& a = alerts.shown()[0];
    EXPECT_EQ(a.message, QStringLiteral("Teach VelmorTarnly to read Zebra"));
    EXPECT_EQ(a.informative,
              QStringLiteral("VelmorTarnly does not know Zebra yet and guessed “Harp Gliss” for track "
                             "“Piste 1”. Check the name in the list: VelmorTarnly will find it by "
                             "itself next time."));
    EXPECT_EQ(a.buttons, (QStringList{QStringLiteral("Learn"), QStringLiteral("Skip")}));
    EXPECT_EQ(a.suppression, QStringLiteral("Don’t ask again"));
    EXPECT_EQ(a.accessorySize, QSizeF(460, 110));
    ASSERT_EQ(a.accessories.size(), 3);
    // "Reverb" scores 0 and is therefore not offered, which leaves a single item. The guess is
    // also the text filled in at the start.
    EXPECT_EQ(a.accessories[0].items, QStringList{QStringLiteral("Harp Gliss")});
    EXPECT_EQ(a.accessories[0].text, QStringLiteral("Harp Gliss"));
    EXPECT_TRUE(a.accessories[2].checked);
    EXPECT_EQ(a.firstResponder, 0);

    // No guess, nothing offered.
    demanderNom(QStringLiteral("Zebra"), QStringLiteral("Piste 1"), {}, std::nullopt);
    ASSERT_EQ(alerts.shown().size(), 2);
    EXPECT_TRUE(alerts.shown()[1].informative.startsWith(
        QStringLiteral("The patch name of track “Piste 1” was not found in the window of Zebra.")));
    EXPECT_TRUE(alerts.shown()[1].accessories[0].items.isEmpty());
}

// Follows one answer from the dialog to the rule. The typed text is trimmed, its three dots are
// taken as an ellipsis, and the full text on the first line completes it to "Violins Sustained
// Legato". That full name is what the caller gets.
TEST_F(DialoguesTest, LearningFromTheAnswer) {
    const QList<Ligne> lines = {line("Violins Sustained Legato", 0.3, 0.4), line("Violins Sus…ato", 0.1, 0.1),
                                line("Mic: Close", 0.1, 0.8)};
    ScopedAlerts alerts([](const Alert&) { return 0; });
    answer(alerts, QStringLiteral("  Violins Sus...ato "));
    EXPECT_EQ(demanderNom(QStringLiteral("Zebra"), QStringLiteral("Piste 1"), lines, std::nullopt),
              QStringLiteral("Violins Sustained Legato"));
    EXPECT_TRUE(log().contains(
        QStringLiteral("apprentissage : « Violins Sus...ato » complété en « Violins Sustained Legato »")))
        << log().toStdString();
    // The rule stands around the highest line showing the name: the shortened one.
    const std::optional<QString> read =
        appliquer({line("Cellos Sus…ato", 0.1, 0.1)}, QStringLiteral("Zebra"));
    EXPECT_EQ(read, QStringLiteral("Cellos Sus…ato"));
    const QStringList logged =
        KontaktLecture::releve().filter(QStringLiteral("   « Violins Sustained Legato » x 0.30 y 0.4"));
    ASSERT_EQ(logged.size(), 1) << log().toStdString();
    // A line that belongs to a list would end with " (liste)" after its height.
    EXPECT_TRUE(logged[0].endsWith(QStringLiteral(" h 0.030"))) << "no list mark";
}

TEST_F(DialoguesTest, DontAskAgainWhateverTheButton) {
    const QList<Ligne> lines = {line("Harp Gliss", 0.1, 0.1)};
    {
        // Skip together with the ticked box: the name typed in the next line must be ignored, but
        // the refusal of further questions must be stored.
        ScopedAlerts alerts([](const Alert&) { return 1 | Alerts::suppressedFlag; });
        answer(alerts, QStringLiteral("Harp Gliss"));
        EXPECT_FALSE(demanderNom(QStringLiteral("Zebra"), QStringLiteral("Piste 1"), lines, std::nullopt));
        EXPECT_FALSE(appliquer(lines, QStringLiteral("Zebra"))) << "nothing learned";
        // The default passed here is true, so false can only come from a stored value.
        EXPECT_FALSE(env.defaults().boolValue(QStringLiteral("apprendreLecteurs"), true));
        // The second call has to return before any dialog opens, which is why the number of alerts
        // shown stays at 1.
        EXPECT_FALSE(demanderNom(QStringLiteral("Zebra"), QStringLiteral("Piste 1"), lines, std::nullopt));
        EXPECT_EQ(alerts.shown().size(), 1) << "never offered again";
    }
    // Without this the stored refusal would keep the next dialog from opening at all.
    env.defaults().remove(QStringLiteral("apprendreLecteurs"));
    // Learn together with the ticked box: the answer is used and learned, and the question is
    // still not asked again.
    ScopedAlerts alerts([](const Alert&) { return 0 | Alerts::suppressedFlag; });
    answer(alerts, QStringLiteral("Harp Gliss"));
    EXPECT_EQ(demanderNom(QStringLiteral("Zebra"), QStringLiteral("Piste 1"), lines, std::nullopt),
              QStringLiteral("Harp Gliss"));
    EXPECT_EQ(appliquer(lines, QStringLiteral("Zebra")), QStringLiteral("Harp Gliss")) << "still learned";
    EXPECT_FALSE(env.defaults().boolValue(QStringLiteral("apprendreLecteurs"), true));
}

TEST_F(DialoguesTest, ANameShownOnlyInAList) {
    // Seven is the smallest count that makes a list, as the scores above show.
    const QList<Ligne> lines = liste(7);
    ScopedAlerts alerts([](const Alert&) { return 0; });
    answer(alerts, QStringLiteral("Preset Number 3x"));
    EXPECT_EQ(demanderNom(QStringLiteral("Zebra"), QStringLiteral("Piste 1"), lines, std::nullopt),
              QStringLiteral("Preset Number 3x"));
    // The user's name is returned for this track, but no rule is kept from it, so the same lines
    // read nothing afterwards.
    EXPECT_FALSE(appliquer(lines, QStringLiteral("Zebra")));
    EXPECT_TRUE(log().contains(QStringLiteral(
        "apprentissage : « Preset Number 3x » n'est affiché que dans des listes, pas de règle pour Zebra")))
        << log().toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral(" (liste)")));

    // An empty answer learns nothing and returns nothing.
    answer(alerts, QStringLiteral("  \n"));
    // White space alone counts as an empty answer, even though the button pressed was Learn.
    EXPECT_FALSE(demanderNom(QStringLiteral("Zebra"), QStringLiteral("Piste 1"), lines, std::nullopt));
}

// The buttons are, in order, rename, keep and automatic. An empty Reponse stands for keeping the
// present name, and it is also the result of pressing Rename with nothing but spaces typed. The
// typed "Cello" is ignored by the other two buttons.
TEST_F(DialoguesTest, TheNamingDialog) {
    struct Row {
        const char* why;
        int button;
        const char* typed;
        Reponse reponse;
    } rows[] = {
        {"a typed name", 0, "  Cello Ensemble \n", {Reponse::Sorte::nom, QStringLiteral("Cello Ensemble")}},
        {"only spaces keep the name", 0, "   ", {}},
        {"keep", 1, "Cello", {}},
        {"automatic", 2, "Cello", {Reponse::Sorte::automatique, {}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ScopedAlerts alerts([&](const Alert&) { return row.button; });
        answer(alerts, QString::fromUtf8(row.typed));
        EXPECT_EQ(demanderTexte(QStringLiteral(" Opus "), QStringLiteral("Piste 2")), row.reponse);
        ASSERT_EQ(alerts.shown().size(), 1);
        const Alert& a = alerts.shown()[0];
        EXPECT_EQ(a.message, QStringLiteral("Name of the track “Piste 2”?"));
        EXPECT_EQ(a.buttons, (QStringList{QStringLiteral("Rename"), QStringLiteral("Keep “Piste 2”"),
                                          QStringLiteral("Automatic name (Opus 1, 2…)")}));
        // The plug-in's name is only a hint in the empty field, trimmed of the spaces it was
        // passed with. It is not an answer by itself.
        EXPECT_EQ(a.accessories[0].placeholder, QStringLiteral("Opus"));
    }
}

} // namespace
} // namespace vl
