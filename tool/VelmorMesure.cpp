/*
 * Runs the command-line program and gives the measuring code its surroundings: arguments, console,
 * timeline and sleep inhibitor. These are looked up through MeasureEnv::current at each use, so a
 * ScopedMeasureEnv can replace them for a while; otherwise a default built on first use serves.
 * main sorts the arguments into help, batch or single-patch mode and turns the outcome into an
 * exit code.
 */
#include "VelmorMesure.h"

#include "Batch.h"
#include "MeasureError.h"
#include "MeasuringRun.h"
#include "audio/WindowModule.h"
#include "core/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace vl {

namespace {
// Not owned; null means the default environment. It is a plain pointer without a lock.
MeasureEnv* g_env = nullptr;

void writeLine(const QString& text) {
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

MeasureEnv& defaultEnv() {
    // The timeline and the registry are declared before env because env keeps pointers to both.
    // All three are built on the first call, which also fixes the arguments: without an
    // application object at that moment the list stays empty.
    static OfflineTimeline timeline(RealClock().wallTime());
    static ComponentRegistry registry;
    static MeasureEnv env = [] {
        ComponentRegistry::addBuiltIns(registry);
        MeasureEnv e;
        e.registry = &registry;
        e.arguments = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList{};
        e.timeline = &timeline;
        e.console = &writeLine;
        return e;
    }();
    return env;
}

QString absolute(const QString& path) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}
} // namespace

MeasureEnv& MeasureEnv::current() {
    return g_env ? *g_env : defaultEnv();
}

ScopedMeasureEnv::ScopedMeasureEnv(MeasureEnv& env) : m_previous(g_env) {
    // Fills in the caller's own object, so the console remains set there after the scope ends.
    if (!env.console) env.console = &writeLine;
    g_env = &env;
    if (env.timeline) m_clock = std::make_unique<ScopedClock>(*env.timeline);
}

ScopedMeasureEnv::~ScopedMeasureEnv() {
    // Undone in the reverse order of the constructor: first the clock, then the environment.
    // Nested scopes must end in reverse order too, as each restores the pointer it found.
    m_clock.reset();
    g_env = m_previous;
}

Arguments VelmorMesure::arguments() {
    // Drops the program's name, so position 0 is the first real argument.
    return Arguments(MeasureEnv::current().arguments.mid(1));
}

QString VelmorMesure::bundleIdentifier() {
    // Read once from the embedded resources and kept; a failure gives an empty string, which is
    // kept as well.
    static const QString identifier = [] {
        QFile file(QStringLiteral(":/VelmorMesure/Info.plist"));
        if (!file.open(QIODevice::ReadOnly)) return QString();
        const auto info = readPlist(file.readAll());
        return info ? (*info)["CFBundleIdentifier"].toString() : QString();
    }();
    return identifier;
}

void VelmorMesure::log(const QString& text) {
    MeasureEnv& env = MeasureEnv::current();
    if (env.console)
        env.console(text);
    else
        writeLine(text);
}

// Held for the whole measurement (it goes with the process at the latest). Without it the run goes
// on, after one line that says so.
std::unique_ptr<SleepHold> VelmorMesure::keepAwake() {
    MeasureEnv& env = MeasureEnv::current();
    SleepInhibitor& inhibitor = env.inhibitor ? *env.inhibitor : systemInhibitor();
    QString failure;
    auto hold =
        inhibitor.hold(QStringLiteral("VelmorMesure"), QStringLiteral("Mesure des latences"), &failure);
    // The caller gets a null pointer in this case and needs no further handling.
    if (!hold) log(QStringLiteral("Veille non empêchée (logind : %1) ; la mesure continue.").arg(failure));
    return hold;
}
bool VelmorMesure::displayAvailable() {
    return MeasureEnv::current().display.value_or(WindowModule::displayAvailable());
}

void VelmorMesure::wait(double seconds) {
    // Time passes on the environment's timeline, so the environment in force must have one.
    MeasureEnv::current().timeline->runFor(seconds);
    // An open window is served too: drawn, refreshed and closable.
    if (WindowModule::anyWindowOpen()) QCoreApplication::processEvents();
}

void VelmorMesure::run(const QString& patch, const QString& outputFolder, const RunOptions& options) {
    MeasuringRun(patch, outputFolder, options).run();
}

namespace {
QString usage() {
    return QStringLiteral("Utilisation : VelmorMesure /chemin/patch.patch [dossier_sortie]");
}

void printHelp() {
    VelmorMesure::log(usage());
    VelmorMesure::log(QStringLiteral(
        "        ou : VelmorMesure --tout [dossier_sortie] (toute la bibliothèque de patches)"));
    VelmorMesure::log(
        QStringLiteral("Options : --auto --rapide --jeu=fichier --prechauffe[=secondes] --seulement=texte "
                       "--niveau-seulement --hors-processus --temps-reel --fenetre ; "
                       "« --test » à la place du patch : essai du moteur audio"));
    VelmorMesure::log(QStringLiteral("Avec --tout : --banques=a|b --simples=a|b --icones=n,n --kontakt "
                                     "--kontakt-seulement --sets-seulement --reessayer --sans-saut"));
}

} // namespace

int VelmorMesure::main() {
    Bundle::setIdentifier(bundleIdentifier());
    const Arguments args = arguments();
    RunOptions options;
    // Batch mode counts as automatic even without --auto.
    options.automatic = args.has(QStringLiteral("--auto")) || args.has(QStringLiteral("--tout"));
    if (args.size() == 0) {
        log(usage());
        return 1;
    }
    if (args.asksForHelp()) {
        printHelp();
        return 0;
    }
    // Checked before either mode starts, so a mistyped option ends with code 1 before any
    // measurement.
    if (const auto unknown = args.firstUnknown()) {
        log((unknown->startsWith(u'-') ? QStringLiteral("Option inconnue : « %1 »")
                                       : QStringLiteral("Argument en trop : « %1 »"))
                .arg(*unknown));
        log(usage());
        return 1;
    }
    if (args.at(0) == QStringLiteral("--tout")) {
        // The hold needs a name: a temporary would be released at the end of this line, before the
        // batch runs.
        const auto awake = keepAwake();
        Batch().run();
        return 0;
    }
    const QString patch = absolute(args.at(0));
    // In single mode the second argument is always the folder, whatever it begins with.
    const QString output = args.size() == 1 ? QDir::currentPath() : absolute(args.at(1));
    try {
        run(patch, output, options);
        return 0;
    } catch (const MeasureError& error) {
        log(QStringLiteral("ERREUR : ") + error.description());
    } catch (const std::exception& error) {
        log(QStringLiteral("ERREUR : ") + QString::fromUtf8(error.what()));
    }
    // Reached only after a caught exception: 2 stands for a failed measurement, 1 for wrong usage
    // and 0 for success or help.
    return 2;
}

} // namespace vl
