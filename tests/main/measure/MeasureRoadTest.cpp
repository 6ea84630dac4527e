// One track measured for real: the simulated Logic saves the track whose strip holds the simulated
// instrument as a package, the built VelmorMesure measures it, and the delays land in the table.
#include "../capturesons/FreshCaptureSons.h"
#include "../logic/DriverFixture.h"
#include "MeasureTestEnv.h"

#include "capturesons/CaptureSons.h"
#include "core/Plist.h"
#include "measure/ResultIntake.h"
#include "patches/LibrarySave.h"
#include "rack/Rack.h"
#include "rename/RenommageLogic.h"
#include "sim/PatchSaveSheet.h"
#include "sim/SimulatedLogic.h"

#include <QDirIterator>

namespace vl {
namespace {

using namespace MesureTarnly;
using sim::Language;

// The demo patch of the sources.
QString demoPatch() {
    return test::builtPath("VL_DEMO_PATCH");
}

// The demo's articulations as its own files give them: name → (delay at CC1 64, at CC1 110).
struct Expected {
    QString nom;
    double at64 = 0;
    double at110 = 0;
};

QList<Expected> demoDelays() {
    const QByteArray root = test::readAll(demoPatch() + QStringLiteral("/#Root.cst"));
    // The property list is cut out of the strip file's bytes, from its XML heading to the end of
    // its closing tag; the 8 added to the length is that tag's own length.
    const qsizetype from = root.indexOf("<?xml");
    const qsizetype to = root.indexOf("</plist>");
    const std::optional<PlistValue> state = readPlist(root.mid(from, to + 8 - from));
    const std::optional<PlistValue> data = readPlistFile(demoPatch() + QStringLiteral("/data.plist"));
    // An unreadable file gives an empty list, which the test's size check turns into a failure
    // before anything is measured.
    if (!state || !data) return {};
    // The two files share only a number: the MB1 of an articulation's first output in data.plist
    // is the keyswitch of the same articulation in the strip's state. This table joins them, so
    // that a delay found in one gets the name given in the other.
    QHash<qint64, QString> names;
    for (const PlistValue& a :
         (*data)["channels"].toArray().front()["Channel_articulation"]["Articulations"].toArray())
        names.insert(a["Output"].toArray().front()["MB1"].toInt64(), a["Name"].toString());
    QList<Expected> out;
    // Stored as the shift that plays each note earlier; a legato articulation by its transition.
    for (const PlistValue& a : (*state)["articulations"].toArray()) {
        const QString nom = names.value(a["keyswitch"].toInt64());
        // A legato articulation has one figure for both CC1 values: a transition of 80 would give
        // -80 and -80.
        if (a["legato"].toBool()) {
            out.append({nom, -a["transition"].toDouble(), -a["transition"].toDouble()});
            continue;
        }
        const double at64 = a["delay"].toDouble();
        // Without a delay110 of its own, an articulation is expected to be as late at CC1 110 as
        // at 64: a delay of 20 alone gives -20 twice, while 20 with a delay110 of 12 gives -20 and
        // -12.
        out.append({nom, -at64, -(a["delay110"].isNumber() ? a["delay110"].toDouble() : at64)});
    }
    return out;
}

// One run of the test: the language the simulated Logic speaks, and whether it is version 13 or
// 12.
struct Road {
    Language language;
    bool thirteen;
};

std::string roadText(const Road& road) {
    // Indexed by the enumerator's value, so the order here must follow that of Language. The text
    // becomes part of a test's name, where GoogleTest accepts letters, digits and underscores:
    // French with Logic 13 is fr_13.
    static const char* const names[] = {"en", "fr", "es"};
    return std::string(names[int(road.language)]) + (road.thirteen ? "_13" : "_12");
}

std::string roadName(const ::testing::TestParamInfo<Road>& info) {
    return roadText(info.param);
}

// GoogleTest finds this by its name and signature, and prints the parameter as this text instead
// of as raw bytes.
void PrintTo(const Road& road, std::ostream* os) {
    *os << roadText(road);
}

class MeasureRoadTest : public test::MeasureTestOn<test::DriverTest>,
                        public ::testing::WithParamInterface<Road> {
protected:
    // Connects the measurement to the real saving and renaming code in place of scripted answers,
    // so the whole road from Logic's windows to the table is run. install() comes last, once the
    // callbacks, the set and the current track are filled in.
    MeasureRoadTest() {
        // The save's waits move the manual clock ahead of the machine's, whose dates the tool's
        // result file carries: the run goes on from the machine's time.
        services.onSaveForMeasure = [this](QString nom, QString piste,
                                           std::optional<int> index) -> Task<std::optional<QString>> {
            auto saved = co_await m_capture->enregistrerPourMesure(std::move(nom), std::move(piste), index);
            syncWallTime();
            co_return saved;
        };
        services.onSavePatch = [this](QString nom) -> Task<std::pair<std::optional<QString>, QString>> {
            // Both objects live in the coroutine's frame, so the maker that the save refers to
            // lasts until the save has been awaited.
            PatchTrackMaker maker;
            LibrarySave save(maker);
            auto saved = co_await save.enregistrerPatch(std::move(nom));
            syncWallTime();
            co_return saved;
        };
        // The track's set file, as the listener finds it in Logic's articulation settings.
        setFile = env.root() + QStringLiteral("/Articulation Settings/Cordes Demo.plist");
        // The set file is written from the demo's own data, so its articulation names are the ones
        // demoDelays() expects. The measurement then finds it through onSetPath, whatever set name
        // it asks for.
        const std::optional<PlistValue> data = readPlistFile(demoPatch() + QStringLiteral("/data.plist"));
        EXPECT_TRUE(data);
        if (data) {
            QDir().mkpath(QFileInfo(setFile).path());
            EXPECT_TRUE(writePlistFile(setFile, (*data)["channels"].toArray().front()["Channel_articulation"],
                                       PlistFormat::Xml));
        }
        services.onSetPath = [this](const QString&) -> std::optional<QString> { return setFile; };
        services.onRename = [this](QString nom, std::optional<int> index) {
            return renommage.renommerPisteSelectionnee(std::move(nom), index);
        };
        set.name = QStringLiteral("Cordes Demo.plist");
        delais.setCurrentTrack(QStringLiteral("Violons"));
        install();
    }

    // Two tracks with the first selected; the Library takes the browser layout when the version is
    // 13. The caller owns the result and must keep it alive while the measurement drives it.
    std::unique_ptr<sim::SimulatedLogic> logic() {
        sim::LibraryOptions options;
        options.browserLayout = GetParam().thirteen;
        sim::LogicBuilder b;
        b.language(GetParam().language).track(QStringLiteral("Violons")).track(QStringLiteral("Basses"));
        b.selected({1}).library(options).on(QStringLiteral("inspector"));
        b.version(QDir(env.root()).filePath(QStringLiteral("Applications/Logic Pro.app")),
                  GetParam().thirteen ? QStringLiteral("13.0") : QStringLiteral("12.0.1"));
        b.trackOptions([](sim::TracksOptions& o) {
            o.headerField = sim::NameField::renames;
            o.menuRename = sim::TracksOptions::MenuRename::headerField;
        });
        auto l = b.build();
        // The first track's strip gets the demo's own bytes, so the patch that Logic saves from it
        // holds the instrument whose delays are known.
        l->model().tracks().setStrip(1, test::readAll(demoPatch() + QStringLiteral("/#Root.cst")));
        return l;
    }

    // Looks through all folders under the user's patches, since a package left behind could have
    // been filed in a subfolder.
    static QStringList packagesLeft() {
        QStringList out;
        QDirIterator it(sim::PatchSaveSheet::userRoot(), {QStringLiteral("*.patch")}, QDir::Dirs,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out.append(it.next());
        return out;
    }

    QString setFile;
    // The rack is declared before the scope that installs it: members are destroyed in reverse
    // order, so it is uninstalled while it still exists.
    Rack rack;
    const ScopedRack rackInstalled{rack};
    RenommageLogic renommage;
    test::FreshCaptureSons m_capture;
};

TEST_P(MeasureRoadTest, TheDemoDelaysLandInThePersonalTable) {
    const QList<Expected> expected = demoDelays();
    // Stops here if the demo could not be read: with an empty list the comparisons below would
    // have nothing to check.
    ASSERT_EQ(expected.size(), 5);
    auto l = logic();
    syncWallTime();
    // Logic 13 is told the track's number, while for 12 the measurement has to find the selected
    // track by itself.
    const Resultat result =
        run(mesurerPisteCourante(test::builtPath("VL_MESURE_EXE"), false, std::nullopt,
                                 GetParam().thirteen ? std::optional<int>(1) : std::nullopt, std::nullopt));
    // A wrong count prints the note and the tool's log, which tell a failed save from a failed
    // measurement.
    ASSERT_EQ(result.n, expected.size()) << result.note.toStdString() << "\n"
                                         << test::readAll(journal()).constData();
    EXPECT_TRUE(packagesLeft().isEmpty()) << packagesLeft().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(enCours());

    // Under the track and the set, never under the temporary patch's name.
    const QJsonObject table = persoTable();
    EXPECT_TRUE(table.contains(QStringLiteral("Violons")));
    EXPECT_TRUE(table.contains(QStringLiteral("Cordes Demo")));
    for (const QString& key : table.keys())
        EXPECT_FALSE(key.startsWith(QStringLiteral("Velmor mesure"))) << key.toStdString();

    // Read back through the delay table by the track's name, as a lookup would, and not from the
    // JSON checked above.
    const QList<DelaiGroupe> stored = delais.groupes(QStringLiteral("Violons"), QString());
    ASSERT_FALSE(stored.isEmpty());
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.nom.toStdString());
        // Rows are matched by name, so the order in which the tool lists the articulations does
        // not matter.
        const auto row =
            std::find_if(stored.front().articulations.begin(), stored.front().articulations.end(),
                         [&](const DelaiArticulation& a) { return a.nom == e.nom; });
        ASSERT_NE(row, stored.front().articulations.end());
        ASSERT_TRUE(row->m64 && row->m110);
        // The delays are measured from sound and not copied from the patch, so a difference of up
        // to 1 ms is accepted.
        EXPECT_NEAR(double(*row->m64), e.at64, 1.0);
        EXPECT_NEAR(double(*row->m110), e.at110, 1.0);
    }
    // Whatever name Logic gave the track when it saved the patch, the track ends with its own.
    EXPECT_EQ(l->model().tracks().track(1).name, QStringLiteral("Violons"));
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndVersions, MeasureRoadTest,
                         ::testing::Values(Road{Language::en, false}, Road{Language::fr, false},
                                           Road{Language::es, false}, Road{Language::en, true},
                                           Road{Language::fr, true}, Road{Language::es, true}),
                         roadName);

} // namespace
} // namespace vl
