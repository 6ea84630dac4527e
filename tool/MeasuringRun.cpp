/*
 * Carries one patch through a whole measurement: the articulations are read and filtered, the
 * plugin is opened and wired to an engine whose tap fills the recorder, and the articulations are
 * then played and listened to. MeasuringRun::run fixes the order, and later steps depend on
 * earlier ones: startEngine fills m_instrument with the node, recorder, rate and MIDI schedule,
 * the start step waits until the instrument can play, findBlock adds the block grid, and mesurer
 * collects JSON that terminer writes out. The free functions before the class hold the choices and
 * the text formatting. Failures found here are thrown as MeasureError.
 */
#include "MeasuringRun.h"

#include "MeasureError.h"
#include "ResultFile.h"
#include "VelmorMesure.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>

namespace vl {

namespace {

// Set once a line was read from standard input (or the input ended).
class Flag final {
public:
    void set() {
        std::lock_guard guard(m_lock);
        m_on = true;
        m_changed.notify_all();
    }
    // Blocks until the flag is on: the person at the terminal decides when the run goes on.
    void waitOn() {
        std::unique_lock guard(m_lock);
        m_changed.wait(guard, [this] { return m_on; });
    }
    // The same, for `ms` of real time at most.
    bool waitOnFor(int ms) {
        std::unique_lock guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_on; });
    }
    bool on() {
        std::lock_guard guard(m_lock);
        return m_on;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_on = false;
};

constexpr int candidatesFixes[] = {60, 55, 72, 64, 52, 48, 76, 43, 79, 38};

} // namespace

TestNotes chooseTestNotes(const std::vector<Articulation>& articulations) {
    std::vector<int> keys;
    for (const auto& a : articulations)
        for (const auto& s : a.sorties)
            if (s.isNoteOn()) keys.push_back(int(s.mb1));
    TestNotes notes;
    if (keys.empty()) {
        notes.note = 67;
        notes.candidates.push_back(67);
        notes.candidates.insert(notes.candidates.end(), std::begin(candidatesFixes),
                                std::end(candidatesFixes));
        return notes;
    }
    const auto [lo, hi] = std::minmax_element(keys.begin(), keys.end());
    // Note 67 serves unless the lowest keyswitch is 90 or higher: keyswitches from 24 to 35 give
    // 67, from 96 to 107 give 48.
    notes.note = *lo < 90 ? 67 : 48;
    std::vector<int> all{notes.note};
    all.insert(all.end(), std::begin(candidatesFixes), std::end(candidatesFixes));
    // Everything between the lowest and highest keyswitch is left out, even keys that no
    // articulation uses. With keyswitches from 36 to 47, candidates 43 and 38 drop out, while 48
    // stays.
    for (int n : all)
        if (n < *lo || n > *hi) notes.candidates.push_back(n);
    // automaticStart indexes the candidates modulo their count, so the list must not be empty.
    if (notes.candidates.empty()) notes.candidates.push_back(notes.note);
    return notes;
}

double secondesDePrechauffage(const QString& argument) {
    // The last piece after splitting at '=' is read as the number: "--prechauffe=45" gives 45,
    // while a bare "--prechauffe" leaves a piece that does not parse and gives 20.
    const QStringList pieces = argument.split(u'=', Qt::SkipEmptyParts);
    bool ok = false;
    const double seconds = pieces.isEmpty() ? 0 : pieces.last().toDouble(&ok);
    // A wait of an infinite or negative time would hang the run or mean nothing.
    if (!ok || !std::isfinite(seconds) || seconds < 0) return 20;
    return seconds;
}

std::int64_t renderBlockSize(const std::vector<std::int64_t>& times) {
    std::int64_t block = 0;
    for (std::size_t i = 1; i < times.size(); ++i) {
        const std::int64_t step = times[i] - times[i - 1];
        // gcd(0, step) is step, so the first positive step seeds the result. Readings may skip
        // blocks without harm: times 0, 1024, 2560 give steps 1024 and 1536, hence 512. Backward
        // or zero steps are ignored.
        if (step > 0) block = std::gcd(block, step);
    }
    return block;
}

QString outputsText(const Articulation& articulation) {
    QStringList parts;
    for (const auto& s : articulation.sorties)
        parts << QStringLiteral("%1 %2/%3").arg(s.status).arg(s.mb1).arg(s.value);
    return parts.join(QStringLiteral(", "));
}

std::vector<VitesseLegato> vitessesLegato(bool fast) {
    if (fast) return {{QStringLiteral("moyen"), 0.4}};
    return {{QStringLiteral("lent"), 1.2}, {QStringLiteral("moyen"), 0.4}, {QStringLiteral("rapide"), 0.15}};
}

QString passLine(const QString& nom, int cc1, const Onset& onset,
                 const std::vector<std::pair<QString, Transition>>& transitions) {
    QString line = QStringLiteral("  ") + nom.left(34).leftJustified(34, u' ') + QStringLiteral(" CC1=") +
                   QString::number(cc1) + QStringLiteral(" : ");
    line += onset.ms ? QString::asprintf("%.0f ms", *onset.ms) : QStringLiteral("silence");
    if (onset.niveaux)
        line += QString::asprintf(" (RMS 400 ms %.1f dBFS, crête %.1f)", onset.niveaux->rms400,
                                  onset.niveaux->crete);
    for (const auto& [speed, t] : transitions) {
        line += QStringLiteral(" | ") + speed + QStringLiteral(" : ");
        line += t.debut ? QString::asprintf("%.0f", *t.debut) : QStringLiteral("?");
        line += QStringLiteral("→");
        line += t.arrivee ? QString::asprintf("%.0f ms", *t.arrivee) : QStringLiteral("?");
    }
    return line;
}

std::shared_ptr<AudioUnitNode> instancier(const ComponentDescription& description, bool outOfProcess) {
    // Shared between this function and the callback. The callback owns its own reference, so an
    // answer that arrives after the 30 s limit still writes to living memory instead of a dead
    // stack frame.
    struct Pending {
        std::mutex lock;
        bool done = false;
        std::shared_ptr<AudioUnitNode> node;
        std::optional<AudioError> error;
    };
    auto pending = std::make_shared<Pending>();
    MeasureEnv& env = MeasureEnv::current();
    env.registry->instantiate(
        description, InstantiationOptions{outOfProcess},
        [pending](std::shared_ptr<AudioUnitNode> node, std::optional<AudioError> error) {
            std::lock_guard guard(pending->lock);
            pending->node = std::move(node);
            pending->error = std::move(error);
            pending->done = true;
        });
    auto done = [&] {
        std::lock_guard guard(pending->lock);
        return pending->done;
    };
    const double requested = env.timeline->now();
    while (!done() && env.timeline->now() - requested < 30)
        VelmorMesure::wait(0.05);
    std::lock_guard guard(pending->lock);
    if (pending->node) return pending->node;
    if (pending->error) throw MeasureError::fromAudio(*pending->error);
    throw MeasureError::mesure(6, QStringLiteral("plugin impossible à ouvrir"));
}

MeasuringRun::MeasuringRun(QString patchPath, QString outputFolder, RunOptions options)
    : m_patchPath(std::move(patchPath)), m_outputFolder(std::move(outputFolder)), m_options(options) {}

void MeasuringRun::run() {
    const Arguments args = VelmorMesure::arguments();
    // The self-test switch takes the place of the patch path, so it has to be caught before
    // anything tries to read that path as a patch.
    if (QFileInfo(m_patchPath).fileName() == QStringLiteral("--test")) {
        VelmorMesure::selfTest();
        return;
    }
    m_fast = args.has(QStringLiteral("--rapide"));
    m_patch = lirePatch(m_patchPath);
    lireArticulations();
    VelmorMesure::log(QStringLiteral("Patch : %1 — %2 articulation(s) dans le set")
                          .arg(m_patch.nom)
                          .arg(m_patch.articulations.size()));
    dropOutOfRangeArticulations();

    m_awake = VelmorMesure::keepAwake();
    charger();
    if (args.has(QStringLiteral("--temps-reel"))) {
        VelmorMesure::realtimeProbe(m_node, m_patch.classInfo);
        return;
    }
    startEngine();

    m_notes = chooseTestNotes(m_patch.articulations);
    m_instrument.testNote = m_notes.note;
    if (m_options.automatic) {
        automaticStart();
        if (const auto warm = args.first(QStringLiteral("--prechauffe"))) prechauffer(*warm);
    } else {
        interactiveStart();
    }
    findBlock();
    mesurer();
    terminer();
}

void MeasuringRun::lireArticulations() {
    const auto jeu = VelmorMesure::arguments().value(QStringLiteral("--jeu="));
    // The file given by --jeu= is only a fallback: a patch with articulations of its own ignores
    // it. An unreadable one is logged and the run continues.
    if (m_patch.articulations.empty() && jeu) {
        if (auto set = readSet(*jeu)) {
            m_patch.articulations = std::move(*set);
            VelmorMesure::log(QStringLiteral("Jeu d'articulations de la piste utilisé : %1 (%2)")
                                  .arg(QFileInfo(*jeu).fileName())
                                  .arg(m_patch.articulations.size()));
        } else {
            VelmorMesure::log(QStringLiteral("Jeu d'articulations de la piste illisible : ") + *jeu);
        }
    }
    // With nothing to choose from, one articulation named after the patch and without outputs is
    // added, so the patch is measured in the state it loads with.
    if (m_patch.articulations.empty()) m_patch.articulations.push_back(Articulation{m_patch.nom, {}});
}

void MeasuringRun::dropOutOfRangeArticulations() {
    // Accepted articulations are moved out of the patch, so its list holds moved-from entries
    // until the assignment at the end. When the throw happens none was accepted, hence none was
    // moved.
    std::vector<Articulation> kept;
    for (Articulation& a : m_patch.articulations) {
        if (const auto fault = midiValueOutOfRange(a))
            VelmorMesure::log(
                QStringLiteral("Articulation « %1 » refusée : %2 hors de 0 à 127 ; elle n’est pas mesurée.")
                    .arg(a.nom, *fault));
        else
            kept.push_back(std::move(a));
    }
    if (kept.empty())
        throw MeasureError::mesure(
            8, QStringLiteral("aucune articulation à mesurer : toutes ont une valeur MIDI hors de 0 à 127"));
    m_patch.articulations = std::move(kept);
}

void MeasuringRun::charger() {
    const auto component = description(m_patch.classInfo);
    if (!component) throw MeasureError::mesure(3, QStringLiteral("plugin non identifié"));
    const bool outOfProcess = VelmorMesure::arguments().has(QStringLiteral("--hors-processus"));
    const QString identity = VelmorMesure::bundleIdentifier();
    VelmorMesure::log(QStringLiteral("identité de l'outil : ") +
                      (identity.isEmpty() ? QStringLiteral("aucune") : identity) +
                      (outOfProcess ? QStringLiteral(", lecteur hors processus") : QString()));
    m_node = instancier(*component, outOfProcess);
    VelmorMesure::log(QStringLiteral("Plugin chargé : ") + m_node->name());
}

void MeasuringRun::startEngine() {
    MeasureEnv& env = MeasureEnv::current();
    m_engine = std::make_unique<AudioEngine>(*env.timeline, env.engine);
    m_engine->attach(m_node);
    // One rate serves both the connection and m_instrument.sampleRate, so seconds turned into
    // samples match the audio the tap delivers. At 48000, samples(0.05) is 2400.
    const double rate = m_engine->outputFormat(0).sampleRate;
    const auto format = AudioFormat::standard(rate, 2);
    if (!format)
        throw MeasureError::mesure(7, QStringLiteral("pas de format stéréo possible à %1 Hz").arg(rate));
    if (auto error = m_engine->connectToMainMixer(m_node, *format)) throw MeasureError::fromAudio(*error);

    m_instrument.node = m_node;
    m_instrument.recorder = &m_recorder;
    m_instrument.sampleRate = rate;
    // The callback captures this and fills m_recorder, which m_instrument also points to, so this
    // object must stay in place until terminer removes the tap.
    m_engine->installTap(m_node, 0, 512, [this](const PcmBuffer& buffer, const AudioTime& when) {
        m_recorder.add(buffer, when);
    });
    m_node->auAudioUnit().setFullState(m_patch.classInfo);
    if (auto error = m_engine->start()) throw MeasureError::fromAudio(*error);
    VelmorMesure::wait(1.0);
    m_node->auAudioUnit().setFullState(m_patch.classInfo);
    m_instrument.schedule = m_node->auAudioUnit().scheduleMidiEventBlock();
    // HostedInstrument::send silently does nothing without a schedule, so without this check the
    // run would go on and measure silence.
    if (!m_instrument.schedule)
        throw MeasureError::mesure(4, QStringLiteral("le plugin n'accepte pas le MIDI"));
}

void MeasuringRun::automaticStart() {
    MeasureEnv& env = MeasureEnv::current();
    VelmorMesure::log(QStringLiteral("Chargement…"));
    const double started = env.timeline->now();
    const Articulation& first = m_patch.articulations.front();
    // Each round plays one candidate and listens. The limit is tested only between rounds of about
    // 1.5 s, which allows some 40 tries; with 11 candidates the list comes round more than three
    // times, giving an instrument that is still loading samples further chances on every note.
    for (std::size_t k = 0;; ++k) {
        if (env.timeline->now() - started >= 60)
            throw MeasureError::mesure(
                5, QStringLiteral("le lecteur ne joue pas après 1 min (échantillons absents, "
                                  "ou note de test hors tessiture ?)"));
        m_instrument.testNote = m_notes.candidates[k % m_notes.candidates.size()];
        m_recorder.reset();
        const std::int64_t t = m_instrument.renderTime() + m_instrument.samples(0.1);
        // The keyswitches of the first articulation, then the controllers and the test note once.
        for (const Sortie& s : first.sorties) {
            if (!s.isNoteOn()) continue;
            m_instrument.noteOn(t, int(s.mb1), 100);
            m_instrument.noteOff(t + 200, int(s.mb1));
        }
        m_instrument.controller(t, 1, 100);
        m_instrument.controller(t, 11, 127);
        // At 48000 Hz the keyswitch lasts 200 samples and the test note starts at 400, about 8 ms
        // after t, so the articulation is selected before the note begins.
        m_instrument.noteOn(t + 400, m_instrument.testNote, 100);
        m_instrument.noteOff(t + m_instrument.samples(0.6), m_instrument.testNote);
        // t lies 0.1 s ahead and the window read below is 1.2 s long, so 1.3 s must have been
        // rendered before it is complete; 1.5 s leaves a margin.
        VelmorMesure::wait(1.5);
        float peak = 0;
        for (float x : m_recorder.window(t, t + m_instrument.samples(1.2)))
            peak = std::max(peak, std::fabs(x));
        // 0.0005 is about -66 dBFS: anything quieter counts as silence. On leaving, testNote keeps
        // the note that sounded, and it goes on to the measurements in m_instrument.
        if (peak > 0.0005f) break;
    }
    VelmorMesure::log(QStringLiteral("Prêt après %1 s (note d'essai %2) ; marge de 5 s")
                          .arg(qint64(env.timeline->now() - started))
                          .arg(m_instrument.testNote));
    VelmorMesure::wait(5.0);
}

void MeasuringRun::prechauffer(const QString& argument) {
    const double seconds = secondesDePrechauffage(argument);
    VelmorMesure::log(QStringLiteral("Pré-chauffage : %1 articulations, puis %2 s")
                          .arg(m_patch.articulations.size())
                          .arg(qint64(seconds)));
    for (int pass = 0; pass < 2; ++pass) {
        for (const Articulation& a : m_patch.articulations) {
            const std::int64_t t = m_instrument.renderTime() + m_instrument.samples(0.05);
            // Program changes are left out here. The note follows at 0.15 s, after the keyswitch
            // release at 0.05 s, and ends at 0.9 s, inside the 1.5 s wait.
            m_instrument.sendOutputs(a, t, HostedInstrument::Kinds::NotesAndControllers);
            m_instrument.noteOn(t + m_instrument.samples(0.15), m_instrument.testNote, 50);
            m_instrument.noteOff(t + m_instrument.samples(0.9), m_instrument.testNote);
            VelmorMesure::wait(1.5);
        }
    }
    VelmorMesure::wait(seconds);
}

void MeasuringRun::interactiveStart() {
    // The instrument's window, where it has one and a display runs; the run goes on without it.
    if (!VelmorMesure::displayAvailable())
        VelmorMesure::log(QStringLiteral("Pas d'écran : la fenêtre du lecteur n'est pas montrée."));
    else
        m_window = WindowModule::openWindow(m_node, QStringLiteral("VelmorMesure — ") + m_patch.nom);

    // The reader thread is detached and may still sit in getline if this function is left early,
    // so flag and readLine are held by value, not by reference.
    auto flag = std::make_shared<Flag>();
    std::function<void()> readLine = MeasureEnv::current().readLine;
    std::thread([flag, readLine] {
        if (readLine) {
            readLine();
        } else {
            std::string line;
            std::getline(std::cin, line);
        }
        flag->set();
    }).detach();
    VelmorMesure::log(QString());
    VelmorMesure::log(
        QStringLiteral(">>> Quand SINE est prêt (et la sortie son réglée), clique dans cette fenêtre du "
                       "Terminal et appuie sur Entrée."));
    // Real time passes while the person decides: the window keeps being served meanwhile.
    while (!flag->on()) {
        // An open window needs its events served, so the wait is cut into 50 ms slices; without
        // one the thread can simply block.
        if (m_window) {
            flag->waitOnFor(50);
            QCoreApplication::processEvents();
        } else {
            flag->waitOn();
        }
    }
    VelmorMesure::wait(0.2);
    VelmorMesure::log(QStringLiteral("Départ dans 5 s…"));
    VelmorMesure::wait(5.0);
}

void MeasuringRun::findBlock() {
    MeasureEnv& env = MeasureEnv::current();
    std::vector<std::int64_t> times;
    const double started = env.timeline->now();
    while (env.timeline->now() - started < 3 && times.size() < 40) {
        if (const auto last = m_node->lastRenderTime(); last && last->sampleTimeValid) {
            // Polling every 2 ms is quicker than a typical block, 512 samples at 48000 Hz being
            // about 10.7 ms, so the same time is often read several times in a row; one copy is
            // kept.
            if (times.empty() || times.back() != last->sampleTime) times.push_back(last->sampleTime);
        }
        VelmorMesure::wait(0.002);
    }
    m_instrument.blockSize = renderBlockSize(times);
    // blockSize and origin together describe the grid of render times. With no valid reading both
    // are 0; with a single one the size is 0 because there is no step.
    m_instrument.origin = times.empty() ? 0 : times.back();
    VelmorMesure::log(QStringLiteral("Bloc audio : %1 échantillons (%2 relevés)")
                          .arg(m_instrument.blockSize)
                          .arg(times.size()));
}

void MeasuringRun::mesurer() {
    const Arguments args = VelmorMesure::arguments();
    const auto seulement = args.value(QStringLiteral("--seulement="));
    const bool transitions = !args.has(QStringLiteral("--niveau-seulement"));
    // Keyswitch and CC1 pairs whose transitions are done, shared across articulations: two legato
    // articulations with the same first keyswitch are measured for transitions only once per CC1
    // value.
    QSet<QString> faites;
    for (const Articulation& a : m_patch.articulations) {
        if (seulement && !a.nom.toLower().contains(seulement->toLower())) continue;
        QJsonObject mesure;
        mesure[QStringLiteral("articulation")] = a.nom;
        // Two passes, at CC1 64 and 110; the value becomes part of the JSON keys, as in "cc64" and
        // "niveau110", so both fit in one object.
        for (const int v : {64, 110}) {
            const std::int64_t t = m_instrument.renderTime() + m_instrument.samples(0.05);
            // The outputs go first and the controllers after them at the same time, so a CC1 or
            // CC11 among the outputs is followed by the values this pass needs.
            m_instrument.sendOutputs(a, t);
            m_instrument.controller(t, 1, v);
            m_instrument.controller(t, 11, 127);
            if (v == 64)
                VelmorMesure::log(QStringLiteral("  → ") + a.nom + QStringLiteral(" : ") + outputsText(a));
            VelmorMesure::wait(m_fast ? 0.3 : 0.5);

            const Onset onset = measureNote(v, m_instrument, m_fast);
            mesure[QStringLiteral("cc%1").arg(v)] = millisecondes(onset.ms);
            if (onset.niveaux) {
                QJsonObject niveau;
                niveau[QStringLiteral("rms")] = onset.niveaux->rms;
                niveau[QStringLiteral("rms400")] = onset.niveaux->rms400;
                niveau[QStringLiteral("crete")] = onset.niveaux->crete;
                mesure[QStringLiteral("niveau%1").arg(v)] = niveau;
            }

            std::vector<std::pair<QString, Transition>> measured;
            if (transitions && a.nom.toLower().contains(QStringLiteral("legato"))) {
                // -1 stands for an articulation without a keyswitch, so all such legato
                // articulations share one pair, for example "-1-64". Only the first Note On counts
                // as the keyswitch.
                int keyswitch = -1;
                for (const Sortie& s : a.sorties) {
                    if (s.isNoteOn()) {
                        keyswitch = int(s.mb1);
                        break;
                    }
                }
                const QString pair = QStringLiteral("%1-%2").arg(keyswitch).arg(v);
                if (!faites.contains(pair)) {
                    faites.insert(pair);
                    for (const VitesseLegato& speed : vitessesLegato(m_fast)) {
                        VelmorMesure::wait(0.4);
                        const Transition t2 = measureTransition(v, speed.hold, m_instrument);
                        QJsonObject entry;
                        entry[QStringLiteral("debut")] = millisecondes(t2.debut);
                        entry[QStringLiteral("arrivee")] = millisecondes(t2.arrivee);
                        mesure[QStringLiteral("transition_%1_%2").arg(speed.nom).arg(v)] = entry;
                        measured.emplace_back(speed.nom, t2);
                    }
                }
            }
            VelmorMesure::log(passLine(a.nom, v, onset, measured));
            VelmorMesure::wait(m_fast ? 0.3 : 0.6);
        }
        m_measurements.append(mesure);
    }
}

void MeasuringRun::terminer() {
    // The engine stops before the tap and node are taken away, so no render is under way while the
    // graph is dismantled. Only here do the collected measurements reach a file; a run that throws
    // earlier writes none.
    m_engine->stop();
    m_engine->removeTap(m_node, 0);
    m_engine->detach(m_node);
    ResultFile result;
    result.patch = m_patch.nom;
    result.chemin = m_patchPath;
    result.note = m_instrument.testNote;
    result.mesures = m_measurements;
    result.wallTime = MeasureEnv::current().timeline->wallTime();
    VelmorMesure::log(QStringLiteral("Résultats : ") + result.write(m_outputFolder));
}

} // namespace vl
