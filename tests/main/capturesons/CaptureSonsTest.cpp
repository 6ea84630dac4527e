/*
 * Checks the work CaptureSons does on names and package files, with no Logic running. Small
 * builders make property lists and binary state files, makePackage lays them out as patch packages
 * below the patches folder, and the tests then call one step and read the files back. The steps
 * appear in the order a patch meets them: cleaning names, choosing the place, guessing the family,
 * reading the player, dressing the package and filing it. Filing relies on the earlier ones, so a
 * failure in a naming test usually explains one in the filing test.
 */
#include "capturesons/CaptureSons.h"

#include "FreshCaptureSons.h"
#include "TestEnv.h"
#include "audio/ComponentRegistry.h"
#include "classifier/Classeur.h"
#include "core/Plist.h"
#include "logic/KontaktLecture.h"
#include "logic/StepLog.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <filesystem>

#include <gtest/gtest.h>

namespace vl {
namespace {

using test::readAll;
using test::writeAll;

QString patches() {
    return CaptureSons::patchesFolder();
}

// A plug-in state as a strip's state file embeds it.
QByteArray state(std::uint32_t type, std::uint32_t subtype, std::uint32_t maker) {
    // Written as XML because the state is embedded as readable text inside a binary file. The
    // three codes are stored as 64-bit signed numbers, which hold a full unsigned 32-bit code
    // without turning negative.
    return writePlist(
        PlistValue(PlistValue::Dictionary{{QStringLiteral("type"), PlistValue(qint64(type))},
                                          {QStringLiteral("subtype"), PlistValue(qint64(subtype))},
                                          {QStringLiteral("manufacturer"), PlistValue(qint64(maker))}}),
        PlistFormat::Xml);
}

// A state file of `size` binary bytes holding `icon` at its icon offset, then the embedded states.
QByteArray rootFile(qint64 icon, const QList<QByteArray>& states = {}, int size = 200) {
    // The filler is 0x01, so no part of the file looks like a state or holds a zero icon by
    // accident.
    QByteArray bytes(size, '\x01');
    // Four little-endian bytes at offset 148 end at 152, so a shorter file gets no icon at all. An
    // icon of -1 becomes 0xFFFFFFFF.
    if (size >= 152) qToLittleEndian<quint32>(quint32(icon), bytes.data() + 148);
    // The length 6 is passed explicitly because the junk starts with a zero byte, at which a plain
    // C string would end. The junk makes sure that a state is searched for rather than expected at
    // a fixed position.
    for (const QByteArray& s : states)
        bytes += QByteArray("\x00\x07junk", 6) + s;
    return bytes;
}

// Written as XML on purpose: a test can then tell a file that was rewritten, which comes out
// binary, from one left alone.
QByteArray dataPlist(PlistValue::Array channels) {
    return writePlist(
        PlistValue(PlistValue::Dictionary{{QStringLiteral("channels"), PlistValue(std::move(channels))}}),
        PlistFormat::Xml);
}

// Gives an empty dictionary when the list cannot be read, so the caller's comparison fails instead
// of dereferencing nothing.
PlistValue::Dictionary firstChannel(const QString& package) {
    const auto data = readPlistFile(QDir(package).filePath(QStringLiteral("data.plist")));
    return data ? (*data)["channels"].at(0).toDictionary() : PlistValue::Dictionary{};
}

// Passing {} as data gives a null array, and the package then has no data.plist at all; a file
// that is present but invalid needs real bytes.
QString makePackage(const QString& path, const QByteArray& root, const QByteArray& data) {
    writeAll(QDir(path).filePath(QStringLiteral("#Root.cst")), root);
    if (!data.isNull()) writeAll(QDir(path).filePath(QStringLiteral("data.plist")), data);
    return path;
}

// Reads the log back from its file in the report folder, after KontaktLecture::vider, and drops
// empty lines. Leading spaces are kept, so the expected texts must include their indentation.
QStringList traced() {
    KontaktLecture::vider();
    return QString::fromUtf8(
               readAll(QDir(StepLog::reportDir()).filePath(QStringLiteral("renommage-kontakt.txt"))))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class CaptureSonsTest : public test::EnvTest {
protected:
    test::FreshCaptureSons m_capture;
};

TEST_F(CaptureSonsTest, SeriesAndPathComponents) {
    // The two functions differ on purpose. serie drops a leading number and cuts at a spaced dash:
    // "01. Legato Strings - Long" gives "Legato Strings". The component keeps both but removes
    // what a folder name cannot hold. "1234." is too long to count as a numbering, and the dash in
    // "Solo-Violin" has no spaces, so neither is cut.
    struct Case {
        const char* in;
        const char* serie;
        const char* component;
    } cases[] = {
        {"01. Legato Strings - Long", "Legato Strings", "01. Legato Strings - Long"},
        {"12) Brass \u2013 Soft", "Brass", "12) Brass \u2013 Soft"},
        {"Pads", "Pads", "Pads"},
        {"1234. Pads", "1234. Pads", "1234. Pads"},
        {"Choir: Ah", "Choir: Ah", "Choir - Ah"},
        {"AC/DC", "AC/DC", "AC-DC"},
        {"Intro:  Soft", "Intro:  Soft", "Intro - Soft"},
        {"...Hidden", "...Hidden", "Hidden"},
        {" *\u2022~/ Lead\u00a0", "*\u2022~/ Lead", "Lead"},
        {"Solo-Violin", "Solo-Violin", "Solo-Violin"},
        {". . .", ". . .", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(CaptureSons::serie(QString::fromUtf8(c.in)), QString::fromUtf8(c.serie));
        EXPECT_EQ(CaptureSons::nettoyerComposant(QString::fromUtf8(c.in)), QString::fromUtf8(c.component));
    }
}

TEST_F(CaptureSonsTest, PlaceOfAPatch) {
    const QString instrument = patches() + QStringLiteral("/Instrument/");
    // The place is maker, player, series, then name, and a part that cleans to nothing is left
    // out. Only a player called Kontakt, in either letter case, gets a series folder: "Pad 3"
    // ignores the series "Lib". An empty name falls back to the player, so ". . ." gives
    // "Diva.patch", and then to VLT_CAPTURE.
    struct Case {
        const char* nom;
        const char* editeur;
        const char* lecteur;
        std::optional<const char*> serieCapture;
        const char* place;
    } cases[] = {
        {"01. Strings - Legato",
         "Acme Audio",
         "Kontakt 7",
         {},
         "Acme Audio/Kontakt 7/Strings/01. Strings - Legato.patch"},
        {"Choir: Ah", "Acme Audio", "Kontakt 7", {}, "Acme Audio/Kontakt 7/Choir - Ah/Choir - Ah.patch"},
        {"Strings - Long", "", "Kontakt 7", {}, "Kontakt 7/Strings/Strings - Long.patch"},
        {"Strings - Long", "", "KONTAKT", {"Lib: One"}, "KONTAKT/Lib - One/Strings - Long.patch"},
        {"Pad 3", "Apple", "Alchemy", {"Lib"}, "Apple/Alchemy/Pad 3.patch"},
        {". . .", "u-he", "Diva", {}, "u-he/Diva/Diva.patch"},
        {"Soft", "..", "/Synth:X", {}, "Synth - X/Soft.patch"},
        // The fallback name is cleaned like the others, and never empty.
        {"...", "", "../Synth/X", {}, "Synth-X/Synth-X.patch"},
        {"//", "", "..", {}, "VLT_CAPTURE.patch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nom);
        // Assigned on every row, also to nullopt, because the controller is shared by the loop and
        // the series of one row would otherwise leak into the next.
        m_capture->serieCapture =
            c.serieCapture ? std::optional(QString::fromUtf8(*c.serieCapture)) : std::nullopt;
        EXPECT_EQ(m_capture->emplacement(QString::fromUtf8(c.nom), QString::fromUtf8(c.editeur),
                                         QString::fromUtf8(c.lecteur)),
                  instrument + QString::fromUtf8(c.place));
    }
}

TEST_F(CaptureSonsTest, FamilyFromClassifierAbbreviationsThenPlayer) {
    // An abbreviation counts as a whole word, at the start as in "Pno Soft" or at the end as in
    // "Zq Brs", but not inside "Pnoise". When the name says nothing, as with "Zq 77", the player
    // decides; a general sampler gives no hint, hence the empty family.
    struct Case {
        const char* nom;
        const char* lecteur;
        const char* family;
    } cases[] = {
        {"Legato Str 01", "Kontakt 7", "cordes"},
        {"Pno Soft", "Kontakt 7", "piano"},
        {"Zq Brs", "Kontakt 7", "cuivres"},
        {"Zq 77", "BFD3", "batterie"},
        {"Zq 77", "Serum", "synth_lead"},
        {"Zq 77", "Trilian", "basse"},
        {"Zq 77", "Ample Zq", "guitare"},
        {"Zq 77", "Kontakt 7", ""},
        // "strs" is not " str ": the table's order and spaces matter.
        {"Warm Strs", "Zq", "cordes"},
        {"Pnoise", "Zq", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nom) + " / " + c.lecteur);
        const QString expected = QString::fromUtf8(c.family);
        // These names are unknown to the classifier, so the tables decide.
        ASSERT_TRUE(Classeur::classer({QString::fromUtf8(c.nom) + QLatin1Char('\t') + c.lecteur})
                        .front()
                        .family()
                        .isEmpty());
        EXPECT_EQ(CaptureSons::famille(c.nom, c.lecteur), expected);
    }
    // For a name the classifier does know, its answer is passed on unchanged. The next check makes
    // sure that the two are not equal merely by both being empty.
    EXPECT_EQ(CaptureSons::famille(QStringLiteral("Violins Long"), QStringLiteral("Zq")),
              Classeur::classer({QStringLiteral("Violins Long\tZq")}).front().family());
    EXPECT_FALSE(CaptureSons::famille(QStringLiteral("Violins Long"), QStringLiteral("Zq")).isEmpty());
}

TEST_F(CaptureSonsTest, PlayerOfAPatchIsTheFirstInstalledInstrument) {
    ComponentRegistry components;
    const std::uint32_t aumu = AudioUnitType::MusicDevice;
    const std::uint32_t maker = fourCharCode("NiSo");
    AudioComponentInfo kontakt;
    // The effect added further down has the same subtype and maker, so only the type tells them
    // apart. A lookup that ignored the type would return the wrong component.
    kontakt.description = {aumu, fourCharCode("Ni8s"), maker};
    // The names carry spaces, a tab and a no-break space around them. They become folder names
    // later, so the expected values below are trimmed.
    kontakt.name = QStringLiteral("  Kontakt 8\t");
    kontakt.manufacturerName = QStringLiteral("Native Instruments\u00a0");
    components.add(kontakt);
    AudioComponentInfo reverb;
    reverb.description = {AudioUnitType::Effect, fourCharCode("Ni8s"), maker};
    reverb.name = QStringLiteral("Raum");
    components.add(reverb);

    struct Case {
        // The rows cover skipping: an effect in front of the instrument, or an instrument that is
        // not installed, must not end the search. Cutting nine bytes removes the closing tag of
        // the list, and a state without its end is ignored.
        const char* name;
        QList<QByteArray> states;
        bool found;
    } cases[] = {
        {"effect then instrument",
         {state(AudioUnitType::Effect, fourCharCode("Ni8s"), maker),
          state(aumu, fourCharCode("Ni8s"), maker)},
         true},
        {"uninstalled instrument then installed",
         {state(aumu, fourCharCode("Zzzz"), maker), state(aumu, fourCharCode("Ni8s"), maker)},
         true},
        {"only an effect", {state(AudioUnitType::Effect, fourCharCode("Ni8s"), maker)}, false},
        {"no state", {}, false},
        {"unclosed state", {state(aumu, fourCharCode("Ni8s"), maker).chopped(9)}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own package, P1, P2 and so on, so no state file from an earlier row
        // can be read by mistake.
        const QString package =
            makePackage(patches() + QStringLiteral("/P%1.patch").arg(++n), rootFile(0, c.states), {});
        const auto player = CaptureSons::lecteurDuPatch(package, components);
        // An ASSERT, because the lines below dereference the player when one is expected.
        ASSERT_EQ(player.has_value(), c.found);
        if (c.found) {
            // The pair is maker first, then player, the same order as the folders of the final
            // place.
            EXPECT_EQ(player->first, QStringLiteral("Native Instruments"));
            EXPECT_EQ(player->second, QStringLiteral("Kontakt 8"));
        }
    }
    // A package that does not exist gives no player, just like one without any state.
    EXPECT_FALSE(CaptureSons::lecteurDuPatch(patches() + QStringLiteral("/Missing.patch"), components));
}

TEST_F(CaptureSonsTest, DressingWritesNameColourAndIcon) {
    const int icon = Classeur::icone(QStringLiteral("cordes"));
    const int colour = Classeur::couleur(QStringLiteral("cordes"));
    // A family without an icon would make the icon checks below meaningless, so the test stops
    // here if there is none.
    ASSERT_GE(icon, 0);
    // 37 is the old icon. The state file's number is replaced only when it equals this one, which
    // guards against overwriting four bytes that mean something else.
    PlistValue::Dictionary channel{{QStringLiteral("Channel_name"), PlistValue(QStringLiteral("Inst 1"))},
                                   {QStringLiteral("Track_icon"), PlistValue(37)}};

    // The state file's icon matches the old one: both change.
    const QString matching = makePackage(patches() + QStringLiteral("/A.patch"), rootFile(37),
                                         dataPlist({PlistValue(channel), PlistValue(channel)}));
    // The return value is the family, which the filing step also writes to its log.
    EXPECT_EQ(CaptureSons::habiller(matching, QStringLiteral("Legato Str 01"), QStringLiteral("Kontakt 7")),
              QStringLiteral("cordes"));
    const auto first = firstChannel(matching);
    EXPECT_EQ(first.at(QStringLiteral("Channel_name")).toString(), QStringLiteral("Legato Str 01"));
    EXPECT_EQ(first.at(QStringLiteral("Track_icon")).toInt64(), icon);
    EXPECT_EQ(first.at(QStringLiteral("Channel_seqColorIndex")).toInt64(), colour);
    // Checks the raw bytes at offset 148, since the icon lives in two files and both have to
    // agree.
    EXPECT_EQ(qFromLittleEndian<quint32>(readAll(matching + QStringLiteral("/#Root.cst")).constData() + 148),
              quint32(icon));
    // The list went in as XML and comes out binary, which is also the proof that it was written
    // again.
    EXPECT_TRUE(readAll(matching + QStringLiteral("/data.plist")).startsWith("bplist"));
    const auto second = readPlistFile(matching + QStringLiteral("/data.plist"));
    // Both channels started out equal, so the unchanged name of the second shows that only the
    // first one is dressed.
    EXPECT_EQ((*second)["channels"].at(1)["Channel_name"].toString(), QStringLiteral("Inst 1"));

    // No old icon reads as -1, which matches 0xFFFFFFFF; another number or a short file stays.
    struct Case {
        // In the first row the missing key reads as -1 and the file holds 0xFFFFFFFF, so they
        // match. In the second 12 is not 37. In the third 151 bytes end one short of the icon's
        // last byte.
        const char* name;
        QByteArray root;
        bool iconKey;
        bool rootChanged;
    } cases[] = {
        {"no icon key, all ones", rootFile(-1), false, true},
        {"different number", rootFile(12), true, false},
        {"too short", rootFile(37, {}, 151), true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlistValue::Dictionary d = channel;
        if (!c.iconKey) d.erase(QStringLiteral("Track_icon"));
        const QString package = makePackage(patches() + QStringLiteral("/B%1.patch").arg(++n), c.root,
                                            dataPlist({PlistValue(d)}));
        CaptureSons::habiller(package, QStringLiteral("Pno Soft Str"), QStringLiteral("Zq"));
        // "Pno" and "Str" both occur in the name, so the expected icon is taken from famille
        // itself and the test does not depend on which abbreviation wins. The list gets its new
        // icon even when the state file is left alone.
        EXPECT_EQ(
            firstChannel(package).at(QStringLiteral("Track_icon")).toInt64(),
            Classeur::icone(CaptureSons::famille(QStringLiteral("Pno Soft Str"), QStringLiteral("Zq"))));
        // Compares the complete file, so a change at any other offset would be caught too.
        EXPECT_EQ(readAll(package + QStringLiteral("/#Root.cst")) != c.root, c.rootChanged);
    }

    // No family: the name only, colour and icon kept, still written as a binary list.
    const QString plain =
        makePackage(patches() + QStringLiteral("/C.patch"), rootFile(37), dataPlist({PlistValue(channel)}));
    EXPECT_EQ(CaptureSons::habiller(plain, QStringLiteral("Zq 77"), QStringLiteral("Zq")), QString());
    EXPECT_EQ(firstChannel(plain).at(QStringLiteral("Track_icon")).toInt64(), 37);
    // The colour key was absent before and must stay absent: writing a default would recolour the
    // track for no reason.
    EXPECT_FALSE(firstChannel(plain).contains(QStringLiteral("Channel_seqColorIndex")));
    EXPECT_EQ(firstChannel(plain).at(QStringLiteral("Channel_name")).toString(), QStringLiteral("Zq 77"));

    // Nothing is written into a list without channels, or one that is no property list.
    for (const QByteArray& data : {dataPlist({}), QByteArray("not a plist")}) {
        const QString untouched = makePackage(patches() + QStringLiteral("/D.patch"), rootFile(37), data);
        CaptureSons::habiller(untouched, QStringLiteral("Legato Str"), QStringLiteral("Kontakt"));
        EXPECT_EQ(readAll(untouched + QStringLiteral("/data.plist")), data);
        EXPECT_EQ(readAll(untouched + QStringLiteral("/#Root.cst")), rootFile(37));
    }
}

TEST_F(CaptureSonsTest, DressingReplacesFilesWholeInsteadOfWritingIntoThem) {
    // A second name of each file keeps the bytes it had: the new contents went to a new file that
    // took the name, so an interrupted write cannot leave half a file behind.
    PlistValue::Dictionary channel{{QStringLiteral("Channel_name"), PlistValue(QStringLiteral("Old"))},
                                   {QStringLiteral("Track_icon"), PlistValue(qint64(37))}};
    // The original bytes are kept in memory to compare with both names of each file afterwards.
    const QByteArray root = rootFile(37);
    const QByteArray data = dataPlist({PlistValue(channel)});
    const QString package = makePackage(patches() + QStringLiteral("/E.patch"), root, data);
    // A hard link is a second name for the same stored file. Writing into the file would show
    // under both names, while replacing it leaves the old bytes under the "kept-" name.
    for (const char* file : {"data.plist", "#Root.cst"}) {
        std::error_code error;
        // This form reports through `error` instead of throwing, so a file system without hard
        // links stops the test with its message.
        std::filesystem::create_hard_link(
            QDir(package).filePath(QString::fromUtf8(file)).toStdString(),
            QDir(package).filePath(QStringLiteral("kept-") + QString::fromUtf8(file)).toStdString(), error);
        ASSERT_FALSE(error) << error.message();
    }
    CaptureSons::habiller(package, QStringLiteral("Legato Str"), QStringLiteral("Kontakt"));
    EXPECT_NE(readAll(package + QStringLiteral("/data.plist")), data);
    EXPECT_NE(readAll(package + QStringLiteral("/#Root.cst")), root);
    EXPECT_EQ(readAll(package + QStringLiteral("/kept-data.plist")), data);
    EXPECT_EQ(readAll(package + QStringLiteral("/kept-#Root.cst")), root);
    QStringList left = QDir(package).entryList(QDir::Files);
    // Sorted to make the comparison independent of the listing order. Exactly four names also
    // means that no temporary file stays behind after the replacement.
    left.sort();
    EXPECT_EQ(left, (QStringList{"#Root.cst", "data.plist", "kept-#Root.cst", "kept-data.plist"}));
}

TEST_F(CaptureSonsTest, WrittenPackageIsFoundOnlyWhenChangedAfterTheDate) {
    const QByteArray data = dataPlist({PlistValue(PlistValue::Dictionary{})});
    const QString top = makePackage(patches() + QStringLiteral("/Instrument/Mine.patch"), rootFile(1), data);
    // Two packages the search must not reach: one lies inside another package, the other inside a
    // folder whose name starts with a dot. Both are fresh enough, so only their location can rule
    // them out.
    makePackage(patches() + QStringLiteral("/Instrument/Box.patch/Inner.patch"), rootFile(1), data);
    makePackage(patches() + QStringLiteral("/Instrument/.hidden/Hid.patch"), rootFile(1), data);
    // The reference is the state file's own time, not the clock, so the limits below are exact:
    // five seconds earlier finds the package, the very same time does not.
    const QDateTime written = QFileInfo(top + QStringLiteral("/#Root.cst")).lastModified();

    EXPECT_EQ(CaptureSons::patchEcrit({QStringLiteral("Mine")}, written.addSecs(-5)), top);
    EXPECT_FALSE(CaptureSons::patchEcrit({QStringLiteral("Mine")}, written))
        << "the same time does not count";
    // Letter case is compared strictly even where the file system itself ignores it.
    EXPECT_FALSE(CaptureSons::patchEcrit({QStringLiteral("mine")}, written.addSecs(-5))) << "case-sensitive";
    // With no names to look for, a fresh package is not accepted as a substitute.
    EXPECT_FALSE(CaptureSons::patchEcrit({}, written.addSecs(-5)));
    EXPECT_FALSE(
        CaptureSons::patchEcrit({QStringLiteral("Inner"), QStringLiteral("Hid")}, written.addSecs(-5)));
}

TEST_F(CaptureSonsTest, FilingMovesAndDressesOrKeepsThePatchInPlace) {
    PlistValue::Dictionary channel{{QStringLiteral("Track_icon"), PlistValue(37)}};
    const QString written = makePackage(patches() + QStringLiteral("/Instrument/Legato Str.patch"),
                                        rootFile(37), dataPlist({PlistValue(channel)}));
    // "Legato Str" has no spaced dash, so the series is the full name and it appears twice in the
    // expected path, as folder and as file.
    const auto filed = CaptureSons::current().ranger(written, QStringLiteral("Legato Str"),
                                                     QStringLiteral("Acme"), QStringLiteral("Kontakt 7"));
    const QString place =
        patches() + QStringLiteral("/Instrument/Acme/Kontakt 7/Legato Str/Legato Str.patch");
    ASSERT_EQ(filed, place);
    // The package is moved, not copied; a copy left behind would show up as a second patch of the
    // same sound.
    EXPECT_FALSE(QFileInfo::exists(written));
    EXPECT_EQ(firstChannel(place).at(QStringLiteral("Channel_name")).toString(),
              QStringLiteral("Legato Str"));

    // A second save of the same sound: the new package goes, the one in place stays as it is.
    const QByteArray before = readAll(place + QStringLiteral("/data.plist"));
    const QString again = makePackage(patches() + QStringLiteral("/Instrument/Legato Str.patch"),
                                      rootFile(37), dataPlist({PlistValue(channel)}));
    // The place is returned although nothing was moved there: for the caller, a patch that is
    // already present counts as filed.
    EXPECT_EQ(CaptureSons::current().ranger(again, QStringLiteral("Legato Str"), QStringLiteral("Acme"),
                                            QStringLiteral("Kontakt 7")),
              place);
    EXPECT_FALSE(QFileInfo::exists(again));
    EXPECT_EQ(readAll(place + QStringLiteral("/data.plist")), before);

    // Logic wrote it right where it belongs: kept, not deleted.
    const QString inPlace = makePackage(patches() + QStringLiteral("/Instrument/Zq.patch"), rootFile(37),
                                        dataPlist({PlistValue(channel)}));
    // The player "..." cleans to nothing and the maker is empty, so the place works out as
    // Instrument/Zq.patch, exactly where the package lies. This has to be recognised before the
    // duplicate rule, which would delete it.
    EXPECT_EQ(CaptureSons::current().ranger(inPlace, QStringLiteral("Zq"), QString(), QStringLiteral("...")),
              inPlace);
    EXPECT_TRUE(QFileInfo::exists(inPlace + QStringLiteral("/data.plist")));

    // A package that cannot be moved stays where Logic put it.
    EXPECT_FALSE(CaptureSons::current().ranger(patches() + QStringLiteral("/Gone.patch"),
                                               QStringLiteral("Gone"), QStringLiteral("Acme"),
                                               QStringLiteral("Diva")));
    // Read once, after all four filings, so the lines of each are in it.
    const QStringList lines = traced();
    EXPECT_TRUE(lines.contains(QStringLiteral("   famille : cordes")));
    EXPECT_TRUE(lines.contains(QStringLiteral("   déjà présent : gardé tel quel (pas de doublon)")));
    // Only the beginning is compared because the text in parentheses varies with the cause.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
        return l.startsWith(QStringLiteral("capture : rangement impossible ("));
    }));
}

TEST_F(CaptureSonsTest, TemplateMarkerHoldsTheDateAlone) {
    // A fixed clock makes the stamp predictable; it has to be set before the marker is written.
    env.clock().setWallTime(1797309311); // 2026-12-15T04:35:11Z
    CaptureSons::prevenirTemplate();
    // The comparison is exact: UTC with a final Z, whole seconds, and no line break after it.
    EXPECT_EQ(readAll(CaptureSons::marqueurTemplate()), QByteArray("2026-12-15T04:35:11Z"));
}

} // namespace
} // namespace vl
