#pragma once

#include "HostedInstrument.h"
#include "NoteMeasure.h"
#include "PatchReader.h"
#include "audio/AudioEngine.h"
#include "audio/WindowModule.h"

#include <QJsonArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vl {

// The test note and the notes tried, in order, while waiting for the first sound: both stay clear
// of the keyswitch keys.
struct TestNotes {
    int note = 67;
    std::vector<int> candidates;
};
TestNotes chooseTestNotes(const std::vector<Articulation>& articulations);

// Seconds of warm-up asked by a "--prechauffe" argument (20 when it gives no usable number).
double secondesDePrechauffage(const QString& argument);

// The render block size: the greatest common divisor of the positive steps between the render
// times (0 when there is none).
std::int64_t renderBlockSize(const std::vector<std::int64_t>& renderTimes);

// "Note On 24/127, Controller 32/5".
QString outputsText(const Articulation& articulation);

struct VitesseLegato {
    QString nom; // "lent", "moyen", "rapide"
    double hold; // seconds the first note is held
};
std::vector<VitesseLegato> vitessesLegato(bool fast);

// One pass line of the console: the articulation, the CC1 value, the onset, the levels and the
// transitions measured in the pass.
QString passLine(const QString& nom, int cc1, const Onset& onset,
                 const std::vector<std::pair<QString, Transition>>& transitions);

// Instantiates the component and waits for it on the run loop (30 s at most). Throws the
// instantiation's error, or error 6 when it gave none.
std::shared_ptr<AudioUnitNode> instancier(const ComponentDescription& description, bool outOfProcess);

// How a run starts, as the tool's entry decides it.
struct RunOptions {
    // No window and no keypress: the run starts on its own.
    bool automatic = false;
};

// One measurement of one patch, from reading it to writing its result file.
class MeasuringRun final {
public:
    MeasuringRun(QString patchPath, QString outputFolder, RunOptions options);
    void run();

private:
    void lireArticulations();
    // Drops, with a console line each, the articulations that would send a number outside 0–127;
    // throws when none is left.
    void dropOutOfRangeArticulations();
    void charger();
    void startEngine();
    void automaticStart();
    void prechauffer(const QString& argument);
    void interactiveStart();
    void findBlock();
    void mesurer();
    void terminer();

    QString m_patchPath;
    QString m_outputFolder;
    RunOptions m_options;
    bool m_fast = false;
    Patch m_patch;
    std::shared_ptr<AudioUnitNode> m_node;
    std::unique_ptr<AudioEngine> m_engine;
    Recorder m_recorder;
    HostedInstrument m_instrument;
    TestNotes m_notes;
    QJsonArray m_measurements;
    // The instrument's window of the interactive start, open until the run ends.
    std::unique_ptr<ShownWindow> m_window;
    // Taken once the patch is read, so that a run refused for its patch keeps nothing awake.
    std::unique_ptr<SleepHold> m_awake;
};

} // namespace vl
