/*
 * Saves the selected track of a simulated Logic as a patch and checks the returned path, the
 * message, the logged steps and whether the Library is still shown. The fixture's logic() prepares
 * the builder, the save options inside LibraryOptions decide how the simulated sheet behaves, and
 * save() runs the saving and returns path and message together. Paths are compared relative to the
 * root that the simulated sheet writes under. The field cached in LibraryControls is shared by the
 * tests, so it has to be cleared before another Logic is used. The rules for choosing the button
 * and for listing patches are checked by calling the static functions directly.
 */
#include "../logic/DriverFixture.h"

#include "patches/LibraryControls.h"
#include "patches/LibrarySave.h"

#include "core/Clock.h"
#include "core/Plist.h"
#include "input/InProcessInput.h"
#include "sim/PatchSaveSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vl {
namespace {

using sim::Language;
using sim::LibraryOptions;
using sim::LogicBuilder;

QString instrumentRoot() {
    return sim::PatchSaveSheet::userRoot();
}

class LibrarySaveTest : public test::DriverTest {
protected:
    // The cached field is static state that outlives a test, so one found in an earlier simulated
    // Logic must not be carried over. Tests that build a Logic per round repeat this reset inside
    // their loop.
    LibrarySaveTest() { LibraryControls::cachedField() = {}; }

    // Logic with two tracks, "Piano" selected and the inspector shown.
    static LogicBuilder logic(Language language, const LibraryOptions& options = {}) {
        LogicBuilder b;
        // Tracks are numbered from 1, so {1} selects "Piano", the same track the first test later
        // reads back as track(1).
        b.language(language).track(QStringLiteral("Piano")).track(QStringLiteral("Bass")).selected({1});
        b.library(options).on(QStringLiteral("inspector"));
        return b;
    }

    LibrarySave::Result save(const QString& nom, QStringList* steps = nullptr) {
        PatchTrackMaker maker;
        LibrarySave saving(maker);
        const auto result = run(saving.enregistrerPatch(nom));
        // Read after the run, so the list is complete, and filled on failure too, which lets a
        // test check the step at which the saving stopped.
        if (steps) *steps = texts(maker);
        return result;
    }

    static QString relative(const QString& path) { return QDir(instrumentRoot()).relativeFilePath(path); }
};

TEST_F(LibrarySaveTest, SavesThroughTheLibraryAndClosesTheLibraryItOpened) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        LibraryControls::cachedField() = {};
        // Without this, the patch saved for the previous language would already hold the name "VLT
        // mesure" when the next round saves it.
        QDir(instrumentRoot()).removeRecursively();
        auto l = logic(language).build();
        QStringList steps;
        const auto [where, message] = save(QStringLiteral("VLT mesure"), &steps);
        // The lines below dereference the path, hence ASSERT. A failure here ends the whole test,
        // so the remaining languages are not tried.
        ASSERT_TRUE(where.has_value()) << message.toStdString() << steps.join('\n').toStdString();
        EXPECT_EQ(message, QString());
        EXPECT_EQ(relative(*where), QStringLiteral("VLT mesure.patch"));
        // The logged steps are the same French texts whatever language the simulated Logic speaks.
        EXPECT_EQ(steps.first(), QStringLiteral("enregistrement du patch temporaire « VLT mesure »"));
        EXPECT_TRUE(steps.contains(QStringLiteral("nom tapé : « VLT mesure »")));
        EXPECT_TRUE(steps.contains(QStringLiteral("dialogue validé")));
        EXPECT_TRUE(steps.contains(QStringLiteral("✓ patch enregistré : ") + *where));
        // A real package: the channel named in "data.plist", the strip's state embedded in "#Root.cst".
        const auto data = readPlistFile(QDir(*where).filePath(QStringLiteral("data.plist")));
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ((*data)["channels"].at(0)["Channel_name"].toString(), QStringLiteral("VLT mesure"));
        QFile root(QDir(*where).filePath(QStringLiteral("#Root.cst")));
        ASSERT_TRUE(root.open(QIODevice::ReadOnly));
        EXPECT_TRUE(root.readAll().contains("<?xml"));
        // logic() shows only the inspector, so the Library was hidden at the start and the saving
        // has to hide it again.
        EXPECT_FALSE(l->model().isOn(QStringLiteral("library")));
        EXPECT_EQ(l->model().tracks().track(1).name, QStringLiteral("VLT mesure"));
    }
}

TEST_F(LibrarySaveTest, LibraryAlreadyShownStaysShownOnEveryPath) {
    struct Case {
        const char* name;
        sim::PatchSaveOptions save;
        bool saved;
        const char* message;
    };
    // Each variant differs from the default options by a single flag, so the outcome can be traced
    // to that flag.
    sim::PatchSaveOptions none;
    none.noPackage = true;
    sim::PatchSaveOptions noDialog;
    noDialog.noDialog = true;
    const Case cases[] = {
        {"saved", {}, true, ""},
        {"nothing written", none, false, "The patch was not found after saving."},
        {"no dialog", noDialog, false, "Logic's save dialog did not appear."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FreshLogicSession session;
        LibraryControls::cachedField() = {};
        LibraryOptions options;
        options.save = c.save;
        auto l = logic(Language::fr, options).on(QStringLiteral("library")).build();
        // The root is not emptied between rounds, so each case saves under its own name: "Mesure
        // saved" from the first round cannot be mistaken for "Mesure nothing written".
        const auto [where, message] = save(QStringLiteral("Mesure ") + QString::fromUtf8(c.name));
        EXPECT_EQ(where.has_value(), c.saved);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        // Here the Library was on before the saving, so it must stay on after a success and after
        // both failures.
        EXPECT_TRUE(l->model().isOn(QStringLiteral("library")));
    }
}

TEST_F(LibrarySaveTest, FailuresPutTheLibraryBackOrLeaveItAsTheTableSays) {
    struct Case {
        const char* name;
        sim::PatchSaveOptions save;
        const char* step;
        const char* message;
        bool libraryLeftShown;
    };
    sim::PatchSaveOptions none;
    none.noPackage = true;
    sim::PatchSaveOptions noDialog;
    noDialog.noDialog = true;
    sim::PatchSaveOptions deep;
    deep.depth = 3;
    // The Library starts hidden. It is hidden again when the patch is not found, but stays shown
    // when the dialog never appeared. With a depth of 3 the patch lies under three folders, one
    // level beyond what is searched, so the result is the same as if nothing had been written.
    const Case cases[] = {
        {"nothing written", none, "patch introuvable après enregistrement",
         "The patch was not found after saving.", false},
        {"no dialog", noDialog, "dialogue d'enregistrement introuvable",
         "Logic's save dialog did not appear.", true},
        {"four levels deep", deep, "patch introuvable après enregistrement",
         "The patch was not found after saving.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FreshLogicSession session;
        LibraryControls::cachedField() = {};
        LibraryOptions options;
        options.save = c.save;
        auto l = logic(Language::es, options).build();
        QStringList steps;
        const auto [where, message] = save(QStringLiteral("Temporal"), &steps);
        EXPECT_FALSE(where.has_value());
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        EXPECT_TRUE(steps.contains(QString::fromUtf8(c.step))) << steps.join('\n').toStdString();
        EXPECT_EQ(l->model().isOn(QStringLiteral("library")), c.libraryLeftShown);
    }
}

TEST_F(LibrarySaveTest, PatchThreeLevelsDownIsFound) {
    LibraryOptions options;
    // Two folders plus the patch itself make three levels, the deepest that is still searched; a
    // depth of 3 fails in the test above.
    options.save.depth = 2;
    auto l = logic(Language::en, options).build();
    const auto [where, message] = save(QStringLiteral("Deep"));
    ASSERT_TRUE(where.has_value()) << message.toStdString();
    EXPECT_EQ(relative(*where), QStringLiteral("Level 1/Level 2/Deep.patch"));
}

TEST_F(LibrarySaveTest, AnotherNewPatchIsNeverTakenForTheSavedOne) {
    // Logic writes nothing, while another program adds a patch of its own during the wait.
    LibraryOptions options;
    options.save.noPackage = true;
    auto l = logic(Language::en, options).build();
    // Scheduled before save(), because save() returns only when the saving is over; the callback
    // has to fire while it waits.
    Clock::current().schedule(3.0, [] {
        sim::PatchSaveSheet::writePackage(instrumentRoot(), QStringLiteral("Template Strings"), {});
    });
    const auto [where, message] = save(QStringLiteral("VLT mesure"));
    EXPECT_FALSE(where.has_value());
    EXPECT_EQ(message, QStringLiteral("The patch was not found after saving."));
    // Proves that the foreign patch really was written, so the failure above comes from rejecting
    // its name and not from an empty folder.
    EXPECT_TRUE(QFileInfo::exists(QDir(instrumentRoot()).filePath(QStringLiteral("Template Strings.patch"))));
}

TEST_F(LibrarySaveTest, NumberedCopyOfTheNameIsTheSavedPatch) {
    // A patch of the same name already exists: the copy Logic numbers is the one saved.
    QDir().mkpath(QDir(instrumentRoot()).filePath(QStringLiteral("VLT mesure.patch")));
    LibraryOptions options;
    // The simulated sheet writes nothing, so the only new packages are the two added by the
    // callback below.
    options.save.noPackage = true;
    auto l = logic(Language::en, options).build();
    // "Other" is written first, so taking the first new package would give the wrong answer. The
    // lower-case "vlt mesure 2" must still match "VLT mesure": case is ignored and a number may
    // follow.
    Clock::current().schedule(3.0, [] {
        sim::PatchSaveSheet::writePackage(instrumentRoot(), QStringLiteral("Other"), {});
        sim::PatchSaveSheet::writePackage(instrumentRoot(), QStringLiteral("vlt mesure 2"), {});
    });
    const auto [where, message] = save(QStringLiteral("VLT mesure"));
    ASSERT_TRUE(where.has_value()) << message.toStdString();
    EXPECT_EQ(relative(*where), QStringLiteral("vlt mesure 2.patch"));
}

TEST_F(LibrarySaveTest, NameIsTypedToLogicAloneAndTheFieldKeepsIt) {
    auto l = logic(Language::fr).build();
    // Drops the events posted so far, so that the count below covers this saving only.
    InProcessInput::current().clearPosted();
    // The clef lies outside the 16-bit range and takes two UTF-16 units in a QString. Comparing
    // the whole text of the event shows that the name is neither split nor altered.
    const auto [where, message] = save(QStringLiteral("Cordes “Été” 𝄞"));
    ASSERT_TRUE(where.has_value()) << message.toStdString();
    EXPECT_EQ(relative(*where), QStringLiteral("Cordes “Été” 𝄞.patch"));
    int typed = 0;
    for (const PostedEvent& e : InProcessInput::current().posted()) {
        if (!e.typed) continue;
        ++typed;
        EXPECT_EQ(e.pid, l->pid());
        EXPECT_EQ(e.text, QStringLiteral("Cordes “Été” 𝄞"));
    }
    // The loop alone would also pass if nothing had been typed.
    EXPECT_EQ(typed, 1);
}

TEST_F(LibrarySaveTest, NoLogicOrNoSaveButton) {
    {
        // No Logic has been built yet at this point. The inner block lets the same two names be
        // declared again below.
        const auto [where, message] = save(QStringLiteral("X"));
        EXPECT_FALSE(where.has_value());
        EXPECT_EQ(message, QStringLiteral("Logic is not open."));
    }
    // Logic 13's Browser has no Save… button.
    LibraryOptions options;
    options.browserLayout = true;
    auto l = logic(Language::en, options).build();
    QStringList steps;
    const auto [where, message] = save(QStringLiteral("X"), &steps);
    EXPECT_FALSE(where.has_value());
    EXPECT_EQ(message, QStringLiteral("The Library's Save… button was not found."));
    EXPECT_TRUE(steps.contains(QStringLiteral("bouton Enregistrer… de la Bibliothèque introuvable")));
}

TEST(LibrarySaveRules, SaveButtonChoice) {
    const QStringList transport{QStringLiteral("Lecture"), QStringLiteral("Arrêt")};
    struct Case {
        const char* name;
        QStringList labels;
        // Runs parallel to labels: siblings[i] holds the labels found beside button i. The
        // expected value is an index into labels, or -1.
        QList<QStringList> siblings;
        int chosen;
    };
    // An ellipsis decides first, wherever it stands. Among bare labels, one beside transport
    // buttons is skipped: of two "Enregistrer", the first sits next to "Lecture", so index 1 is
    // chosen. If the transport one is the only candidate, the answer is -1, not a fallback to it.
    const Case cases[] = {
        {"ellipsis wins over an earlier bare label",
         {QStringLiteral("Enregistrer"), QStringLiteral("Enregistrer…")},
         {{}, {}},
         1},
        {"three dots count as an ellipsis", {QStringLiteral("Save"), QStringLiteral("Save...")}, {{}, {}}, 1},
        {"bare label beside the transport is passed over",
         {QStringLiteral("Enregistrer"), QStringLiteral("Enregistrer")},
         {transport, {QStringLiteral("Supprimer")}},
         1},
        {"only a transport record button", {QStringLiteral("enregistrer")}, {{QStringLiteral("Play")}}, -1},
        {"bare label alone", {QStringLiteral("Guardar")}, {{}}, 0},
        {"none", {}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LibrarySave::chooseSaveButton(c.labels, c.siblings), c.chosen);
    }
}

TEST_F(LibrarySaveTest, UserPatchesListing) {
    const QDir root(instrumentRoot());
    // Each path is created as a folder. D is a fourth level, two paths go through a name starting
    // with a dot, Inner lies inside a package and "notes.txt" is no patch, which leaves A, B and
    // C.
    for (const char* path : {"A.patch", "One/B.patch", "One/Two/C.patch", "One/Two/Three/D.patch",
                             "One/.Hidden.patch", ".hidden/E.patch", "A.patch/Inner.patch", "notes.txt"})
        QDir().mkpath(root.filePath(QString::fromUtf8(path)));
    // F is reachable only through a link inside the root, so its absence from the result shows
    // that links are not followed.
    QDir().mkpath(env.folders().inHome(QStringLiteral("elsewhere/F.patch")));
    QFile::link(env.folders().inHome(QStringLiteral("elsewhere")), root.filePath(QStringLiteral("Linked")));
    QStringList found;
    for (const QString& p : LibrarySave::patchesUtilisateur())
        found.append(root.relativeFilePath(p));
    // Sorted because the order of the listing is not what is being checked.
    found.sort();
    EXPECT_EQ(found, (QStringList{"A.patch", "One/B.patch", "One/Two/C.patch"}));

    // A root that does not exist gives an empty list.
    QDir(instrumentRoot()).removeRecursively();
    EXPECT_TRUE(LibrarySave::patchesUtilisateur().isEmpty());
}

} // namespace
} // namespace vl
