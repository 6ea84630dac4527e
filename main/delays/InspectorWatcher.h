#pragma once

#include "InspectorReaders.h"

#include "ax/Element.h"
#include "core/Task.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <memory>

namespace vl {

class Delais;

// The delay engine's watcher of Logic: gated, paced reads of the main window's inspector (of the
// control bar alone while Logic records) off the main thread, handed back to the main thread,
// where they tell the listener the track's articulation set, say whether the selected region's
// parameters are visible, unfold the inspector's sections for a track with a set (and fold them
// back for one without), and follow Logic's Record button to the end of each take.
// Main thread, except the read itself, which runs off the main thread in a task the watcher owns.
class InspectorWatcher final {
public:
    explicit InspectorWatcher(Delais& engine);
    InspectorWatcher(const InspectorWatcher&) = delete;
    InspectorWatcher& operator=(const InspectorWatcher&) = delete;

    // Asks for a read, measured for the smoothness report.
    void poll();
    // The gated read.
    void pollRaw();
    // The Delays panel changed its track: fast mode for 4 s and a read at once.
    void pisteChangee();
    // An outside note-on: fast mode for 10 s and a read soon; at most once a second.
    void activiteMIDI();
    bool modeRapide() const;

    bool polling() const { return m_polling; }
    double prochaineLecture() const { return m_prochaineLecture; }
    // The track of the take under way, read as it started; empty between takes or when Logic
    // showed no single selected track then.
    QString takeTrack() const { return m_takeTrack; }
    // For each track, the articulations of its last take.
    const QHash<QString, QStringList>& dernierePrise() const { return m_dernierePrise; }
    void noterPrise(const QString& track, const QStringList& articulations) {
        m_dernierePrise.insert(track, articulations);
    }
    // The track whose set (or lack of one) was last settled.
    QString jeuLuPour() const { return m_pisteJeuLue; }
    int lecturesInspecteur() const { return m_lecturesInspecteur; }
    int envoisSansEffet() const { return m_envoisSansEffet; }

    // The next read time after a read of `ms` milliseconds, from `now`.
    static double nextReadTime(double now, int ms, bool rapide);
    // The Record state the nodes show: nothing without a Record button.
    static std::optional<bool> recordStateOf(const QList<InspectorReaders::Node>& nodes);

private:
    struct Read;

    Task<void> readInspector(ax::Pid pid, bool recording);
    Task<void> pollAfter(double seconds);
    Task<void> applyTakeAfter(double seconds, QStringList articulations, QString track);
    void complete(const Read& read);
    void majEnregistrement(const QList<InspectorReaders::Node>& nodes);
    void recordingSeen(bool state);
    void applyPoll(const QList<InspectorReaders::Node>& mainNodes,
                   const QList<InspectorReaders::Node>& nodes);
    void lireEtatPiste(const QList<InspectorReaders::Node>& mainNodes);
    void deplierRegion(const QList<InspectorReaders::Node>& mainNodes);
    void replierSiSansJeu(const QList<InspectorReaders::Node>& mainNodes);
    void deplierRegion13(const ax::Element& bouton, const QString& nom);
    void openMore13(const QList<InspectorReaders::Node>& mainNodes);
    bool paceAllows() const;
    void note(const QString& text);
    void releveInspecteur(const QList<InspectorReaders::Node>& mainNodes, int ms);

    static constexpr double distantPast = -std::numeric_limits<double>::infinity();

    Delais& m_engine;
    bool m_polling = false;
    double m_prochaineLecture = distantPast;
    double m_rapideJusqua = distantPast;
    double m_derniereActiviteMIDI = distantPast;
    bool m_wasRecording = false;
    bool m_recordNoted = false;
    QString m_takeTrack;
    // Reads in a row without a Record button while recording.
    int m_missedButtonReads = 0;
    QHash<QString, QStringList> m_dernierePrise;

    QString m_pisteJeuLue;
    int m_lecturesInspecteur = 0;
    int m_lecturesSansJeu = 0;
    QString m_lastHeader;
    QList<int> m_tempsLecture;
    double m_dernierReleve = distantPast;
    bool m_barreRelevee = false;

    QList<ax::Element> m_depliesParTarnly;
    double m_lastUnfold = distantPast;
    int m_envoisSansEffet = 0;
    QString m_nomDeplie13;
    QString m_plusDeplie13;
    bool m_pisteRepliee = false;

    // Last: its tasks end before the members they use.
    TaskScope m_tasks;
};

} // namespace vl
