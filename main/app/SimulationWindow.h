#pragma once

#include <QWidget>

class QFormLayout;
class QLabel;

namespace vl {

class Simulation;

// The simulated Logic's own window: what Logic shows (front window, its windows, focus, selected
// track, the last commands and keys it received) and what the program made of it (front
// application, detected context, which floating windows show), with buttons that change the scene.
// It stands for Logic: giving it the focus brings Logic to the front.
class SimulationWindow final : public QWidget {
    Q_OBJECT
public:
    explicit SimulationWindow(Simulation& simulation, QWidget* parent = nullptr);

    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* addRow(QFormLayout* form, const QString& title);

    Simulation& m_simulation;
    QLabel* m_language = nullptr;
    QLabel* m_project = nullptr;
    QLabel* m_frontWindow = nullptr;
    QLabel* m_windows = nullptr;
    QLabel* m_focus = nullptr;
    QLabel* m_tracks = nullptr;
    QLabel* m_track = nullptr;
    QLabel* m_commands = nullptr;
    QLabel* m_keys = nullptr;
    QLabel* m_events = nullptr;
    QLabel* m_midiSources = nullptr;
    QLabel* m_logicArticulation = nullptr;
    QLabel* m_midiReceived = nullptr;
    QLabel* m_plugins = nullptr;
    QLabel* m_library = nullptr;
    QLabel* m_patchSave = nullptr;
    QLabel* m_front = nullptr;
    QLabel* m_passes = nullptr;
    QLabel* m_context = nullptr;
    QLabel* m_haystack = nullptr;
    QLabel* m_panels = nullptr;
    QLabel* m_pause = nullptr;
    QLabel* m_articulation = nullptr;
    QLabel* m_rack = nullptr;
    QLabel* m_delays = nullptr;
};

} // namespace vl
