#include "Simulation.h"

#include "SimulationWindow.h"
#include "articulations/Articulations.h"
#include "artviews/ArtViews.h"
#include "artviews/DelaisView.h"
#include "core/Folders.h"
#include "core/Plist.h"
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
#include "workspace/DistributedNotificationCenter.h"
#include "workspace/InProcessWorkspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

namespace vl {

namespace {
// Effects of another maker, whose latencies the rack measures outside Logic.
const QString tapeDelay = QStringLiteral("Tape Delay Pro");
const QString lookAhead = QStringLiteral("Look Ahead Limiter");

// A track with an instrument and effects, for the rack.
sim::Track violins() {
    sim::Track t;
    t.name = QStringLiteral("Violons I");
    t.instrument = sim::Plugin{QStringLiteral("Kontakt 7")};
    t.effects = {sim::Plugin{QStringLiteral("Channel EQ")}, sim::Plugin{QStringLiteral("Compressor")},
                 sim::Plugin{tapeDelay}, sim::Plugin{lookAhead, true}};
    return t;
}

void registerMeasuredEffects() {
    ComponentRegistry& registry = ComponentRegistry::shared();
    for (const AudioComponentInfo& c : registry.components())
        if (c.name == tapeDelay) return;
    registry.add(
        sim::effectComponent(tapeDelay, fourCharCode("vtdp"), {sim::EffectAnswer::Kind::unit, 0.0034, 0}));
    registry.add(
        sim::effectComponent(lookAhead, fourCharCode("vlal"), {sim::EffectAnswer::Kind::unit, 0.006, 0.5}));
}
} // namespace

Simulation::Simulation(sim::Language language, QObject* parent) : QObject(parent) {
    registerMeasuredEffects();
    // Logic first, so that it is the frontmost application when the program starts.
    m_logic = sim::LogicBuilder()
                  .language(language)
                  .project(QStringLiteral("Quatuor"))
                  // A saved project in the simulation's home: its file holds the tracks as built, and
                  // Save writes them again, so what reads the project file sees the simulation's tracks.
                  .projectPath(Folders::current().inHome(QStringLiteral("Music/Logic/Quatuor.logicx")))
                  .projectData()
                  .track(violins())
                  .track(QStringLiteral("Violons II"))
                  .track(QStringLiteral("Altos"))
                  .track(QStringLiteral("Violoncelles"))
                  .stack(QStringLiteral("Cuivres"), 3)
                  .selected({1})
                  .keySwitches(QStringLiteral("Violons I"), cordes(), QStringLiteral("Legato"))
                  .keySwitches(QStringLiteral("Violons II"), cordes(), QStringLiteral("Legato"))
                  .keySwitches(QStringLiteral("Altos"), cordes())
                  .outputs({sim::OutputStrip{QStringLiteral("Stereo Out"),
                                             {sim::Plugin{QStringLiteral("Limiter")}}}})
                  .otherStrips({QStringLiteral("Bus 1")})
                  .on(QStringLiteral("inspector"))
                  .build();
    m_remote = std::make_unique<sim::MidiController>(QStringLiteral("MetaGrid"), MidiSystem::current());
    // The set's file, where the listener looks for it.
    const QString set = QDir(ArtListener::settingsPath()).filePath(cordes().name + QStringLiteral(".plist"));
    if (!QFileInfo::exists(set)) {
        PlistValue::Array articulations, switches;
        int id = 0;
        for (const sim::KeySwitch& s : cordes().switches) {
            ++id;
            articulations.push_back(
                PlistValue::Dictionary{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), s.articulation}});
            switches.push_back(PlistValue::Dictionary{{QStringLiteral("ID"), id},
                                                      {QStringLiteral("Status"), QStringLiteral("Note On")},
                                                      {QStringLiteral("MB1"), s.number}});
        }
        ensureFolder(QFileInfo(set).path());
        writePlistFile(set,
                       PlistValue::Dictionary{{QStringLiteral("Articulations"), articulations},
                                              {QStringLiteral("Switches"), switches}},
                       PlistFormat::Xml);
    }
    m_finder =
        InProcessWorkspace::current().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"));
    installComponents();
    // The copy of Logic installed in the simulation's home, which the running one comes from.
    const QString installed =
        sim::installLogic(InProcessWorkspace::current(), Folders::current().applications,
                          QStringLiteral("Logic Pro.app"), QStringLiteral("12.0.1"));
    InProcessWorkspace::current().setBundleLocation(m_logic->pid(), installed);
    // Logic's windows stay on the desktop the simulation starts on.
    m_logicDesktop = InProcessWorkspace::current().currentDesktop();
    InProcessWorkspace::current().placeOnDesktop(m_logic->pid(), m_logicDesktop);
}

void Simulation::installComponents() {
    // A few effect bundles in the simulation's home, laid out once so that the user may change them.
    const QString folder = Folders::current().inHome(QStringLiteral("Library/Audio/Plug-Ins/Components"));
    if (QFileInfo::exists(folder)) return;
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

Simulation::~Simulation() = default;

sim::KeySwitchSet Simulation::cordes() {
    using K = sim::KeySwitch::Kind;
    return {QStringLiteral("Cordes VelmorTarnly"),
            {{QStringLiteral("Legato"), K::noteOn, 24},
             {QStringLiteral("Spiccato"), K::noteOn, 25},
             {QStringLiteral("Pizzicato"), K::noteOn, 26},
             {QStringLiteral("Tremolo"), K::noteOn, 27}}};
}

bool Simulation::remoteKeySwitch() {
    sim::MidiPort& port = m_logic->midi();
    const QString track = port.selectedTrack();
    const sim::KeySwitchSet set = port.keySwitches(track);
    if (set.switches.isEmpty()) return false;
    const QString now = port.articulation(track);
    qsizetype next = 0;
    for (qsizetype i = 0; i < set.switches.size(); ++i)
        if (set.switches[i].articulation == now) next = (i + 1) % set.switches.size();
    const sim::KeySwitch& s = set.switches[next];
    const auto number = std::uint8_t(s.number);
    const bool sent = m_remote->send({{0x90, number, 100}, {0x80, number, 0}});
    emit changed();
    return sent;
}

void Simulation::informerArticulations() {
    if (!m_delegate) return;
    ArtListener& listener = m_delegate->articulations().listener();
    const QString track = m_logic->midi().selectedTrack();
    listener.start();
    listener.changerPiste(track);
    listener.setArticulationSet(m_logic->midi().keySwitches(track).name);
}

void Simulation::showDelaysPanel() {
    if (!m_delegate) return;
    if (!m_delaysWindow) {
        m_delaysWindow = std::make_unique<QWidget>();
        m_delaysWindow->setWindowTitle(QStringLiteral("Delays panel"));
        PanelStyle::darkAppearance(m_delaysWindow.get());
        m_delaysWindow->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(m_delaysWindow.get());
        layout->setContentsMargins(10, 6, 10, 10);
        auto* view =
            new DelaisView(m_logic->midi().selectedTrack(), m_delegate->artViews(), m_delaysWindow.get());
        layout->addWidget(view);
        layout->addStretch(1);
        m_delaysWindow->resize(280, 420);
        connect(m_delegate, &AppDelegate::passed, view,
                [this, view] { view->setTrack(m_logic->midi().selectedTrack()); });
    }
    m_delaysWindow->show();
    m_delaysWindow->raise();
}

void Simulation::attach(AppDelegate& delegate) {
    m_delegate = &delegate;
    m_window = std::make_unique<SimulationWindow>(*this);
    connect(&delegate, &AppDelegate::passed, this, &Simulation::changed);
    connect(&delegate, &AppDelegate::passed, this, &Simulation::informerArticulations);
    informerArticulations();
    connect(&delegate.articulations().listener(), &ArtListener::currentChanged, this, &Simulation::changed);
    m_window->show();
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
    Workspace::current().activate(std::int32_t(QCoreApplication::applicationPid()));
    emit changed();
}

bool Simulation::fenetre(const QString& kind) {
    static const QStringList kinds{QStringLiteral("main"),   QStringLiteral("pianoRoll"),
                                   QStringLiteral("mixer"),  QStringLiteral("score"),
                                   QStringLiteral("step"),   QStringLiteral("eventList"),
                                   QStringLiteral("library")};
    if (!kinds.contains(kind)) return false;
    m_logic->model().openWindow(kind);
    emit changed();
    return true;
}

void Simulation::pause(bool debut) {
    DistributedNotificationCenter::defaultCenter().post(
        AutreAppli::notification, debut ? QStringLiteral("debut") : QStringLiteral("fin"));
    emit changed();
}

void Simulation::minimiserLogic(bool minimised) {
    auto& model = m_logic->model();
    if (sim::Window* main = model.mainWindow()) model.setMinimized(main, minimised);
    emit changed();
}

QString Simulation::contexteDetecte() const {
    if (!m_delegate) return QStringLiteral("-");
    VelmorShortCuts& shortcuts = m_delegate->shortcuts();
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
    feedUserEvent(EventType::leftMouseUp, InProcessInput::current().pointer());
}

void Simulation::otherDesktop() {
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
    InProcessInput::current().setPointer(position);
    GlobalMonitor::noteLeftPress(position);
    emit changed();
}

void Simulation::holdLeftButton(bool held) {
    InProcessInput::current().setLeftButtonHeld(held);
    emit changed();
}

namespace {
const QString secondScreenName = QStringLiteral("Second screen (simulated)");
}

void Simulation::setSecondScreen(bool plugged) {
    InProcessWorkspace& workspace = InProcessWorkspace::current();
    QList<Screen> screens = workspace.screens();
    screens.removeIf([](const Screen& s) { return s.name == secondScreenName; });
    if (plugged && !screens.isEmpty()) {
        const QRectF main = screens.first().frame;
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

QString Simulation::etat() const {
    const auto front = Workspace::current().frontmostApplication();
    QString line = QStringLiteral("front=") + (front ? front->localizedName() : QStringLiteral("-"));
    if (m_delegate) {
        const MainLoop& loop = m_delegate->mainLoop();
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
