/*
 * Checks the list of requirements shown at setup: where the program is, its two permissions, the
 * host music program, the sampler components and the articulation settings. Most tests change the
 * simulated machine, call Verifications::toutes() again and look up a row by its id, since a list
 * already built is a snapshot. A row carries a state (ok, conseil for advice, bloque for a
 * blocking problem), texts, and an optional button and action. The helpers majeure, contient,
 * inApplications and luaVu are also tested directly.
 */
#include "SetupFixture.h"

#include "setup/Verifications.h"
#include "texts/UiLanguage.h"

using namespace vl;

namespace {

QStringList ids(const QList<Verif>& rows) {
    QStringList out;
    for (const Verif& v : rows)
        out.append(v.id);
    return out;
}

// Returns a reference into the list it was given. With a temporary list it is valid until the end
// of the statement, which is why tests that need the row for longer copy it into a Verif.
const Verif& row(const QList<Verif>& rows, const QString& id) {
    for (const Verif& v : rows)
        if (v.id == id) return v;
    // GoogleTest reports the exception as a failure that names the missing id.
    throw std::runtime_error("no row " + id.toStdString());
}

} // namespace

TEST(Majeure, ReadsTheFirstPieceAsADecimalInteger) {
    // Empty pieces are skipped, so "..13.4" gives 13, and a leading zero does not mean octal:
    // "010.1" gives 10, not 8. The piece must consist of digits alone; "12a" and " 12" both give
    // 0, which counts as too old.
    const std::pair<const char*, int> cases[] = {
        {"12.0.1", 12}, {"12", 12},    {"11.2", 11}, {"?", 0}, {"", 0},    {"abc.1", 0},
        {"..13.4", 13}, {"010.1", 10}, {"12a", 0},   {".", 0}, {" 12", 0},
    };
    for (const auto& [version, major] : cases) {
        SCOPED_TRACE(version);
        EXPECT_EQ(Verifications::majeure(QString::fromUtf8(version)), major);
    }
}

using VerificationsTest = SetupTest;

TEST_F(VerificationsTest, TheLogicRowFollowsTheInstalledVersions) {
    struct Case {
        const char* name;
        std::vector<std::optional<QString>> versions;
        EtatVerif etat;
        const char* detail;
    };
    // Major version 12 is the lowest accepted, and one such copy is enough: with 11.2 and 12.0.1
    // the detail names just the second. When none qualifies, the versions are listed in the order
    // of registration. A missing version reads "?", while one that is present but empty stays
    // empty, hence the two spaces after "abc.1,".
    const Case cases[] = {
        {"none", {}, EtatVerif::bloque, "Logic Pro was not found on this Mac."},
        {"old and new",
         {QStringLiteral("11.2"), QStringLiteral("12.0.1")},
         EtatVerif::ok,
         "Found: Logic Pro 12.0.1."},
        {"only old",
         {QStringLiteral("11.2")},
         EtatVerif::bloque,
         "Only Logic Pro 11.2 found: please update Logic Pro from the App Store."},
        {"two old, in registry order",
         {QStringLiteral("10.8"), QStringLiteral("11.1")},
         EtatVerif::bloque,
         "Only Logic Pro 10.8, 11.1 found: please update Logic Pro from the App Store."},
        {"no version string",
         {std::nullopt},
         EtatVerif::bloque,
         "Only Logic Pro ? found: please update Logic Pro from the App Store."},
        {"12 without a dot", {QStringLiteral("12")}, EtatVerif::ok, "Found: Logic Pro 12."},
        {"not a number",
         {QStringLiteral("abc.1"), QString()},
         EtatVerif::bloque,
         "Only Logic Pro abc.1,  found: please update Logic Pro from the App Store."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case registers its copies in a workspace of its own, so those of the case before
        // are not found again.
        ScopedWorkspace fresh;
        int n = 0;
        for (const auto& version : c.versions)
            sim::installLogic(fresh.workspace(), env.folders().applications,
                              QStringLiteral("Logic Pro %1.app").arg(++n), version);
        const Verif v = row(Verifications::toutes(), QStringLiteral("logic"));
        EXPECT_EQ(v.etat, c.etat);
        EXPECT_EQ(v.detail, QString::fromUtf8(c.detail));
        EXPECT_EQ(v.bouton.has_value(), c.etat != EtatVerif::ok);
        EXPECT_TRUE(bool(v.action)) << "a met row keeps its action";
    }
}

TEST_F(VerificationsTest, KontaktRowsDependOnTheComponentsAndTheBridgeAnswer) {
    // No Kontakt: five rows.
    EXPECT_EQ(ids(Verifications::toutes()), (QStringList{"apps", "ax", "ecran", "logic", "art"}));

    // Older ones only: an advice row naming them in the fixed order, no developer row.
    component(QStringLiteral("Kontakt 6.component"), QStringLiteral("6.8"));
    component(QStringLiteral("Kontakt 7.component"), QStringLiteral("7.10.5"));
    component(QStringLiteral("Kontakt 8.component"), QStringLiteral("8.1"), /*user=*/true); // wrong folder
    auto rows = Verifications::toutes();
    EXPECT_EQ(ids(rows), (QStringList{"apps", "ax", "ecran", "logic", "k8", "art"}));
    EXPECT_EQ(row(rows, "k8").etat, EtatVerif::conseil);
    // The newest comes first although version 6 was installed first. Version 8 is not mentioned,
    // because its component sits in the user's folder, which is not searched.
    EXPECT_EQ(
        row(rows, "k8").detail,
        "Only an older Kontakt is installed (Kontakt 7, Kontakt 6). Kontakt 8 or later is recommended for "
        "Kontakt libraries.");
    EXPECT_FALSE(row(rows, "k8").bouton || row(rows, "k8").action);

    // Kontakt 8 unreadable: version "?"; the bridge never answered.
    const QString k8 = component(QStringLiteral("Kontakt 8.component"), std::nullopt);
    // The component is in the right folder but its property list cannot be parsed. Its presence
    // still satisfies the k8 row, with "?" as the version, and the older ones are no longer named.
    test::writeAll(k8 + QStringLiteral("/Contents/Info.plist"), "not a plist");
    rows = Verifications::toutes();
    EXPECT_EQ(ids(rows), (QStringList{"apps", "ax", "ecran", "logic", "k8", "kdev", "art"}));
    EXPECT_EQ(row(rows, "k8").etat, EtatVerif::ok);
    EXPECT_EQ(row(rows, "k8").detail, "Found: Kontakt ?.");
    EXPECT_EQ(row(rows, "kdev").etat, EtatVerif::conseil);
    EXPECT_TRUE(row(rows, "kdev").bouton.has_value());

    // The answer file turns the row green for good.
    const QString reponse = env.folders().inHome(QStringLiteral("Music/VelmorTarnly/reponse.txt"));
    ASSERT_TRUE(test::writeAll(reponse, "ok"));
    // Building the rows has a side effect: on seeing the answer file it stores vlKontaktLuaOK.
    EXPECT_EQ(row(Verifications::toutes(), "kdev").etat, EtatVerif::ok);
    EXPECT_TRUE(env.defaults().boolValue(QStringLiteral("vlKontaktLuaOK")));
    // With the file gone, the stored flag alone has to keep the row met.
    QFile::remove(reponse);
    rows = Verifications::toutes();
    EXPECT_EQ(row(rows, "kdev").etat, EtatVerif::ok);
    EXPECT_EQ(row(rows, "kdev").detail, "Kontakt already answered VelmorTarnly: everything is ready.");
    EXPECT_FALSE(row(rows, "kdev").bouton.has_value());
}

TEST_F(VerificationsTest, LuaAnswerOfTheTemplateCaptureFolderCounts) {
    // An empty file is written on purpose: its existence counts, not its content. This is a second
    // place for the answer, beside the one in Music/VelmorTarnly.
    ASSERT_TRUE(
        test::writeAll(env.folders().inHome(QStringLiteral("Music/VelmorTemplate/capture/reponse.txt")), ""));
    EXPECT_TRUE(Verifications::luaVu());
}

TEST_F(VerificationsTest, ArticulationFolderSearchSkipsHiddenItemsAndFoldersToDelete) {
    struct Case {
        const char* name;
        std::vector<const char*> files;
        bool found;
    };
    // The search goes down through subfolders and compares the end of the name, so "Set.plist.bak"
    // does not count. A folder whose name ends in .plist counts as well as a file. Hidden items
    // and _to_delete are passed over at the top and further down, with everything inside them.
    const Case cases[] = {
        {"missing folder", {}, false},
        {"deep plist", {"Maker/Strings/Violins.plist"}, true},
        {"only inside _to_delete", {"_to_delete/Old.plist", "Maker/_to_delete/Other.plist"}, false},
        {"hidden", {".Hidden.plist", ".cache/Set.plist"}, false},
        {"other files", {"Readme.txt", "Set.plist.bak"}, false},
        {"a folder named like one", {"Folder.plist/inside.txt"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one home, so the files of the previous one would otherwise be found.
        QDir(articulations()).removeRecursively();
        for (const char* file : c.files)
            ASSERT_TRUE(test::writeAll(QDir(articulations()).filePath(QString::fromUtf8(file)), "x"));
        EXPECT_EQ(Verifications::contient(articulations(), QStringLiteral(".plist")), c.found);
        const Verif v = row(Verifications::toutes(), QStringLiteral("art"));
        // Missing settings are a matter of advice and do not block; in neither state does the row
        // offer anything to press.
        EXPECT_EQ(v.etat, c.found ? EtatVerif::ok : EtatVerif::conseil);
        EXPECT_FALSE(v.bouton || v.action);
    }
}

TEST_F(VerificationsTest, ThePlaceTestAcceptsApplicationsFoldersAndTheDeveloperFolder) {
    const QString home = env.folders().home;
    // The program must lie below one of the folders. The folder itself is refused, and so is a
    // sibling that merely begins with the same characters, such as the applications path followed
    // by "Other".
    const std::pair<QString, bool> cases[] = {
        {env.folders().applications + "/VelmorTarnly", true},
        {home + "/Applications/VelmorTarnly", true},
        {home + "/DEV APP QX/build/VelmorTarnly", true},
        {home + "/Downloads/VelmorTarnly", false},
        {env.folders().applications + "Other/VelmorTarnly", false},
        {env.folders().applications, false},
    };
    for (const auto& [path, inside] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(Verifications::inApplications(path), inside);
        // inApplications judges the path passed to it, whereas the "apps" row judges the running
        // program's own bundle path, so both are set to the same place.
        Application::setBundlePath(path);
        const Verif v = row(Verifications::toutes(), QStringLiteral("apps"));
        EXPECT_EQ(v.etat, inside ? EtatVerif::ok : EtatVerif::bloque);
        EXPECT_EQ(v.bouton.has_value(), !inside);
    }
}

TEST_F(VerificationsTest, PermissionRowsAndTheirButtons) {
    ax::setProcessTrusted(false);
    ScreenCapture::setAccessGranted(false);
    // Compared as differences from here, so requests counted earlier do not matter.
    const int prompts = ax::trustPrompts();
    const int requests = ScreenCapture::requests();
    auto rows = Verifications::toutes();
    // Without accessibility access the setup is blocked; without screen capture it is merely
    // advised against.
    EXPECT_EQ(row(rows, "ax").etat, EtatVerif::bloque);
    EXPECT_EQ(row(rows, "ecran").etat, EtatVerif::conseil);
    EXPECT_EQ(ax::trustPrompts(), prompts) << "a check never prompts by itself";
    EXPECT_EQ(ScreenCapture::requests(), requests);

    // Pressing a button does two things: it asks the system for the permission and opens the
    // matching page of the system settings.
    row(rows, "ax").action();
    row(rows, "ecran").action();
    EXPECT_EQ(ax::trustPrompts(), prompts + 1);
    EXPECT_EQ(ScreenCapture::requests(), requests + 1);
    EXPECT_EQ(
        workspace().openedURLs(),
        (QList<QUrl>{QUrl("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"),
                     QUrl("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture")}));

    ax::setProcessTrusted(true);
    ScreenCapture::setAccessGranted(true);
    rows = Verifications::toutes();
    EXPECT_EQ(row(rows, "ax").etat, EtatVerif::ok);
    EXPECT_EQ(row(rows, "ax").detail, "Granted: VelmorTarnly can read and drive Logic Pro.");
    EXPECT_FALSE(row(rows, "ax").bouton.has_value());
    // The action outlives the button, so code that decides whether to show something to press must
    // look at bouton, not at action.
    EXPECT_TRUE(bool(row(rows, "ax").action));
}

TEST_F(VerificationsTest, OutsidePagesAreSettings) {
    // Version 11.0 leaves the row unmet, the state in which the user is sent to the store page.
    logic(QStringLiteral("Logic Pro.app"), QStringLiteral("11.0"));
    env.defaults().setValue(QStringLiteral("vlLogicStorePage"),
                            QStringLiteral("https://store.example.org/logic"));
    row(Verifications::toutes(), "logic").action();
    // A value that is not a link opens nothing, so the list checked below still holds the single
    // address from the first call.
    env.defaults().setValue(QStringLiteral("vlLogicStorePage"), QStringLiteral("not a link"));
    row(Verifications::toutes(), "logic").action();
    EXPECT_EQ(workspace().openedURLs(), QList<QUrl>{QUrl("https://store.example.org/logic")});
}

TEST_F(VerificationsTest, RowsSpeakTheInterfaceLanguage) {
    // The permission is withdrawn because the two details end differently: the granted text ends
    // in the host's name, the refused one in the program's.
    ax::setProcessTrusted(false);
    const std::pair<const char*, const char*> cases[] = {{"en", "Accessibility permission"},
                                                         {"fr", "Autorisation Accessibilité"},
                                                         {"es", "Permiso de Accesibilidad"}};
    for (const auto& [lang, title] : cases) {
        SCOPED_TRACE(lang);
        UiLanguage::choose(QString::fromLatin1(lang));
        const auto rows = Verifications::toutes();
        EXPECT_EQ(row(rows, "ax").titre, QString::fromUtf8(title));
        EXPECT_TRUE(row(rows, "ax").detail.endsWith(QStringLiteral("VelmorTarnly.")));
    }
    // No host was installed in this test, so its row gives the "not found" text, here checked in
    // Spanish.
    UiLanguage::choose(QStringLiteral("es"));
    EXPECT_EQ(row(Verifications::toutes(), "logic").detail,
              QStringLiteral("No se encontró Logic Pro en este Mac."));
}
