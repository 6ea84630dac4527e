// Brings up the simulated Logic in English, French and Spanish in turn, reads its menu catalogue
// through LogicAX, presses one command and prints what it saw. Exits 1 when a step fails.
#include "logic/LogicAX.h"
#include "logic/LogicSession.h"
#include "sim/LogicBuilder.h"

#include <QGuiApplication>
#include <QMap>
#include <QTextStream>

using namespace vl;

namespace {

QTextStream& out() {
    // One buffered stream serves the whole program. It is built on first use, and main's last
    // line, which has no explicit flush, goes out when the stream is destroyed at exit.
    static QTextStream stream(stdout);
    return stream;
}

const char* pressName(PressResult r) {
    switch (r) {
    case PressResult::ok:
        return "ok";
    case PressResult::disabled:
        return "disabled";
    case PressResult::notFound:
        return "notFound";
    case PressResult::noLogic:
        return "noLogic";
    }
    // Reached for a value outside the four enumerators; with no default label, a compiler can warn
    // when a new one is left out.
    return "?";
}

bool runOnce(sim::Language language) {
    LogicSession session; // each language as at launch
    ScopedLogicSession scopedSession(session);
    auto logic = sim::LogicBuilder().language(language).build();
    const QString code = sim::languageCode(language);
    out() << "== Logic in " << code << " ==\n";

    const auto running = LogicAX::app();
    out() << "bundle identifier: " << LogicAX::bundleID() << ", pid "
          << (running ? QString::number(running->processIdentifier()) : QStringLiteral("none"))
          << ", windows: " << (LogicAX::hasWindows() ? "yes" : "no") << "\n";
    // Without a process there is no pid for the menu calls below, so the language counts as failed
    // at once.
    if (!running) return false;

    const QString langue = LogicAX::langueMenus(running->processIdentifier());
    out() << "menu language: " << langue << "\n";

    const QList<MenuNode> catalogue = LogicAX::walk(running->processIdentifier());
    QMap<QString, int> perMenu;
    QStringList order;
    int disabled = 0, withKeys = 0;
    for (const MenuNode& node : catalogue) {
        // `order` keeps the menus as first met, because a QMap iterates by sorted key. The test
        // must precede the count: operator[] inserts the key.
        if (!perMenu.contains(node.path.first())) order.append(node.path.first());
        ++perMenu[node.path.first()];
        disabled += node.enabled ? 0 : 1;
        withKeys += node.shortcut.isEmpty() ? 0 : 1;
    }
    out() << "catalogue: " << catalogue.size() << " commands, " << withKeys << " with a key equivalent, "
          << disabled << " disabled\n";
    for (const QString& menu : order)
        out() << "  " << menu << ": " << perMenu[menu] << "\n";
    int examples = 0;
    for (const MenuNode& node : catalogue) {
        // Takes the first three commands that have a key equivalent and a path of at least three
        // titles, such as menu, submenu, command.
        if (node.shortcut.isEmpty() || node.path.size() < 3 || examples == 3) continue;
        out() << "  e.g. " << node.path.join(QStringLiteral(" > ")) << "  " << node.shortcut << "\n";
        ++examples;
    }

    const QStringList path = logic->path(QStringLiteral("view.mixer"));
    const PressResult result = LogicAX::press(path);
    out() << "press " << path.join(QStringLiteral(" > ")) << ": " << pressName(result) << "\n";
    // The model is asked as well as the press result: a press can report ok without the mixer
    // having opened.
    const bool shown = logic->model().isOn(QStringLiteral("mixer"));
    // The path is looked up anew here, so the line shows the command's title as it stands after
    // the press.
    out() << "Logic pressed: " << logic->pressed().join(QStringLiteral(", "))
          << "; mixer shown: " << (shown ? "yes" : "no") << "; menu now reads "
          << logic->path(QStringLiteral("view.mixer")).join(QStringLiteral(" > ")) << "\n\n";
    out().flush();
    // The catalogue needs at least 201 commands; 200 exactly fails the run.
    return langue == code && catalogue.size() > 200 && result == PressResult::ok && shown;
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QGuiApplication, which loads its platform plugin while being constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bool ok = true;
    // runOnce stands left of &&, so a failure in one language still lets the others run and print.
    for (sim::Language language : sim::allLanguages)
        ok = runOnce(language) && ok;
    out() << (ok ? "smoke run: all steps passed" : "smoke run: FAILED") << "\n";
    return ok ? 0 : 1;
}
