#pragma once

#include <QStringList>
#include <QWidget>

class QVBoxLayout;

class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* addRow(QFormLayout* form, const QString& title);
    // The Record button, the tempo, Bounce, the MIDI source's name, a keyboard row and the
    // selected track's articulations.
    void addPlayRows(QVBoxLayout* layout);
    // The articulation buttons again when the selected track's set changed.
    void refreshArticulations();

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
    QLabel* m_regions = nullptr;
    QLabel* m_front = nullptr;
    QLabel* m_passes = nullptr;
    QLabel* m_context = nullptr;
    QLabel* m_haystack = nullptr;
    QLabel* m_panels = nullptr;
    QLabel* m_pause = nullptr;
    QLabel* m_articulation = nullptr;
    QLabel* m_rack = nullptr;
    QLabel* m_delays = nullptr;
    QPushButton* m_record = nullptr;
    QSpinBox* m_tempo = nullptr;
    QLineEdit* m_source = nullptr;
    QHBoxLayout* m_articulationRow = nullptr;
    QStringList m_shownArticulations;
};

} // namespace vl
