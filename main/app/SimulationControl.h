#pragma once

#include <QFile>
#include <QObject>

class QSocketNotifier;

namespace vl {

class Simulation;

// Drives the simulation from the standard input, one command a line, and reports the program's
// state on the standard output after every pass of the main loop ("pass N …"). Commands:
// "front logic|finder|self", "window KIND", "pause", "resume", "minimise", "restore",
// "pointer X Y" (screen coordinates, origin top left), "press X Y" (a left press there),
// "button down|up", "screen2 on|off",
// "state", "quit". Used by the end-to-end test, the benchmarks and scripts.
class SimulationControl final : public QObject {
    Q_OBJECT
public:
    explicit SimulationControl(Simulation& simulation, QObject* parent = nullptr);

    // Runs one command; false when it is unknown.
    bool run(const QString& command);
    static void say(const QString& line);

private:
    void readable();

    Simulation& m_simulation;
    QFile m_input;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace vl
