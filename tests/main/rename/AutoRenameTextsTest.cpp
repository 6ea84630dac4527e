/*
 * Checks the wording of the automatic rename. Three counts become a subject phrase with a flag
 * that offers the rapid rename, and the confirmation alert is built from that pair. A result
 * record is then turned into a summary title, a summary text, a log line and a closing alert. The
 * last test switches the interface language and compares the texts with English ones collected
 * beforehand, so English has to be the language in force when each test starts.
 */
#include "rename/AutoRenameTexts.h"
#include "TestEnv.h"
#include "texts/UiLanguage.h"

namespace vl::test {
namespace {

using namespace AutoRenameTexts;

class AutoRenameTextsTest : public EnvTest {};

TEST_F(AutoRenameTextsTest, SubjectAndRapidOffer) {
    // `n` counts the selected tracks, `piles` the Track Stacks among them and `lus` the tracks to
    // be read, stack contents included.
    struct Row {
        int n, piles, lus;
        const char* sujet;
        bool rapide;
    };
    // Plain tracks are `n` less `piles`: 3 and 1 give "2 tracks and the tracks of 1 Track Stack",
    // while 1 and 1 leave none and name the stack alone. The rapid offer starts at 60 selected
    // tracks, or at 150 tracks read when a stack is selected. Without a stack the number read does
    // not count, so 59 selected with 500 read gets no offer.
    const Row rows[] = {
        {59, 0, 500, "59 selected tracks", false},
        {60, 0, 60, "60 selected tracks", true},
        {1, 1, 149, "the tracks of 1 Track Stack", false},
        {1, 1, 150, "the tracks of 1 Track Stack", true},
        {60, 60, 60, "the tracks of 60 Track Stacks", true},
        {1, 0, 10, "1 selected track", false},
        {3, 1, 20, "2 tracks and the tracks of 1 Track Stack", false},
        {3, 1, 150, "2 tracks and the tracks of 1 Track Stack", true},
        {61, 1, 70, "60 tracks and the tracks of 1 Track Stack", true},
        {2, 1, 10, "1 track and the tracks of 1 Track Stack", false},
        {5, 4, 10, "1 track and the tracks of 4 Track Stacks", false},
        {6, 4, 10, "2 tracks and the tracks of 4 Track Stacks", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sujet);
        EXPECT_EQ(sujet(row.n, row.piles, row.lus), (Sujet{row.sujet, row.rapide}));
    }
}

TEST_F(AutoRenameTextsTest, ConfirmationButtonsAndCheckBox) {
    // The first argument is a subject with its rapid flag; the second becomes the initial state of
    // the check box.
    const Alert deux = confirmation({"5 selected tracks", false}, false);
    EXPECT_EQ(deux.message, "Automatic Rename: 5 selected tracks?");
    EXPECT_EQ(deux.buttons, (QStringList{"Rename", "Cancel"}));
    EXPECT_FALSE(deux.informative.contains("Large template"));
    // Stops the test here if the list is empty, because the next lines index its first element.
    ASSERT_EQ(deux.accessories.size(), 1);
    EXPECT_EQ(deux.accessories[0].kind, AlertAccessory::Kind::checkBox);
    EXPECT_FALSE(deux.accessories[0].checked);
    EXPECT_TRUE(deux.modalPanel);

    const Alert trois = confirmation({"60 selected tracks", true}, true);
    // The rapid button goes between the other two, so Cancel stays last in both forms.
    EXPECT_EQ(trois.buttons, (QStringList{"Rename", "Rapid rename by analysis", "Cancel"}));
    EXPECT_TRUE(trois.informative.contains("\n\nLarge template: the rapid rename by analysis"));
    EXPECT_TRUE(trois.accessories[0].checked);
}

TEST_F(AutoRenameTextsTest, SummaryTextTitleAndLine) {
    // Fifteen names exceed the twelve that the summary lists, so the total and the shortened list
    // can be told apart.
    QStringList quinze;
    for (int i = 1; i <= 15; ++i)
        quinze << QStringLiteral("T%1").arg(i);
    struct Row {
        const char* why;
        Bilan bilan;
        const char* titre;
        const char* texte;
        const char* ligne;
    };
    // Reading the rows against their texts, a result holds the tracks renamed, those kept, the
    // patches saved, whether patches were asked for, the unread names and whether the run was
    // stopped. The patch sentence depends on the request, not on the count, so it appears even
    // with 0. A stop takes precedence over unread tracks in the title.
    const Row rows[] = {
        {"all renamed",
         {3, 2, 0, false, {}, false},
         "Success!",
         "3 tracks renamed, 2 already named kept.",
         "—— fin : 3 renommée(s), 2 gardée(s), 0 non lue(s) en 1.50 s"},
        {"patch line even at 0",
         {1, 0, 0, true, {}, false},
         "Success!",
         "1 track renamed, 0 already named kept.\n0 patches saved in Logic’s Library.",
         "—— fin : 1 renommée(s), 0 gardée(s), 0 non lue(s) en 1.50 s"},
        {"unread tracks",
         {1, 0, 1, true, {"Inst 2", "Inst 3 → Kontakt 1"}, false},
         "Renaming done",
         "1 track renamed, 0 already named kept.\n1 patch saved in Logic’s Library.\n\n"
         "Not read (2): Inst 2, Inst 3 → Kontakt 1\nDetails: renommage-kontakt.txt (Tarnly’s reports "
         "folder).",
         "—— fin : 1 renommée(s), 0 gardée(s), 2 non lue(s) en 1.50 s"},
        {"stopped, with unread tracks",
         {0, 0, 0, false, {"A"}, true},
         "Renaming stopped",
         "0 tracks renamed, 0 already named kept.\n\nNot read (1): A\nDetails: renommage-kontakt.txt "
         "(Tarnly’s "
         "reports folder).",
         "—— fin : 0 renommée(s), 0 gardée(s), 1 non lue(s) en 1.50 s (arrêté)"},
        {"fifteen unread: the count is whole, the list twelve long",
         {0, 0, 0, false, quinze, false},
         "Renaming done",
         "0 tracks renamed, 0 already named kept.\n\nNot read (15): T1, T2, T3, T4, T5, T6, T7, T8, T9, "
         "T10, T11, "
         "T12\nDetails: renommage-kontakt.txt (Tarnly’s reports folder).",
         "—— fin : 0 renommée(s), 0 gardée(s), 15 non lue(s) en 1.50 s"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(summaryTitle(row.bilan), QString::fromUtf8(row.titre));
        EXPECT_EQ(summaryText(row.bilan), QString::fromUtf8(row.texte));
        // The duration is passed in as finished text. The log line is in French although the alert
        // texts are English here.
        EXPECT_EQ(endLine(row.bilan, QStringLiteral("1.50 s")), QString::fromUtf8(row.ligne));
        const Alert a = resume(row.bilan);
        EXPECT_EQ(a.buttons, QStringList{"OK"});
    }
}

TEST_F(AutoRenameTextsTest, FrenchAndSpanishTablesHoldEveryText) {
    // One unread name and the patch request bring the optional parts of the summary into the
    // comparison.
    const Bilan bilan{1, 1, 0, true, {"A"}, false};
    // Must be collected before the loop changes the language, since these calls answer in the
    // language of the moment.
    const QString en = summaryText(bilan) + summaryTitle(bilan) +
                       confirmation({"x", true}, false).informative + erreur(QStringLiteral("x")).message;
    const std::pair<const char*, const char*> languages[] = {
        {"fr", "1 piste et les pistes de 1 Track Stack"},
        {"es", "1 pista y las pistas de 1 Track Stack"},
    };
    for (const auto& [langue, oneStack] : languages) {
        SCOPED_TRACE(langue);
        UiLanguage::choose(QString::fromLatin1(langue));
        // Two selected tracks with one stack leave one plain track, which tests the singular form
        // on both sides of the "and". The rapid flag is replaced by that of `sujet`, false here
        // for 2 tracks and 10 read.
        const Alert c = confirmation(sujet(2, 1, 10), true);
        EXPECT_TRUE(c.message.contains(QString::fromUtf8(oneStack))) << c.message.toStdString();
        for (const QString& bouton : c.buttons)
            EXPECT_FALSE(QStringList({"Rename", "Rapid rename by analysis", "Cancel"}).contains(bouton))
                << bouton.toStdString();
        EXPECT_NE(c.accessories[0].text, "Also save each renamed track as a patch in Logic’s Library");
        // Joined in the same order as the English text. One translated piece is enough to make the
        // two differ, so the checks that follow look for English phrases left inside.
        const QString texte =
            summaryText(bilan) + summaryTitle(bilan) + c.informative + erreur(QStringLiteral("x")).message;
        EXPECT_NE(texte, en);
        EXPECT_FALSE(texte.contains("already named kept")) << texte.toStdString();
        EXPECT_FALSE(texte.contains("Large template")) << texte.toStdString();
    }
}

} // namespace
} // namespace vl::test
