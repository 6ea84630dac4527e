#include "Simulation.h"

#include "SimulationWindow.h"
#include "logic/AutreAppli.h"
#include "shell/AppDelegate.h"
#include "shortcuts/VelmorShortCuts.h"
#include "sim/LogicBuilder.h"
#include "workspace/DistributedNotificationCenter.h"
#include "workspace/InProcessWorkspace.h"

#include <QCoreApplication>

namespace vl {

namespace {
// A track with an instrument and effects, for the rack.
sim::Track violins() {
    sim::Track t;
    t.name = QStringLiteral("Violons I");
    t.instrument = sim::Plugin{QStringLiteral("Kontakt 7")};
    t.effects = {sim::Plugin{QStringLiteral("Channel EQ")}, sim::Plugin{QStringLiteral("Compressor")}};
    return t;
}
} // namespace

Simulation::Simulation(sim::Language language, QObject* parent) : QObject(parent) {
    // Logic first, so that it is the frontmost application when the program starts.
    m_logic = sim::LogicBuilder()
                  .language(language)
                  .project(QStringLiteral("Quatuor"))
                  .track(violins())
                  .track(QStringLiteral("Violons II"))
                  .track(QStringLiteral("Altos"))
                  .track(QStringLiteral("Violoncelles"))
                  .stack(QStringLiteral("Cuivres"), 3)
                  .selected({1})
                  .outputs({sim::OutputStrip{QStringLiteral("Stereo Out"),
                                             {sim::Plugin{QStringLiteral("Limiter")}}}})
                  .otherStrips({QStringLiteral("Bus 1")})
                  .on(QStringLiteral("inspector"))
                  .build();
    m_finder =
        InProcessWorkspace::current().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"));
}

Simulation::~Simulation() = default;

void Simulation::attach(AppDelegate& delegate) {
    m_delegate = &delegate;
    m_window = std::make_unique<SimulationWindow>(*this);
    connect(&delegate, &AppDelegate::passed, this, &Simulation::changed);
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
    if (m_delegate) m_delegate->mainLoop().lectureApresGeste();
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
