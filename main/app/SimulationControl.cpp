#include "SimulationControl.h"

#include "Simulation.h"
#include "desktop/Application.h"
#include "shell/AppDelegate.h"

#include <QSocketNotifier>
#include <QTextStream>

namespace vl {

SimulationControl::SimulationControl(Simulation& simulation, QObject* parent)
    : QObject(parent), m_simulation(simulation) {
    if (m_input.open(0, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        m_notifier = new QSocketNotifier(0, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SimulationControl::readable);
    }
    if (AppDelegate* delegate = simulation.delegate()) {
        connect(delegate, &AppDelegate::passed, this, [this, delegate] {
            say(QStringLiteral("pass ") + QString::number(delegate->mainLoop().tickCount()) +
                QLatin1Char(' ') + m_simulation.etat());
        });
    }
}

void SimulationControl::say(const QString& line) {
    static QTextStream out(stdout);
    out << line << '\n';
    out.flush();
}

void SimulationControl::readable() {
    // Commands come as whole lines; reading one never waits for more than its own end.
    const QByteArray line = m_input.readLine();
    if (line.isEmpty()) {
        // End of input: the program goes on without commands.
        m_notifier->setEnabled(false);
        return;
    }
    const QString command = QString::fromUtf8(line).trimmed();
    if (!command.isEmpty() && !run(command)) say(QStringLiteral("unknown command: ") + command);
}

bool SimulationControl::run(const QString& command) {
    const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    const QString argument = words.value(1);
    if (verb == QLatin1String("front")) {
        if (argument == QLatin1String("logic"))
            m_simulation.logicDevant();
        else if (argument == QLatin1String("finder"))
            m_simulation.finderDevant();
        else if (argument == QLatin1String("self"))
            m_simulation.programmeDevant();
        else
            return false;
    } else if (verb == QLatin1String("window")) {
        if (!m_simulation.fenetre(argument)) return false;
    } else if (verb == QLatin1String("pause")) {
        m_simulation.pause(true);
    } else if (verb == QLatin1String("resume")) {
        m_simulation.pause(false);
    } else if (verb == QLatin1String("minimise")) {
        m_simulation.minimiserLogic(true);
    } else if (verb == QLatin1String("restore")) {
        m_simulation.minimiserLogic(false);
    } else if (verb == QLatin1String("pointer")) {
        bool okX = false;
        bool okY = false;
        const double x = argument.toDouble(&okX);
        const double y = words.value(2).toDouble(&okY);
        if (!okX || !okY) return false;
        m_simulation.movePointer({x, y});
    } else if (verb == QLatin1String("press")) {
        bool okX = false;
        bool okY = false;
        const double x = argument.toDouble(&okX);
        const double y = words.value(2).toDouble(&okY);
        if (!okX || !okY) return false;
        m_simulation.pressLeft({x, y});
    } else if (verb == QLatin1String("button")) {
        if (argument != QLatin1String("down") && argument != QLatin1String("up")) return false;
        m_simulation.holdLeftButton(argument == QLatin1String("down"));
    } else if (verb == QLatin1String("screen2")) {
        if (argument != QLatin1String("on") && argument != QLatin1String("off")) return false;
        m_simulation.setSecondScreen(argument == QLatin1String("on"));
    } else if (verb == QLatin1String("state")) {
        say(QStringLiteral("state ") + m_simulation.etat());
        return true;
    } else if (verb == QLatin1String("quit")) {
        say(QStringLiteral("quitting"));
        Application::terminate();
        return true;
    } else {
        return false;
    }
    say(QStringLiteral("ok ") + command);
    return true;
}

} // namespace vl
