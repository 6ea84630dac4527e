/*
 * Builds small patch packages in the temporary home and checks what the reader makes of them. A
 * package is a folder with a #Root.cst, in which a property list with the plugin's state lies
 * among other bytes, and a data.plist with the channel's name and articulations. The state and
 * both files' presence are strict, and a failure is a MeasureError whose domain, code and French
 * text are compared. The content of data.plist is read leniently, with fallbacks for absent parts.
 * The last tests need no package: they check the MIDI range of articulations and the component
 * codes on values in memory.
 */
#include "PatchReader.h"
#include "MeasureError.h"
#include "QtPrinters.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vl {
namespace {

QByteArray xmlPlist(const PlistValue& value) {
    return writePlist(value, PlistFormat::Xml);
}

// A complete state, with the three codes that description() reads and a name. Tests compare the
// whole dictionary, so a lost or altered entry shows up.
PlistValue::Dictionary simuState() {
    return {{QStringLiteral("type"), 1635085685},
            {QStringLiteral("subtype"), 1399418229},
            {QStringLiteral("manufacturer"), 1449946482},
            {QStringLiteral("name"), QStringLiteral("Un")}};
}

// Wraps a list in the shape expected at the top of data.plist. The list may hold wrong types on
// purpose.
PlistValue channels(PlistValue::Array list) {
    return PlistValue::Dictionary{{QStringLiteral("channels"), std::move(list)}};
}

class PatchReaderTest : public test::EnvTest {
protected:
    // Makes a package folder and returns its path. A file given as nullopt is not written, but one
    // already in that folder stays, so a test of a missing file needs a name not used before.
    QString package(const QString& name, const std::optional<QByteArray>& root,
                    const std::optional<QByteArray>& data) {
        const QString path = QDir(env.root()).filePath(name);
        QDir().mkpath(path);
        // ASSERT_TRUE returns from this lambda only. A file that cannot be opened marks the test
        // as failed, yet package() still goes on and returns the path.
        auto write = [&](const char* file, const QByteArray& bytes) {
            QFile f(QDir(path).filePath(QString::fromLatin1(file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        if (root) write("#Root.cst", *root);
        if (data) write("data.plist", *data);
        return path;
    }
    // One channel with nothing in it: enough for data.plist to be read without error, so that a
    // test of #Root.cst fails or passes on that file alone.
    QByteArray defaultData() { return xmlPlist(channels({PlistValue::Dictionary{}})); }
};

TEST_F(PatchReaderTest, TakesTheFirstEmbeddedStateWhole) {
    const QByteArray first = xmlPlist(PlistValue(simuState()));
    PlistValue::Dictionary other = simuState();
    other[QStringLiteral("name")] = QStringLiteral("Deux");
    // The stray end tag before the state must not be taken as its end, so the search for the end
    // has to begin after the start. The second state, named "Deux", must be left alone. The length
    // 14 is the count of bytes in the literal.
    const QByteArray root = QByteArray("\x01\x02</plist>junk", 14) + first + QByteArray(5, '\0') +
                            xmlPlist(PlistValue(other)) + QByteArray("tail");
    const Patch patch = lirePatch(package(QStringLiteral("A.patch"), root, defaultData()));
    EXPECT_EQ(patch.classInfo, simuState());
}

TEST_F(PatchReaderTest, AStateThatCannotBeFoundOrReadIsAnError) {
    const struct {
        const char* name;
        std::optional<QByteArray> root;
        QString domain;
        int code;
        QString description;
    } cases[] = {
        {"no xml at all", QByteArray("binary only"), QStringLiteral("mesure"), 1,
         QStringLiteral("état du plugin introuvable dans #Root.cst")},
        {"end only before the start", QByteArray("</plist> then <?xml version=\"1.0\"?><plist><dict/>"),
         QStringLiteral("mesure"), 1, QStringLiteral("état du plugin introuvable dans #Root.cst")},
        {"top level is an array", xmlPlist(PlistValue(PlistValue::Array{1, 2})), QStringLiteral("mesure"), 2,
         QStringLiteral("état du plugin illisible")},
        // "%1" stands for the package's path.
        {"not a property list", QByteArray("<?xml version=\"1.0\"?><nonsense></plist>"),
         QStringLiteral("plist"), 3840,
         QStringLiteral(
             "Les données de « %1/#Root.cst » n’ont pas pu être lues car leur format est incorrect.")},
        {"no #Root.cst", std::nullopt, QStringLiteral("fichier"), 260,
         QStringLiteral("Le fichier « %1/#Root.cst » n’a pas pu être ouvert car il n’existe pas.")},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case. In a shared one, the case without #Root.cst would find the
        // file left by the case before it.
        const QString path = package(QStringLiteral("E%1.patch").arg(i++), c.root, defaultData());
        try {
            lirePatch(path);
            ADD_FAILURE() << "no error";
        } catch (const MeasureError& e) {
            EXPECT_EQ(e.domain(), c.domain);
            EXPECT_EQ(e.code(), c.code);
            // QString::arg() warns when a text has no place marker, so only descriptions with one
            // are filled in.
            EXPECT_EQ(e.description(),
                      c.description.contains(u'%') ? c.description.arg(path) : c.description);
        }
    }
}

TEST_F(PatchReaderTest, APathThatIsNoPackageIsNamed) {
    const QString root = env.root();
    // Writes a plain file where a package folder is expected and returns its path.
    auto file = [&](const QString& name, const QByteArray& bytes) {
        const QString path = QDir(root).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const struct {
        const char* name;
        QString path;
        int code;
        QString description; // "%1": the path
    } cases[] = {
        {"missing", QDir(root).filePath(QStringLiteral("Absent.patch")), 260,
         QStringLiteral("Le patch « %1 » n’existe pas.")},
        {"empty file", file(QStringLiteral("Vide.patch"), {}), 256,
         QStringLiteral("« %1 » n’est pas un patch : un dossier « .patch » est attendu.")},
        {"random file", file(QStringLiteral("bruit"), QByteArray("\x7f\x00\xff random", 10)), 256,
         QStringLiteral("« %1 » n’est pas un patch : un dossier « .patch » est attendu.")},
        {"a folder without the package's files",
         package(QStringLiteral("Dossier"), std::nullopt, std::nullopt), 260,
         QStringLiteral("Le fichier « %1/#Root.cst » n’a pas pu être ouvert car il n’existe pas.")},
        {"data.plist missing",
         package(QStringLiteral("SansData.patch"), xmlPlist(PlistValue(simuState())), std::nullopt), 260,
         QStringLiteral("Le fichier « %1/data.plist » n’a pas pu être ouvert car il n’existe pas.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            lirePatch(c.path);
            ADD_FAILURE() << "no error";
        } catch (const MeasureError& e) {
            EXPECT_EQ(e.domain(), QStringLiteral("fichier"));
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.description(), c.description.arg(c.path));
        }
    }
}

TEST_F(PatchReaderTest, DataOfAnotherShapeGivesTheFileNameAndNoArticulation) {
    const QByteArray root = xmlPlist(PlistValue(simuState()));
    const struct {
        const char* name;
        PlistValue data;
        QString expectedName;
    } cases[] = {
        {"no channels", PlistValue::Dictionary{{QStringLiteral("other"), 1}}, QStringLiteral("Cordes 1.2")},
        {"empty channels", channels({}), QStringLiteral("Cordes 1.2")},
        {"channels not dictionaries", channels({1, 2}), QStringLiteral("Cordes 1.2")},
        {"top level is an array", PlistValue::Array{1}, QStringLiteral("Cordes 1.2")},
        {"channel name wins",
         channels({PlistValue::Dictionary{{QStringLiteral("Channel_name"), QStringLiteral("Autre")}}}),
         QStringLiteral("Autre")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder name because the expected name comes from it, so the folder
        // is removed first and each case starts without the previous one's files.
        QDir(QDir(env.root()).filePath(QStringLiteral("Cordes 1.2.patch"))).removeRecursively();
        const Patch patch = lirePatch(package(QStringLiteral("Cordes 1.2.patch"), root, xmlPlist(c.data)));
        EXPECT_EQ(patch.nom, c.expectedName);
        EXPECT_TRUE(patch.articulations.empty());
    }
}

TEST_F(PatchReaderTest, AMissingDataFileIsAnError) {
    const QString path = package(QStringLiteral("B.patch"), xmlPlist(PlistValue(simuState())), std::nullopt);
    // Only the type of the error matters here; its domain, code and text are compared in the table
    // of APathThatIsNoPackageIsNamed.
    EXPECT_THROW(lirePatch(path), MeasureError);
}

TEST_F(PatchReaderTest, ReadsTheArticulationSetLeniently) {
    // Builds one output. Status and key are taken as any property list value so that a case can
    // pass the wrong type, and without a value the ValueLow entry is left out altogether.
    auto output = [](PlistValue status, PlistValue mb1, std::optional<int> value) {
        PlistValue::Dictionary d{{QStringLiteral("Status"), status}, {QStringLiteral("MB1"), mb1}};
        if (value) d[QStringLiteral("ValueLow")] = *value;
        return PlistValue(d);
    };
    PlistValue::Array articulations{
        // One output given as a dictionary, without a value.
        PlistValue::Dictionary{
            {QStringLiteral("Name"), QStringLiteral("Sustain")},
            {QStringLiteral("Output"), output(QStringLiteral("Note On"), 24, std::nullopt)}},
        // Outputs without a status, or whose key is text, are left out; the articulation stays.
        PlistValue::Dictionary{
            {QStringLiteral("Name"), QStringLiteral("Staccato")},
            {QStringLiteral("Output"),
             PlistValue::Array{output(QStringLiteral("Controller"), 32, 5),
                               PlistValue::Dictionary{{QStringLiteral("MB1"), 25}},
                               output(QStringLiteral("Note On"), QStringLiteral("25"), 100)}}},
        // No name.
        PlistValue::Dictionary{
            {QStringLiteral("Output"), PlistValue::Array{output(QStringLiteral("Program Change"), 3, 0)}}},
    };
    const PlistValue set = PlistValue::Dictionary{{QStringLiteral("Articulations"), articulations}};
    const PlistValue data = channels({PlistValue::Dictionary{{QStringLiteral("Channel_articulation"), set}}});
    // The data is written as a binary property list here, while the other packages use XML: both
    // forms must be read.
    const Patch patch = lirePatch(package(QStringLiteral("C.patch"), xmlPlist(PlistValue(simuState())),
                                          writePlist(data, PlistFormat::Binary)));
    // The order of the set is kept. A Note On without ValueLow gets velocity 127, "Staccato" keeps
    // one of its three outputs, and an articulation without a name is called "?". The channel has
    // no name either, so the patch is called after its folder, "C".
    const std::vector<Articulation> expected{
        {QStringLiteral("Sustain"), {{QStringLiteral("Note On"), 24, 127}}},
        {QStringLiteral("Staccato"), {{QStringLiteral("Controller"), 32, 5}}},
        {QStringLiteral("?"), {{QStringLiteral("Program Change"), 3, 0}}},
    };
    EXPECT_EQ(patch.articulations, expected);
    EXPECT_EQ(patch.nom, QStringLiteral("C"));
}

TEST_F(PatchReaderTest, ReadsARealArticulationSet) {
    VL_REQUIRE_FIXTURES(QStringLiteral("articulation-sets"));
    const auto set =
        readSet(test::fixtures(QStringLiteral("articulation-sets/Cinematic Studio Strings.plist")));
    ASSERT_TRUE(set);
    // The checks below index the set directly, so the test has to stop here if it is too short.
    ASSERT_GE(set->size(), 4u);
    EXPECT_EQ((*set)[1].nom, QStringLiteral("Sustain"));
    ASSERT_EQ((*set)[1].sorties.size(), 1u);
    EXPECT_EQ((*set)[1].sorties[0], (Sortie{QStringLiteral("Note ON"), 24, 0}));
    // Written "Note ON" by that set: still a note on.
    EXPECT_TRUE((*set)[1].sorties[0].isNoteOn());
    // An absent file gives an empty result, not an exception, unlike a missing file inside a
    // package.
    EXPECT_FALSE(readSet(QDir(env.root()).filePath(QStringLiteral("absent.plist"))));
}

// Numbers are kept as written, so that a huge one is refused instead of wrapping into range.
TEST(PatchMidiRange, NamesTheFirstNumberOutsideTheMidiRange) {
    // The largest unsigned 64-bit number. It is reported as 9223372036854775807, the largest
    // signed one, so the text shows a limit and not the number as written.
    const PlistValue huge = PlistValue::unsignedInteger(~std::uint64_t(0));
    const struct {
        const char* name;
        QString status;
        PlistValue mb1, value;
        std::optional<QString> expected;
    } cases[] = {
        {"keyswitch", QStringLiteral("Note On"), 24, 127, std::nullopt},
        {"velocity 0 is sent as 1", QStringLiteral("Note On"), 0, 0, std::nullopt},
        {"negative key", QStringLiteral("Note On"), qint64(-5), 127, QStringLiteral("note -5")},
        {"key that would wrap to 25", QStringLiteral("Note On"), qint64(4294967321), 127,
         QStringLiteral("note 4294967321")},
        {"velocity", QStringLiteral("Note ON"), 24, 200, QStringLiteral("vélocité 200")},
        {"controller", QStringLiteral("Controller"), 128, 5, QStringLiteral("contrôleur 128")},
        {"controller value", QStringLiteral("Controller"), 32, qint64(99999999999),
         QStringLiteral("valeur de contrôleur 99999999999")},
        {"program", QStringLiteral("Program Change"), qint64(-1), 0, QStringLiteral("programme -1")},
        {"beyond 64 bits", QStringLiteral("Program"), huge, 0,
         QStringLiteral("programme 9223372036854775807")},
        {"a program change's value is not sent", QStringLiteral("Program Change"), 3, qint64(-7),
         std::nullopt},
        {"an unknown kind sends nothing", QStringLiteral("Pitch Bend"), qint64(-300), 900, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The numbers go through the set reader first, so a reader that narrowed or clamped them
        // would make these cases fail. The output is a single dictionary, a form the reader also
        // takes.
        const PlistValue set =
            PlistValue::Dictionary{{QStringLiteral("Articulations"),
                                    PlistValue::Array{PlistValue::Dictionary{
                                        {QStringLiteral("Name"), QStringLiteral("A")},
                                        {QStringLiteral("Output"),
                                         PlistValue::Dictionary{{QStringLiteral("Status"), c.status},
                                                                {QStringLiteral("MB1"), c.mb1},
                                                                {QStringLiteral("ValueLow"), c.value}}}}}}};
        const auto articulations = articulationsOfSet(set);
        // Stops the test before front() is called on an empty list.
        ASSERT_TRUE(articulations && articulations->size() == 1u);
        EXPECT_EQ(midiValueOutOfRange(articulations->front()), c.expected);
    }
}

TEST(PatchDescription, ReadsTheThreeCodesAsNumbers) {
    // 7 * 2^32 plus a valid code. Only the low 32 bits are kept, so the 7 disappears and the code
    // comes out unchanged.
    const auto big = PlistValue::unsignedInteger((std::uint64_t(7) << 32) | 1635085685u);
    const struct {
        const char* name;
        PlistValue type, subtype, manufacturer;
        std::optional<ComponentDescription> expected;
    } cases[] = {
        {"integers", 1635085685, 1399418229, 1449946482,
         ComponentDescription{1635085685, 1399418229, 1449946482, 0, 0}},
        {"wider than 32 bits", big, 1399418229, 1449946482,
         ComponentDescription{1635085685, 1399418229, 1449946482, 0, 0}},
        {"negative", qint64(-1), 1, 2, ComponentDescription{0xFFFFFFFFu, 1, 2, 0, 0}},
        {"real", 1635085685.0, 1, 2, ComponentDescription{1635085685, 1, 2, 0, 0}},
        {"manufacturer as text", 1635085685, 1399418229, QStringLiteral("Vlmr"), std::nullopt},
        {"missing type", PlistValue(), 1, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlistValue::Dictionary state{{QStringLiteral("subtype"), c.subtype},
                                     {QStringLiteral("manufacturer"), c.manufacturer}};
        // A null type stands for an absent one: the key is left out, not stored with a null value.
        if (!c.type.isNull()) state[QStringLiteral("type")] = c.type;
        EXPECT_EQ(description(state), c.expected);
    }
}

} // namespace
} // namespace vl
