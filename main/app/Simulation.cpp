/*
 * Builds a simulated Logic with its project, files, MIDI devices and workspace, and lets a user or
 * a script act on it as if by hand. The constructor lays out the simulation's home and starts
 * Logic before the program exists; attach() then ties the two together, and the methods that need
 * the program do nothing or answer with a dash until then. Actions go through the Logic model, the
 * MIDI ports, the input or the workspace, and many end with changed(), the signal that the
 * simulated state may differ. The destructor keeps Logic's state for the next run.
 */
#include "Simulation.h"

#include "Program.h"
#include "SimulationWindow.h"
#include "articulations/Articulations.h"
#include "artviews/ArtViews.h"
#include "artviews/DelaisView.h"
#include "core/Folders.h"
#include "core/JsonFile.h"
#include "core/Plist.h"
#include "finishing/Fiche.h"
#include "input/GlobalMonitor.h"
#include "input/InProcessInput.h"
#include "input/UserEventFeed.h"
#include "logic/AutreAppli.h"
#include "midi/MidiSystem.h"
#include "panels/PanelStyle.h"
#include "shell/AppDelegate.h"
#include "shortcuts/VelmorShortCuts.h"
#include "sim/ComponentBundles.h"
#include "sim/EffectComponents.h"
#include "sim/Installations.h"
#include "sim/LogicBuilder.h"
#include "sim/MenuItem.h"
#include "sim/PatchSaveSheet.h"
#include "sim/ProjectDataFile.h"
#include "sim/ProjectDataWriter.h"
#include "sim/RunningLogic.h"
#include "workspace/DistributedNotificationCenter.h"
#include "workspace/InProcessWorkspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QVBoxLayout>

#include <algorithm>

namespace vl {

namespace {
// Effects of another maker, whose latencies the rack measures outside Logic.
const QString tapeDelay = QStringLiteral("Tape Delay Pro");
// Both names serve twice, for the effects of the first track and for the components registered
// further down, and the two uses must agree.
const QString lookAhead = QStringLiteral("Look Ahead Limiter");

// The string tracks' instrument as a measurement hears it: each articulation of the set, selected
// by its key switch, starts its sound later than the shared table below says, and later still at
// CC1 64 than at CC1 110.
QByteArray stringsStrip(const QString& name) {
    // The keys repeat those of cordes(), so a key changed there must be changed here as well. For
    // key 24, Legato, the sound comes at 130, or at 110 for delay110, where the shared table
    // counts on 100.
    const struct {
        int key;
        double delay, delay110;
    } sounds[] = {{24, 130, 110}, {25, 55, 45}, {26, 30, 30}, {27, 80, 70}};
    PlistValue::Array articulations;
    for (const auto& sound : sounds)
        articulations.push_back(PlistValue::Dictionary{{QStringLiteral("keyswitch"), sound.key},
                                                       {QStringLiteral("delay"), sound.delay},
                                                       {QStringLiteral("delay110"), sound.delay110}});
    return sim::PatchSaveSheet::instrumentStrip(name, {{QStringLiteral("articulations"), articulations}});
}

// A track with an instrument and effects, for the rack.
sim::Track violins() {
    sim::Track t;
    t.name = QStringLiteral("Violons I");
    t.instrument = sim::Plugin{QStringLiteral("Kontakt 7")};
    t.effects = {sim::Plugin{QStringLiteral("Channel EQ")}, sim::Plugin{QStringLiteral("Compressor")},
                 sim::Plugin{tapeDelay}, sim::Plugin{lookAhead, true}};
    t.patch = QStringLiteral("Violins 1 Ensemble");
    t.strip = stringsStrip(t.name);
    return t;
}

// A string track of the quartet, loaded from `patch`.
sim::Track stringTrack(const QString& name, const QString& patch) {
    sim::Track t;
    t.name = name;
    t.instrument = sim::Plugin{QStringLiteral("Kontakt 7")};
    t.patch = patch;
    t.strip = stringsStrip(name);
    return t;
}

// A track still bearing the name Logic gave it, loaded from `patch`.
sim::Track genericTrack(const QString& name, const QString& instrument, const QString& patch) {
    sim::Track t;
    t.name = name;
    t.instrument = sim::Plugin{instrument};
    t.patch = patch;
    return t;
}

QStringList articulationNames() {
    QStringList names;
    for (const sim::KeySwitch& s : Simulation::cordes().switches)
        names.append(s.articulation);
    return names;
}

// The set's file, where the listener looks for it; written once, so that the user may change it.
void writeSetFile() {
    // The file is named after the set, the same name the constructor gives the string tracks and
    // informerArticulations() gives the listener.
    const QString set =
        QDir(ArtListener::settingsPath()).filePath(Simulation::cordes().name + QStringLiteral(".plist"));
    if (QFileInfo::exists(set)) return;
    PlistValue::Array articulations, switches;
    int id = 0;
    for (const sim::KeySwitch& s : Simulation::cordes().switches) {
        // The ID ties an articulation to its switch, so both lists take it from the same count:
        // Legato is 1 in each, Tremolo 4.
        ++id;
        // What Logic sends the instrument for the articulation: its key switch.
        const PlistValue::Array output{
            PlistValue::Dictionary{{QStringLiteral("Status"), QStringLiteral("Note On")},
                                   {QStringLiteral("MB1"), s.number},
                                   {QStringLiteral("ValueLow"), 100}}};
        articulations.push_back(PlistValue::Dictionary{{QStringLiteral("ID"), id},
                                                       {QStringLiteral("Name"), s.articulation},
                                                       {QStringLiteral("Output"), output}});
        switches.push_back(PlistValue::Dictionary{{QStringLiteral("ID"), id},
                                                  {QStringLiteral("Status"), QStringLiteral("Note On")},
                                                  {QStringLiteral("MB1"), s.number}});
    }
    // The folder may be missing on a first run, and the file needs it.
    ensureFolder(QFileInfo(set).path());
    sim::writeMachineFile(set,
                          writePlist(PlistValue::Dictionary{{QStringLiteral("Articulations"), articulations},
                                                            {QStringLiteral("Switches"), switches}},
                                     PlistFormat::Xml));
}

// The shared delay table of the string tracks ("delais.json"), written once: a sound that starts
// late has a negative delay, which moves the region earlier.
void writeSharedTable() {
    // An existing file is left as it is, even when the rows below have changed; it must be deleted
    // to be written anew.
    const QString path = Folders::current().appData() + QStringLiteral("/delais.json");
    if (QFileInfo::exists(path)) return;
    const std::pair<const char*, int> rows[] = {
        {"Legato", -100}, {"Spiccato", -40}, {"Pizzicato", -20}, {"Tremolo", -60}};
    QJsonArray articulations;
    for (const auto& [name, ms] : rows)
        articulations.append(
            QJsonObject{{QStringLiteral("nom"), QString::fromLatin1(name)}, {QStringLiteral("ms"), ms}});
    QJsonObject table;
    // The keys are track names and must match those the constructor builds, or a track finds no
    // row. The four tracks share one list of articulations.
    for (const char* track : {"Violons I", "Violons II", "Altos", "Violoncelles"})
        table.insert(QString::fromUtf8(track),
                     QJsonArray{QJsonObject{{QStringLiteral("banque"), QStringLiteral("Velmor Demo")},
                                            {QStringLiteral("instrument"), Simulation::cordes().name},
                                            {QStringLiteral("articulations"), articulations}}});
    ensureFolder(Folders::current().appData());
    sim::writeMachineFile(path, jsonBytes(table));
}

// A project the template product wrote and nobody finished yet, beside the open one: its tracks
// in the project data and its record in the package. Put back at each start when changed.
void writeSketchProject() {
    const QString package = Folders::current().inHome(QStringLiteral("Music/Logic/Esquisse.logicx"));
    struct Row {
        const char* name;
        const char* family;
        const char* bank;
        const char* instrument;
    };
    const Row rows[] = {{"Violons I", "Cordes", "Velmor Strings", "Kontakt 7"},
                        {"Violons II", "Cordes", "Velmor Strings", "Kontakt 7"},
                        {"Cor 1", "Cuivres", "Velmor Brass", "Kontakt 7"},
                        {"Cor 2", "Cuivres", "Velmor Brass", "Kontakt 7"},
                        {"Harpe", "Harpes", "", "Sampler"}};
    // The project data and the record are filled in one loop, so they hold the same tracks under
    // the same names in the same order.
    std::vector<sim::SavedTrack> saved;
    finishing::Fiche record;
    record.version = 1;
    // A fixed time and duration rather than the current ones: the encoded record is then identical
    // at each start, and an unchanged file does not have to be rewritten.
    record.cree = QStringLiteral("2026-12-16T09:00:00Z");
    record.duree = 12.5;
    for (const Row& r : rows) {
        sim::Track t;
        t.name = QString::fromUtf8(r.name);
        t.instrument = sim::Plugin{QString::fromUtf8(r.instrument)};
        saved.push_back({t, {}, {}, 0});
        record.pistes.append(
            {t.name, QString::fromUtf8(r.family), QStringLiteral("Velmor"), QString::fromUtf8(r.bank)});
    }
    sim::writeFileIfChanged(package + QStringLiteral("/Alternatives/000/ProjectData"),
                            sim::projectDataFile(saved));
    sim::writeFileIfChanged(QDir(package).filePath(finishing::ficheNom), finishing::encoderFiche(record));
}

// What the simulated Logic keeps of itself from one run of the program to the next.
QString runningLogicFile() {
    // The constructor reads this file and the destructor writes it, so both must go through this
    // one path.
    return Folders::current().inHome(QStringLiteral("Library/Caches/Simulated Logic/running.json"));
}

// A patch package of the user's patch folder, under the demo's vendor and bank.
bool writePatch(const QString& name) {
    // The name becomes a folder name as it stands. Callers keep slashes out of it, as addPatch()
    // does, since one would put the package in another folder.
    const QString package =
        QDir(sim::PatchSaveSheet::userRoot())
            .filePath(QStringLiteral("Velmor/Velmor Demo/") + name + QStringLiteral(".patch"));
    // The package is a folder, and this one small file is all it holds.
    return sim::writeFileIfChanged(QDir(package).filePath(QStringLiteral("#Root.cst")), "#Root");
}

void registerMeasuredEffects() {
    ComponentRegistry& registry = ComponentRegistry::current();
    // The registry may outlive a simulation, so a second one must not add the effects again.
    // Looking for one of them is enough because the two are added together.
    for (const AudioComponentInfo& c : registry.components())
        if (c.name == tapeDelay) return;
    registry.add(
        sim::effectComponent(tapeDelay, fourCharCode("vtdp"), {sim::EffectAnswer::Kind::unit, 0.0034, 0}));
    registry.add(
        sim::effectComponent(lookAhead, fourCharCode("vlal"), {sim::EffectAnswer::Kind::unit, 0.006, 0.5}));
}
} // namespace

Simulation::Simulation(sim::Language language, int logicVersion, QObject* parent)
    : QObject(parent), m_logicVersion(logicVersion) {
    registerMeasuredEffects();
    // Patches the program finds in its patch search and Logic in its Library or Browser, which reads
    // them when Logic starts.
    for (const char* patch : {"Solo Cello", "Solo Flute"})
        writePatch(QString::fromUtf8(patch));
    // One flag decides the inspector, the library's layout and the installed bundle, so they
    // cannot disagree. Versions from 13 up are installed as 13.0, lower ones as 12.0.1.
    const bool logic13 = logicVersion >= 13;
    sim::InspectorScene scene;
    scene.logic13 = logic13;
    sim::LibraryOptions library;
    library.browserLayout = logic13;
    // This must be the name that writeSetFile() uses for its file, or the set shown on the tracks
    // would lead to no file.
    const QString set = cordes().name;
    // Logic first, so that it is the frontmost application when the program starts.
    m_logic = sim::LogicBuilder()
                  .language(language)
                  .project(QStringLiteral("Quatuor"))
                  // A saved project in the simulation's home: its file holds the tracks as built, and
                  // Save writes them again, so what reads the project file sees the simulation's tracks.
                  .projectPath(Folders::current().inHome(QStringLiteral("Music/Logic/Quatuor.logicx")))
                  .projectData()
                  .library(library)
                  .track(violins())
                  .track(stringTrack(QStringLiteral("Violons II"), QStringLiteral("Violins 2 Ensemble")))
                  .track(stringTrack(QStringLiteral("Altos"), QStringLiteral("Violas Ensemble")))
                  .track(stringTrack(QStringLiteral("Violoncelles"), QStringLiteral("Cellos Ensemble")))
                  // Tracks still named as Logic names them, for the renaming windows.
                  .track(genericTrack(QStringLiteral("Inst 5"), QStringLiteral("Sampler"),
                                      QStringLiteral("Concert Harp")))
                  .track(genericTrack(QStringLiteral("Kontakt 7"), QStringLiteral("Kontakt 7"),
                                      QStringLiteral("Solo Horn")))
                  .stack(QStringLiteral("Cuivres"), 3)
                  .selected({1})
                  // The inspector shows the selected region and the track's set, as Logic does.
                  .inspectorScene(scene)
                  .tempo(120)
                  .keySwitches(QStringLiteral("Violons I"), cordes(), QStringLiteral("Legato"))
                  .keySwitches(QStringLiteral("Violons II"), cordes(), QStringLiteral("Legato"))
                  .keySwitches(QStringLiteral("Altos"), cordes())
                  .keySwitches(QStringLiteral("Violoncelles"), cordes())
                  .trackSet(QStringLiteral("Violons I"), set)
                  .trackSet(QStringLiteral("Violons II"), set)
                  .trackSet(QStringLiteral("Altos"), set)
                  .trackSet(QStringLiteral("Violoncelles"), set)
                  .trackArticulations(QStringLiteral("Violons I"), articulationNames())
                  .trackArticulations(QStringLiteral("Violons II"), articulationNames())
                  .trackArticulations(QStringLiteral("Altos"), articulationNames())
                  .trackArticulations(QStringLiteral("Violoncelles"), articulationNames())
                  .outputs({sim::OutputStrip{QStringLiteral("Stereo Out"),
                                             {sim::Plugin{QStringLiteral("Limiter")}}}})
                  .otherStrips({QStringLiteral("Bus 1")})
                  .on(QStringLiteral("inspector"))
                  .build();
    // Logic ran on since the program's last quit.
    sim::resumeRunningLogic(m_logic->model(), runningLogicFile());
    // The remote exists from the start, unlike the devices that source() makes when they are first
    // named.
    m_remote = std::make_unique<sim::MidiController>(QStringLiteral("MetaGrid"), MidiSystem::current());
    writeSetFile();
    writeSharedTable();
    writeSketchProject();
    // The handle is kept so that finderDevant() can bring the Finder to the front later.
    m_finder =
        InProcessWorkspace::current().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"));
    installComponents();
    // The copy of Logic installed in the simulation's home, which the running one comes from.
    const QString installed = sim::installLogic(
        InProcessWorkspace::current(), Folders::current().applications, QStringLiteral("Logic Pro.app"),
        logic13 ? QStringLiteral("13.0") : QStringLiteral("12.0.1"));
    InProcessWorkspace::current().setBundleLocation(m_logic->pid(), installed);
    // Logic's windows stay on the desktop the simulation starts on.
    m_logicDesktop = InProcessWorkspace::current().currentDesktop();
    InProcessWorkspace::current().placeOnDesktop(m_logic->pid(), m_logicDesktop);
}

void Simulation::installComponents() {
    // A few effect bundles in the simulation's home, laid out once so that the user may change them.
    const QString folder = Folders::current().inHome(QStringLiteral("Library/Audio/Plug-Ins/Components"));
    // The whole folder is the test: a single bundle the user removed stays away, while removing
    // the folder brings the full set back at the next start.
    if (QFileInfo::exists(folder)) return;
    // Makes a bundle with one component of type aufx, an audio effect. Kontakt 7 is written out in
    // full below because it is an instrument, type aumu.
    auto effect = [](const char* file, const char* name) {
        return sim::ComponentBundle{QString::fromUtf8(file),
                                    {{QStringLiteral("aufx"), QString::fromUtf8(name)}}};
    };
    sim::writeComponentBundles(
        folder, {effect("Pro-Q 3.component", "FabFilter: Pro-Q 3"),
                 effect("Pro-C 2.component", "FabFilter: Pro-C 2"),
                 effect("ValhallaRoom.component", "Valhalla DSP, LLC: ValhallaRoom"),
                 effect("Decapitator.component", "Soundtoys: Decapitator"),
                 effect("EchoBoy.component", "Soundtoys: EchoBoy"),
                 effect("UAD 1176.component", "Universal Audio: UAD 1176 Rev E"),
                 {QStringLiteral("Kontakt 7.component"),
                  {{QStringLiteral("aumu"), QStringLiteral("Native Instruments: Kontakt 7")}}}});
}

// The members are still alive in the destructor's body, so the model can be written before Logic
// goes. A run that ends without reaching this keeps the state of the run before.
Simulation::~Simulation() {
    sim::keepRunningLogic(m_logic->model(), runningLogicFile());
}

// The one definition of the string set: the set file, the key switches of the four tracks and
// their articulation names are derived from it. A change here does not reach a set file already
// written, nor the keys repeated in stringsStrip().
sim::KeySwitchSet Simulation::cordes() {
    using K = sim::KeySwitch::Kind;
    return {QStringLiteral("Cordes VelmorTarnly"),
            {{QStringLiteral("Legato"), K::noteOn, 24},
             {QStringLiteral("Spiccato"), K::noteOn, 25},
             {QStringLiteral("Pizzicato"), K::noteOn, 26},
             {QStringLiteral("Tremolo"), K::noteOn, 27}}};
}

// Plays the key switch that follows the selected track's current articulation, as a remote with a
// single button would. A track without key switches gives false and sends nothing.
bool Simulation::remoteKeySwitch() {
    sim::MidiPort& port = m_logic->midi();
    const QString track = port.selectedTrack();
    const sim::KeySwitchSet set = port.keySwitches(track);
    if (set.switches.isEmpty()) return false;
    const QString now = port.articulation(track);
    qsizetype next = 0;
    // The step wraps round: with four switches, Tremolo at index 3 gives (3 + 1) % 4 = 0, Legato.
    // When the current articulation is not in the set, next stays 0 and the first switch is
    // played.
    for (qsizetype i = 0; i < set.switches.size(); ++i)
        if (set.switches[i].articulation == now) next = (i + 1) % set.switches.size();
    const sim::KeySwitch& s = set.switches[next];
    const auto number = std::uint8_t(s.number);
    // A note on and its note off go out together, so that no key is left sounding.
    const bool sent = m_remote->send({{0x90, number, 100}, {0x80, number, 0}});
    emit changed();
    return sent;
}

bool Simulation::selectTracks(const QStringList& names) {
    sim::LogicModel& model = m_logic->model();
    {
        // The lock covers only the block, so the slots of changed() run after it has been
        // released.
        std::lock_guard guard(model.mutex());
        sim::TracksArea& area = model.tracks();
        // The names are all turned into numbers before the selection is touched: one unknown name
        // returns false and leaves the selection as it was.
        QList<int> numbers;
        for (const QString& name : names) {
            // Tracks are numbered from 1, which leaves 0 free to mean not found. Of two tracks
            // with the same name, the first is taken.
            int found = 0;
            for (int number = 1; number <= area.count() && !found; ++number)
                if (area.track(number).name == name) found = number;
            if (!found) return false;
            numbers.append(found);
        }
        if (numbers.isEmpty()) return false;
        // select() starts a new selection with the first track, and the others are then added to
        // it one by one. An empty list has already been refused, so first() has something to
        // return.
        area.select(numbers.first());
        for (qsizetype i = 1; i < numbers.size(); ++i)
            area.toggleSelected(numbers[i]);
    }
    emit changed();
    return true;
}

bool Simulation::clickTrack(const QString& name) {
    sim::LogicModel& model = m_logic->model();
    // The point is worked out under the lock and used after it, so that bringing Logic forward and
    // clicking happen with the model free.
    QPointF point;
    {
        std::lock_guard guard(model.mutex());
        sim::TracksArea& area = model.tracks();
        int number = 0;
        for (int n = 1; n <= area.count() && !number; ++n)
            if (area.track(n).name == name) number = n;
        if (!number) return false;
        // The header is looked up only after a track outside the exposed ones has been scrolled
        // to; asked for earlier, it might be missing or have another position.
        if (!area.exposedNumbers().contains(number)) area.scrollTo(number);
        const sim::View* header = area.header(number);
        if (!header) return false;
        // On the header, left of its number: no control of its own takes the click.
        point = QPointF(header->frame.left() + 1, header->frame.center().y());
    }
    // A click in Logic's window brings Logic to the front first, as it does for a user.
    const std::optional<RunningApplication> front = Workspace::current().frontmostApplication();
    // logicDevant() emits changed() itself, so a click that brings Logic forward signals twice.
    if (!front || front->processIdentifier() != m_logic->pid()) logicDevant();
    m_logic->userClick(point);
    emit changed();
    return true;
}

void Simulation::record(bool on) {
    m_logic->model().regions().setRecording(on);
    emit changed();
}

bool Simulation::recording() const {
    return m_logic->model().regions().recording();
}

void Simulation::setTempo(double bpm) {
    m_logic->model().regions().setTempo(bpm);
    emit changed();
}

// Returns the device of that name, made at its first use and kept until the simulation ends.
// Devices are held by pointer, so a returned reference stays good when others are added.
sim::MidiController& Simulation::source(const QString& name) {
    if (name == m_remote->name()) return *m_remote;
    // The lookup also creates an empty entry for an unknown name, which the next lines fill
    // through this reference.
    std::unique_ptr<sim::MidiController>& device = m_sources[name];
    if (!device) {
        device = std::make_unique<sim::MidiController>(name, MidiSystem::current());
        // Plugged in: Logic and the program hear it from its first message, without waiting for
        // the set-up change to reach them.
        m_logic->midi().connectAll();
        // Before attach() there is no listener to connect, and only Logic is told of the device.
        if (m_program) m_program->articulations().listener().connectSources();
    }
    return *device;
}

bool Simulation::playNote(const QString& device, int note, int velocity) {
    // Out-of-range values are brought to the nearest limit before the cast, which would otherwise
    // wrap: note 300 plays 127 and not 44.
    const auto n = std::uint8_t(std::clamp(note, 0, 127));
    // The velocity starts at 1 because MIDI takes a note on with velocity 0 for a note off.
    const auto v = std::uint8_t(std::clamp(velocity, 1, 127));
    const bool sent = source(device).send({{0x90, n, v}, {0x80, n, 0}});
    emit changed();
    return sent;
}

// Plays the switch the named articulation has on the selected track, whatever kind of message it
// is. An articulation the track's set does not have gives false, with nothing sent and no
// changed().
bool Simulation::playKeySwitch(const QString& device, const QString& articulation) {
    sim::MidiPort& port = m_logic->midi();
    const sim::KeySwitchSet set = port.keySwitches(port.selectedTrack());
    for (const sim::KeySwitch& s : set.switches) {
        if (s.articulation != articulation) continue;
        const auto number = std::uint8_t(s.number);
        const auto low = std::uint8_t(s.low);
        bool sent = false;
        // A note needs its note off as well. A controller or a polyphonic pressure is a single
        // message, with number as the controller or key and low as its value.
        switch (s.kind) {
        case sim::KeySwitch::Kind::noteOn:
            sent = source(device).send({{0x90, number, 100}, {0x80, number, 0}});
            break;
        case sim::KeySwitch::Kind::controller:
            sent = source(device).send({{0xB0, number, low}});
            break;
        case sim::KeySwitch::Kind::polyPressure:
            sent = source(device).send({{0xA0, number, low}});
            break;
        }
        emit changed();
        return sent;
    }
    return false;
}

bool Simulation::sendController(const QString& device, int number, int value) {
    // The controller number stops at 119 because MIDI keeps 120 to 127 for channel mode messages,
    // such as all notes off: 125 is sent as 119.
    const bool sent = source(device).send(
        {{0xB0, std::uint8_t(std::clamp(number, 0, 119)), std::uint8_t(std::clamp(value, 0, 127))}});
    emit changed();
    return sent;
}

bool Simulation::openProject(const QString& path) {
    // changed() follows a refused opening too; only the returned value tells whether the project
    // opened.
    const bool opened = m_logic->model().projectFiles().open(path);
    emit changed();
    return opened;
}

bool Simulation::bounce() {
    sim::LogicModel& model = m_logic->model();
    bool pressed = false;
    {
        std::lock_guard guard(model.mutex());
        if (sim::MenuItem* item = model.menus().item(QStringLiteral("file.bounce.project")))
            pressed = model.menus().press(*item) && !model.projectPath().isEmpty();
    }
    emit changed();
    return pressed;
}

bool Simulation::addPatch(const QString& name) {
    // The name becomes one folder of the patch tree: an empty one would make a package called just
    // .patch, and a slash would reach into another folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) return false;
    const bool written = writePatch(name);
    emit changed();
    return written;
}

QStringList Simulation::articulations() const {
    // The names are those of the selected track's set, in the order of its switches, so they
    // change with the selection and are empty for a track without key switches.
    sim::MidiPort& port = m_logic->midi();
    QStringList names;
    for (const sim::KeySwitch& s : port.keySwitches(port.selectedTrack()).switches)
        names.append(s.articulation);
    return names;
}

void Simulation::informerArticulations() {
    // Runs once from attach() and then at each pass of the program, so the listener follows the
    // selected track with a delay of at most one pass. start() is therefore called again and
    // again.
    if (!m_program) return;
    ArtListener& listener = m_program->articulations().listener();
    listener.start();
    listener.setArticulationSet(m_logic->midi().keySwitches(m_logic->midi().selectedTrack()).name);
}

void Simulation::showDelaysPanel() {
    if (!m_program) return;
    // The window is built at the first call and only shown again at the later ones, so the
    // connection below is made once.
    if (!m_delaysWindow) {
        m_delaysWindow = std::make_unique<QWidget>();
        m_delaysWindow->setWindowTitle(QStringLiteral("Delays panel"));
        PanelStyle::darkAppearance(m_delaysWindow.get());
        m_delaysWindow->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(m_delaysWindow.get());
        layout->setContentsMargins(10, 6, 10, 10);
        auto* view =
            new DelaisView(m_logic->midi().selectedTrack(), m_program->artViews(), m_delaysWindow.get());
        layout->addWidget(view);
        layout->addStretch(1);
        m_delaysWindow->resize(280, 420);
        // The view is the connection's context, so Qt drops the connection when the view is
        // destroyed and the captured pointer is not used after that. Each pass gives the view the
        // track selected by then.
        connect(&m_program->delegate(), &AppDelegate::passed, view,
                [this, view] { view->setTrack(m_logic->midi().selectedTrack()); });
    }
    m_delaysWindow->show();
    m_delaysWindow->raise();
}

void Simulation::attach(Program& program) {
    // Set before anything else, since informerArticulations() returns at once while there is no
    // program.
    m_program = &program;
    AppDelegate& delegate = program.delegate();
    m_window = std::make_unique<SimulationWindow>(*this);
    // Qt calls slots in the order they were connected: on a pass changed() goes out first and the
    // listener is informed next. If that alters the current articulation, the connection to
    // currentChanged further down signals again.
    connect(&delegate, &AppDelegate::passed, this, &Simulation::changed);
    connect(&delegate, &AppDelegate::passed, this, &Simulation::informerArticulations);
    informerArticulations();
    connect(&program.articulations().listener(), &ArtListener::currentChanged, this, &Simulation::changed);
    // Shown once the program has made its first pass, as its own windows are: the layout and first
    // paint of the simulated Logic's window are no part of the program's launch.
    connect(&delegate, &AppDelegate::passed, m_window.get(), &QWidget::show,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void Simulation::logicDevant() {
    m_logic->activate();
    emit changed();
}

void Simulation::finderDevant() {
    m_finder.activate();
    emit changed();
}

void Simulation::programmeDevant() {
    // The program is an application of the workspace like the others, found there by its own
    // process id.
    Workspace::current().activate(std::int32_t(QCoreApplication::applicationPid()));
    emit changed();
}

bool Simulation::fenetre(const QString& kind) {
    static const QStringList kinds{QStringLiteral("main"),   QStringLiteral("pianoRoll"),
                                   QStringLiteral("mixer"),  QStringLiteral("score"),
                                   QStringLiteral("step"),   QStringLiteral("eventList"),
                                   QStringLiteral("library")};
    // An unknown kind is refused before the model is reached, and changed() is not emitted.
    if (!kinds.contains(kind)) return false;
    m_logic->model().openWindow(kind);
    emit changed();
    return true;
}

void Simulation::pause(bool debut) {
    // The program is not called directly: the message goes through the notification centre as
    // another application's would, with debut for the start of a pause and fin for its end.
    DistributedNotificationCenter::defaultCenter().post(
        AutreAppli::notification, debut ? QStringLiteral("debut") : QStringLiteral("fin"));
    emit changed();
}

void Simulation::minimiserLogic(bool minimised) {
    auto& model = m_logic->model();
    // Without a main window there is nothing to minimise, and only changed() is emitted.
    if (sim::Window* main = model.mainWindow()) model.setMinimized(main, minimised);
    emit changed();
}

// Answers with a dash when there is no program or no context is detected, and with a question mark
// when the detected id is not among the stored contexts.
QString Simulation::contexteDetecte() const {
    if (!m_program) return QStringLiteral("-");
    VelmorShortCuts& shortcuts = m_program->shortcuts();
    const auto id = shortcuts.live().detected();
    if (!id) return QStringLiteral("-");
    for (const Contexte& c : shortcuts.store().contexts())
        if (c.id == *id) return c.name;
    return QStringLiteral("?");
}

bool Simulation::openPluginByHand() {
    sim::LogicModel& model = m_logic->model();
    std::lock_guard guard(model.mutex());
    const sim::TracksArea& area = model.tracks();
    // The track is the inspected one, and 0 means there is none.
    const int number = area.inspectedNumber();
    if (!number) return false;
    const sim::Track& track = area.track(number);
    const QString plugin = !track.effects.isEmpty() ? track.effects.first().name : track.instrument.name;
    if (plugin.isEmpty()) return false;
    model.pluginWindows().open(track.name, plugin);
    emit changed();
    return true;
}

void Simulation::gesture() {
    // Only the release of the left button is fed, at the place where the pointer already is;
    // neither the pointer nor the model is changed.
    feedUserEvent(EventType::leftMouseUp, InProcessInput::current().pointer());
}

void Simulation::otherDesktop() {
    // Switches between Logic's desktop and the one after it: with Logic on 1, the calls give 2,
    // then 1 again. From a desktop further on, the first call comes back to Logic's.
    InProcessWorkspace::current().setCurrentDesktop(onLogicsDesktop() ? m_logicDesktop + 1 : m_logicDesktop);
    emit changed();
}

bool Simulation::onLogicsDesktop() const {
    return InProcessWorkspace::current().currentDesktop() == m_logicDesktop;
}

void Simulation::movePointer(QPointF position) {
    InProcessInput::current().setPointer(position);
    emit changed();
}

void Simulation::pressLeft(QPointF position) {
    // The pointer is moved before the press is noted, so that code reading it on the press finds
    // the same point. Whether the button counts as held is set separately, by holdLeftButton().
    InProcessInput::current().setPointer(position);
    GlobalMonitor::noteLeftPress(position);
    emit changed();
}

void Simulation::holdLeftButton(bool held) {
    InProcessInput::current().setLeftButtonHeld(held);
    emit changed();
}

namespace {
// The name is how the simulated screen is recognised again, both for removing it and for telling
// whether it is there.
const QString secondScreenName = QStringLiteral("Second screen (simulated)");
}

void Simulation::setSecondScreen(bool plugged) {
    InProcessWorkspace& workspace = InProcessWorkspace::current();
    QList<Screen> screens = workspace.screens();
    // The screen is taken out in either case and added again only when wanted, so plugging it in
    // twice leaves one.
    screens.removeIf([](const Screen& s) { return s.name == secondScreenName; });
    if (plugged && !screens.isEmpty()) {
        const QRectF main = screens.first().frame;
        // It stands against the right edge of the first screen with the tops level: beside a
        // screen 1440 wide at x 0, it runs from 1440 to 3360. Without a first screen none is
        // added.
        const QRectF frame(main.right(), main.top(), 1920, 1080);
        screens.append({secondScreenName, frame, frame, 1.0});
    }
    workspace.setScreens(screens);
    emit changed();
}

bool Simulation::secondScreen() const {
    for (const Screen& s : Workspace::current().screens())
        if (s.name == secondScreenName) return true;
    return false;
}

// Gives the state as one line of key=value pairs, with flags as 0 or 1. Before attach() the line
// holds only the front application, as the rest comes from the program's main loop.
QString Simulation::etat() const {
    const auto front = Workspace::current().frontmostApplication();
    QString line = QStringLiteral("front=") + (front ? front->localizedName() : QStringLiteral("-"));
    if (m_program) {
        const MainLoop& loop = m_program->delegate().mainLoop();
        line += QStringLiteral(" logicFront=") + QString::number(int(loop.entrees().logicFront)) +
                QStringLiteral(" detected=") + contexteDetecte() + QStringLiteral(" panel=") +
                QString::number(int(loop.decision().panelShown)) + QStringLiteral(" rack=") +
                QString::number(int(loop.decision().rackShown)) + QStringLiteral(" library=") +
                QString::number(int(loop.decision().libraryShown)) + QStringLiteral(" paused=") +
                QString::number(int(loop.entrees().paused)) + QStringLiteral(" detections=") +
                QString::number(loop.detections());
    }
    return line;
}

} // namespace vl

#include "moc_Simulation.cpp"
