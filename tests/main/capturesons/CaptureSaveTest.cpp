/*
 * Drives the saving of a Logic track as a patch against a simulated Logic, from the naming rules
 * up to the packages left on disk. A driving test builds the simulated Logic, runs a CaptureSons
 * call to its end, then compares the result, the log lines and the simulator's own record of
 * events. The controller, the log and the instrument folder outlive a single save, so the loops
 * that save renew the session and controller on each turn, and log lines are cut from a remembered
 * position. The simulated Logic has to be built before the save helper is called, since that
 * helper dereferences the running application.
 */
#include "../logic/DriverFixture.h"
#include "FreshCaptureSons.h"

#include "capturesons/CaptureSons.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicAX.h"

#include "input/InProcessInput.h"
#include "sim/PatchSaveSheet.h"
#include "workspace/RunningApplication.h"

#include <QDir>
#include <QFileInfo>

namespace vl {
namespace {

using sim::Language;
using sim::LibraryOptions;
using sim::LogicBuilder;

QString instrumentRoot() {
    return sim::PatchSaveSheet::userRoot();
}

// Tests in this fixture share one starting point: track 1 "Piano" is selected and track 2 "Bass"
// is not. A refusal message that mentions "Bass" therefore means the simulator was told to offer
// the wrong track.
class CaptureSaveTest : public test::DriverTest {
protected:
    // Logic with "Piano" (selected) and "Bass"; Logic 13 with its Browser when `thirteen`.
    LogicBuilder logic(Language language, bool thirteen, LibraryOptions options = {}) {
        // The options are a copy, and this field is overwritten, so a browserLayout set by a
        // caller has no effect; `thirteen` decides both the layout and the version, which keeps
        // the two consistent.
        options.browserLayout = thirteen;
        LogicBuilder b;
        b.version(QDir(env.root()).filePath(QStringLiteral("Applications/Logic Pro.app")),
                  thirteen ? QStringLiteral("13.0") : QStringLiteral("12.0.1"));
        // Track numbers start at 1, so selected({1}) is "Piano".
        b.language(language).track(QStringLiteral("Piano")).track(QStringLiteral("Bass")).selected({1});
        // The builder is returned unbuilt so that a test can still add to it, for example switch
        // the Library on, before build().
        b.library(options).on(QStringLiteral("inspector"));
        return b;
    }

    // Runs the save protocol for the selected track; the log lines it wrote come back in `lines`.
    std::optional<QString> save(const QString& nom, QStringList* lines = nullptr) {
        // The log keeps the lines of earlier saves. Remembering its length here and taking
        // mid(before) afterwards leaves only the lines of this save, which is what makes tests on
        // lines.last() or on a line count meaningful.
        const qsizetype before = KontaktLecture::releve().size();
        CaptureSons& c = CaptureSons::current();
        // enregistrerPatch works on the controller's `logic` member, which this helper fills
        // itself. LogicAX::app() is dereferenced without a test, so a simulated Logic has to be
        // running at this point.
        c.logic = std::make_shared<RunningApplication>(*LogicAX::app());
        PatchTrackMaker maker;
        const auto result = run(c.enregistrerPatch(maker, nom));
        if (lines) *lines = KontaktLecture::releve().mid(before);
        return result;
    }

    // Unlike save(), this sets neither `logic` nor a track maker: the measuring entry point is
    // given just the patch name, the track name and an optional track number.
    std::optional<QString> saveForMeasure(const QString& nom, const QString& piste, std::optional<int> index,
                                          QStringList* lines = nullptr) {
        const qsizetype before = KontaktLecture::releve().size();
        const auto result = run(CaptureSons::current().enregistrerPourMesure(nom, piste, index));
        if (lines) *lines = KontaktLecture::releve().mid(before);
        return result;
    }

    // Turns a missing path into "(none)", so a failed save shows up as a readable mismatch instead
    // of a dereferenced empty optional.
    static QString relative(const std::optional<QString>& path) {
        return path ? QDir(instrumentRoot()).relativeFilePath(*path) : QStringLiteral("(none)");
    }

    test::FreshCaptureSons m_capture;
};

// The log line that proves which route was taken. One test requires it and another requires its
// absence, so the wording must match the controller's exactly.
const char* const headerRoute =
    "capture : « Enregistrer comme patch » par le menu de l'en-tête de piste (Logic 13)";

// ---- Rules ----

TEST(CaptureSaveRules, SaveAsPatchItem) {
    // The title has to speak of saving as a patch in one of the languages; letter case and the
    // final ellipsis do not count. "Save Channel Strip as…" saves something else and "Patch
    // Settings" saves nothing, so one matching word is not enough.
    const struct {
        const char* title;
        bool item;
    } cases[] = {
        {"Save as Patch…", true},
        {"Enregistrer comme patch…", true},
        {"Guardar como patch…", true},
        {"SAVE AS PATCH", true},
        {"Save Channel Strip as…", false},
        {"Patch Settings", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(CaptureSons::estArticle(QString::fromUtf8(c.title)), c.item);
    }
}

TEST(CaptureSaveRules, LibrarySaveButtonLabel) {
    // Here the whole label must be the save word once outer spaces and a trailing "…" or "..." are
    // set aside. "Save the whole project" begins with the right word and is still refused, which
    // keeps the wrong button from being pressed.
    const struct {
        const char* label;
        bool save;
    } cases[] = {
        {"Enregistrer…", true},
        {"Save...", true},
        {" guardar ", true},
        {"Save", true},
        {"Save the whole project", false},
        {"Réglage", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CaptureSons::estEnregistrer(QString::fromUtf8(c.label)), c.save);
    }
}

TEST(CaptureSaveRules, WantedAndProposedNames) {
    // In the first row the outer spaces, the star and the bullet go, ": " becomes " - " and "/"
    // becomes "-", giving "Strings - Long-Short". "../../etc" is reduced to "etc", so a name
    // cannot climb out of its folder, and a name with nothing left becomes VLT_CAPTURE.
    const struct {
        const char* nom;
        const char* wanted;
    } wanted[] = {
        {"  *\u2022Strings: Long/Short  ", "Strings - Long-Short"},
        {". . .", "VLT_CAPTURE"},
        {"", "VLT_CAPTURE"},
        {"../../etc", "etc"},
        {"Cordes 𝄞", "Cordes 𝄞"},
    };
    for (const auto& c : wanted) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(CaptureSons::wantedName(QString::fromUtf8(c.nom)), QString::fromUtf8(c.wanted));
    }
    // Only a lower-case ".patch" is removed from the proposal. ".aupreset" has to survive, because
    // that ending is how a plug-in setting's dialog can be told from a patch's.
    const struct {
        const char* field;
        const char* proposed;
    } proposed[] = {
        {"Piano.patch", "Piano"},
        {"Piano.PATCH", "Piano.PATCH"},
        {" Pad\t", "Pad"},
        {"Preset 1.aupreset", "Preset 1.aupreset"},
        {"", ""},
    };
    for (const auto& c : proposed) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(CaptureSons::proposedName(QString::fromUtf8(c.field)), QString::fromUtf8(c.proposed));
    }
}

// ---- The Library button ----

TEST_F(CaptureSaveTest, LibraryButtonShowsOrHidesOnlyWhenNeeded) {
    // No simulated Logic has been built yet, so the request ends with false rather than failing.
    EXPECT_FALSE(run(CaptureSons::bibliotheque(true))) << "no Logic";
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        // Declared before `l`, so it is destroyed after it: each language's simulated Logic is
        // gone before its session is taken down.
        test::FreshLogicSession session;
        auto l = logic(language, false).build();
        EXPECT_EQ(CaptureSons::bibliothequeOuverte(), std::optional<bool>(false));
        // The result says whether something had to change, not whether the Library is now in the
        // wanted state. Hiding a hidden Library gives false, showing it gives true, and showing it
        // again gives false.
        EXPECT_FALSE(run(CaptureSons::bibliotheque(false)));
        EXPECT_TRUE(run(CaptureSons::bibliotheque(true)));
        EXPECT_TRUE(l->model().isOn(QStringLiteral("library")));
        EXPECT_EQ(CaptureSons::bibliothequeOuverte(), std::optional<bool>(true));
        EXPECT_FALSE(run(CaptureSons::bibliotheque(true)));
        EXPECT_TRUE(run(CaptureSons::bibliotheque(false)));
        EXPECT_FALSE(l->model().isOn(QStringLiteral("library")));
    }
}

// ---- Routes ----

TEST_F(CaptureSaveTest, BeforeThirteenTheShownLibrarysSaveButtonIsPressed) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        test::FreshCaptureSons controller;
        // The previous language left a Piano.patch here. Without this removal the name would be
        // taken on the next turn and the save would end as "Piano 2.patch".
        QDir(instrumentRoot()).removeRecursively();
        auto l = logic(language, false).on(QStringLiteral("library")).build();
        QStringList lines;
        const auto saved = save(QStringLiteral("Piano"), &lines);
        EXPECT_EQ(relative(saved), QStringLiteral("Piano.patch")) << lines.join('\n').toStdString();
        // With the Library already shown on the older version, its button is used directly and the
        // track header's menu is not even tried.
        EXPECT_TRUE(l->model().events().filter(QStringLiteral("header menu")).isEmpty());
        EXPECT_TRUE(lines.contains(
            QStringLiteral("enregistrement du patch : nom proposé par Logic « Piano », voulu « Piano »")));
        EXPECT_FALSE(lines.contains(QString::fromUtf8(headerRoute)));
    }
}

TEST_F(CaptureSaveTest, FromThirteenTheHeaderMenuComesFirst) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        test::FreshCaptureSons controller;
        QDir(instrumentRoot()).removeRecursively();
        // The Library is shown here too, so the shown Library alone does not decide the route: the
        // newer version still goes through the header menu.
        auto l = logic(language, true).on(QStringLiteral("library")).build();
        QStringList lines;
        const auto saved = save(QStringLiteral("Keys: Soft"), &lines);
        // The colon is replaced before the name reaches Logic: "Keys: Soft" is saved as "Keys -
        // Soft.patch".
        EXPECT_EQ(relative(saved), QStringLiteral("Keys - Soft.patch"))
            << lines.join('\n').toStdString() << l->model().events().join('|').toStdString();
        EXPECT_TRUE(lines.contains(QString::fromUtf8(headerRoute)));
        // Saving also renames the selected track in the simulator, so later steps cannot count on
        // the track still being called "Piano".
        EXPECT_EQ(l->model().tracks().track(1).name, QStringLiteral("Keys - Soft"));
    }
}

TEST_F(CaptureSaveTest, RefusedHeaderMenuIsOpenedByARightClick) {
    LibraryOptions options;
    options.headerMenuRefused = true;
    auto l = logic(Language::fr, true, options).build();
    QStringList lines;
    const auto saved = save(QStringLiteral("Piano"), &lines);
    EXPECT_EQ(relative(saved), QStringLiteral("Piano.patch")) << lines.join('\n').toStdString();
    // Only the start of the line is compared, since what follows the parenthesis varies. The size
    // of 1 checks that the right click is not repeated.
    EXPECT_EQ(lines.filter(QStringLiteral("capture : clic droit sur l'en-tête de piste (")).size(), 1);
}

TEST_F(CaptureSaveTest, BeforeThirteenWithoutTheLibraryItsButtonOpensIt) {
    // The header's menu of older Logic has no save-as-patch item: the Library is shown by its
    // button and its Save… button used.
    auto l = logic(Language::es, false).build();
    QStringList lines;
    const auto saved = save(QStringLiteral("Piano"), &lines);
    EXPECT_EQ(relative(saved), QStringLiteral("Piano.patch")) << lines.join('\n').toStdString();
    // The header menu is tried first even here, and its lack of the item is logged once before the
    // Library is opened.
    EXPECT_EQ(lines.filter(QStringLiteral("absent du menu de l'en-tête")).size(), 1);
    EXPECT_TRUE(lines.contains(
        QStringLiteral("capture : Bibliothèque ouverte par son bouton de la barre de commandes")));
    EXPECT_TRUE(l->model().isOn(QStringLiteral("library"))) << "left open";
}

TEST_F(CaptureSaveTest, FromThirteenWithTheLibraryShownAndNoMenuItemNothingIsPressed) {
    LibraryOptions options;
    options.headerMenuItemMissing = true;
    auto l = logic(Language::en, true, options).on(QStringLiteral("library")).build();
    QStringList lines;
    // Both ways are closed: the menu lacks the item and the newer layout shows no save button in
    // the Library. The save has to give up with no path instead of pressing some other button.
    EXPECT_FALSE(save(QStringLiteral("Piano"), &lines).has_value());
    EXPECT_TRUE(lines.contains(
        QStringLiteral("capture : Bibliothèque ouverte mais bouton « Enregistrer… » introuvable")));
    // The last line lists the buttons that were seen, so only its fixed beginning can be compared.
    EXPECT_TRUE(lines.last().startsWith(
        QStringLiteral("capture : bouton « Enregistrer… » de la Bibliothèque introuvable — boutons vus : ")))
        << lines.last().toStdString();
    // A failed return value would not rule out a stray package, so the simulator's own count of
    // written packages is checked as well.
    EXPECT_EQ(l->model().library().saveSheet().written(), 0);
}

// ---- What the dialog shows ----

TEST_F(CaptureSaveTest, RefusedDialogsAreCancelled) {
    struct Case {
        const char* name;
        sim::PatchSaveOptions save;
        bool checkTrack;
        const char* line;
    };
    sim::PatchSaveOptions preset;
    // The proposed name then carries ".aupreset". The second row also turns the track check on and
    // still expects the plug-in message, so the kind of dialog is judged before the track name.
    preset.aupreset = QStringLiteral("Preset 1");
    sim::PatchSaveOptions other;
    other.otherTrack = true;
    const Case cases[] = {
        {"plug-in setting", preset, false,
         "capture : fenêtre d'enregistrement d'un réglage de plugin (.aupreset), annulée"},
        {"plug-in setting while the track is checked", preset, true,
         "capture : fenêtre d'enregistrement d'un réglage de plugin (.aupreset), annulée"},
        {"another track", other, true,
         "capture : Logic enregistrerait la piste « Bass », pas « Piano » : annulé"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FreshLogicSession session;
        test::FreshCaptureSons controller;
        LibraryOptions options;
        options.save = c.save;
        auto l = logic(Language::en, true, options).build();
        // Set on the controller before the save because it is a member, not an argument. With it
        // on, the name offered by Logic must be the wanted track; with it off, the wanted name is
        // simply the name of the patch.
        CaptureSons::current().verifierPiste = c.checkTrack;
        QStringList lines;
        EXPECT_FALSE(save(QStringLiteral("Piano"), &lines).has_value());
        EXPECT_EQ(lines.last(), QString::fromUtf8(c.line)) << lines.join('\n').toStdString();
        // Three proofs that the dialog was cancelled: the reason is the last line logged, no
        // validation event happened and no package was written.
        EXPECT_TRUE(l->model().events().filter(QStringLiteral("patch save validated")).isEmpty());
        EXPECT_EQ(l->model().library().saveSheet().written(), 0);
    }
}

TEST_F(CaptureSaveTest, TakenNamesAreNumberedAndNeverReplaced) {
    // "Pad" and "Pad 2" exist before the save, so the first free name is "Pad 3".
    const QByteArray pad = sim::PatchSaveSheet::defaultStrip(QStringLiteral("old"));
    sim::PatchSaveSheet::writePackage(instrumentRoot(), QStringLiteral("Pad"), pad);
    sim::PatchSaveSheet::writePackage(instrumentRoot(), QStringLiteral("Pad 2"), pad);
    auto l = logic(Language::fr, true).build();
    QStringList lines;
    const auto saved = save(QStringLiteral("Pad"), &lines);
    EXPECT_EQ(relative(saved), QStringLiteral("Pad 3.patch")) << lines.join('\n').toStdString();
    // Each taken name costs one replace warning, in order. There is none for "Pad 3", which shows
    // that numbering stops at the first free name.
    EXPECT_EQ(l->model().events().filter(QStringLiteral("replace warning")),
              (QStringList{"replace warning Pad", "replace warning Pad 2"}));
    // The bytes of the older package are compared, since the right new name alone would not show
    // that "Pad" was left alone.
    EXPECT_EQ(test::readAll(QDir(instrumentRoot()).filePath(QStringLiteral("Pad.patch/#Root.cst"))), pad);
}

TEST_F(CaptureSaveTest, NoDialogOrNoPackage) {
    struct Case {
        const char* name;
        sim::PatchSaveOptions save;
        const char* line;
    };
    // Two failures at opposite ends of the save: with noDialog nothing opens after the command,
    // while with noPackage the dialog is confirmed but no file appears. Each must end with its own
    // message and no path.
    sim::PatchSaveOptions none;
    none.noDialog = true;
    sim::PatchSaveOptions nothing;
    nothing.noPackage = true;
    const Case cases[] = {
        {"no dialog", none, "capture : fenêtre d'enregistrement absente"},
        {"no package", nothing, "capture : patch « Piano » introuvable après l'enregistrement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FreshLogicSession session;
        test::FreshCaptureSons controller;
        LibraryOptions options;
        options.save = c.save;
        auto l = logic(Language::en, true, options).build();
        QStringList lines;
        EXPECT_FALSE(save(QStringLiteral("Piano"), &lines).has_value());
        EXPECT_EQ(lines.last(), QString::fromUtf8(c.line));
    }
}

TEST_F(CaptureSaveTest, NameAndReturnGoToLogicAlone) {
    // The name differs from the proposal, so it is typed.
    auto l = logic(Language::en, true).build();
    // Cleared after Logic is built, so the events examined below come from this save alone.
    InProcessInput::current().clearPosted();
    const auto saved = save(QStringLiteral("Grand Piano 𝄞"));
    EXPECT_EQ(relative(saved), QStringLiteral("Grand Piano 𝄞.patch"));
    QString typed;
    int returns = 0;
    // Each posted event must carry Logic's process id; sent elsewhere, the text or the Return
    // could land in whichever application is in front.
    for (const PostedEvent& e : InProcessInput::current().posted()) {
        if (e.typed) {
            EXPECT_EQ(e.pid, l->pid());
            // Text is joined across events because one name may arrive in several pieces. The clef
            // lies outside the 16-bit range and takes two UTF-16 units, so a piece lost or
            // reordered would show in the final comparison.
            typed += e.text;
        } else if (e.keyCode == 36 && e.type == EventType::keyDown) {
            EXPECT_EQ(e.pid, l->pid());
            ++returns;
        }
    }
    EXPECT_EQ(typed, QStringLiteral("Grand Piano 𝄞"));
    EXPECT_EQ(returns, 1);
}

// ---- The save into the patch library ----

TEST_F(CaptureSaveTest, LibrarySaveFilesThePatchUnderVendorAndPlayer) {
    // The two folder names are not the "Kontakt" passed to the call below: the player found in the
    // saved strip takes precedence over the one the caller names.
    const QString filed = QStringLiteral("Instrument/Velmor/Instrument simulé/Piano.patch");
    struct Case {
        const char* name;
        const char* nom;
        bool placeTaken;
        bool created;
        QString text;
    };
    const Case cases[] = {
        {"saved and filed", "Piano", false, true, QStringLiteral("enregistré : ") + filed},
        {"already in the library", "Piano", true, false, QStringLiteral("déjà dans la Bibliothèque")},
        {"another track selected", "Cello", false, false, QStringLiteral("non enregistré")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FreshLogicSession session;
        test::FreshCaptureSons controller;
        // Clears what the previous row filed; otherwise the first free place would already be
        // taken and `created` would come back false.
        QDir(CaptureSons::patchesFolder()).removeRecursively();
        const QByteArray old = sim::PatchSaveSheet::defaultStrip(QStringLiteral("old"), 7);
        // Fills the final place before Logic runs, so the save meets an existing patch there. Its
        // bytes are compared at the end to show that it was neither replaced nor changed.
        if (c.placeTaken)
            sim::PatchSaveSheet::writePackage(
                QFileInfo(CaptureSons::patchesFolder() + QLatin1Char('/') + filed).path(),
                QStringLiteral("Piano"), old);
        auto l = logic(Language::en, true).build();
        PatchTrackMaker maker;
        const auto [created, text] = run(CaptureSons::current().enregistrerPisteEnPatch(
            QString::fromUtf8(c.nom), QStringLiteral("Kontakt"), maker));
        EXPECT_EQ(created, c.created);
        EXPECT_EQ(text, c.text);
        // The track check is switched on only for the length of this call. Left on, it would make
        // a later plain save refuse names that differ from the track's.
        EXPECT_FALSE(CaptureSons::current().verifierPiste);
        // Logic's own package never stays beside the filed one.
        EXPECT_FALSE(QFileInfo::exists(QDir(instrumentRoot()).filePath(QStringLiteral("Piano.patch"))));
        if (c.placeTaken) {
            EXPECT_EQ(test::readAll(CaptureSons::patchesFolder() + QLatin1Char('/') + filed +
                                    QStringLiteral("/#Root.cst")),
                      old);
        }
    }
}

TEST_F(CaptureSaveTest, PackageWrittenAtItsOwnPlaceIsKept) {
    // Nothing names the player: the place is where Logic wrote the package, which must survive.
    auto l = logic(Language::en, true).build();
    // 200 identical bytes hold no plug-in state, so the player cannot be read from the strip, and
    // the blank name passed below adds none. With no vendor or player folder, the place is the
    // Instrument folder itself.
    l->model().tracks().setStrip(1, QByteArray(200, '\x01'));
    PatchTrackMaker maker;
    const auto [created, text] = run(
        CaptureSons::current().enregistrerPisteEnPatch(QStringLiteral("Piano"), QStringLiteral(" "), maker));
    EXPECT_TRUE(created);
    EXPECT_EQ(text, QStringLiteral("enregistré : Instrument/Piano.patch"));
    // Here source and destination are the same path. Treating the package as a duplicate and
    // deleting the new one would delete the only copy.
    EXPECT_TRUE(QFileInfo::exists(QDir(instrumentRoot()).filePath(QStringLiteral("Piano.patch/#Root.cst"))));
}

TEST_F(CaptureSaveTest, LibrarySaveWithoutLogic) {
    PatchTrackMaker maker;
    const auto [created, text] =
        run(CaptureSons::current().enregistrerPisteEnPatch(QStringLiteral("Piano"), {}, maker));
    // The reason is part of the text, "Logic absent", unlike the plain "non enregistré" of a
    // refused track, and the controller is left without a Logic.
    EXPECT_FALSE(created);
    EXPECT_EQ(text, QStringLiteral("non enregistré (Logic absent)"));
    EXPECT_FALSE(CaptureSons::current().logic);
}

// ---- The save for a measurement ----

TEST_F(CaptureSaveTest, MeasuringSaveSelectsTheTrackAloneFirst) {
    auto l = logic(Language::en, true).build();
    // A save acts on the selection, so with both tracks selected the result would be ambiguous.
    l->model().tracks().setSelection({1, 2});
    QStringList lines;
    // "bass" finds the track "Bass": the match ignores letter case. nullopt gives no track number,
    // so the name alone must be enough.
    const auto saved =
        saveForMeasure(QStringLiteral("VLT mesure"), QStringLiteral("bass"), std::nullopt, &lines);
    EXPECT_EQ(relative(saved), QStringLiteral("VLT mesure.patch")) << lines.join('\n').toStdString();
    // A single such line, marked as attempt 1, shows that the selection was right after the first
    // try.
    EXPECT_EQ(lines.filter(QStringLiteral("on ne garde que")),
              (QStringList{"mesure : 2 piste(s) sélectionnée(s), on ne garde que « bass » (essai 1)"}));
    EXPECT_EQ(lines.last(), QStringLiteral("mesure : patch écrit : ") + *saved);
    // "Bass" stays selected afterwards: the earlier selection of both tracks is not put back.
    EXPECT_EQ(l->model().tracks().selectedNumbers(), QList<int>{2});
    // The expected track is cleared at the end, so it cannot be held against the next save.
    EXPECT_FALSE(CaptureSons::current().pisteAttendue.has_value());
}

TEST_F(CaptureSaveTest, MeasuringSaveRefusesWhatItCannotSave) {
    {
        // No track of that name: nothing clicked, nothing saved.
        auto l = logic(Language::fr, true).build();
        QStringList lines;
        // Number 2 is a real track, but its name is "Bass". A number does not make up for a wrong
        // name.
        EXPECT_FALSE(saveForMeasure(QStringLiteral("VLT"), QStringLiteral("Cello"), 2, &lines).has_value());
        // The whole log is compared, so the refusal has to be the only line: nothing is attempted
        // after the selection fails.
        EXPECT_EQ(lines,
                  (QStringList{"mesure : impossible de sélectionner « Cello » seule (sélection : Piano) — "
                               "rien enregistré"}));
        EXPECT_TRUE(l->model().events().filter(QStringLiteral("patch save dialog")).isEmpty());
    }
    {
        // Logic would save another track than the measured one.
        test::FreshLogicSession session;
        LibraryOptions options;
        // The selection succeeds here, and the mismatch appears only in the dialog, which is why
        // the name is checked a second time there.
        options.save.otherTrack = true;
        auto l = logic(Language::fr, true, options).build();
        QStringList lines;
        EXPECT_FALSE(saveForMeasure(QStringLiteral("VLT"), QStringLiteral("Piano"), 1, &lines).has_value());
        EXPECT_TRUE(lines.contains(
            QStringLiteral("mesure : Logic enregistrerait la piste « Bass », pas « Piano » : annulé")))
            << lines.join('\n').toStdString();
        // Two lines are expected: the precise reason somewhere in the log, then the general
        // outcome as the last line.
        EXPECT_EQ(lines.last(), QStringLiteral("mesure : patch NON enregistré"));
    }
}

} // namespace
} // namespace vl
