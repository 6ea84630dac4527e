#pragma once

#include "DelaiArticulation.h"
#include "DelayTable.h"
#include "TakeSplitting.h"

#include "core/Installed.h"
#include "core/WiredHooks.h"
#include "logic/ArticulationSet.h"
#include "logic/PluginOpener.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace vl {

class ArticulationListening;
class ArticulationSetSource;
class AutoReread;
class EndOfTake;
class InspectorWatcher;
class RegionRenamer;
class RegionWriter;

// The articulation delay engine: the delay tables and their loading state, matching a track to its
// table, the engine's two switches and its status line. One per run (`current()`), owned by the
// composition root, which installs it; main thread.
class Delais final : public QObject, public PlayingWatch {
    Q_OBJECT
public:
    // Reads the two switches from the user defaults; reads no table and does not touch Logic.
    explicit Delais(QObject* parent = nullptr);
    ~Delais() override;

    // The engine installed by its owner with `ScopedDelais`.
    static Delais& current() { return Installed<Delais>::get(); }

    // ---- Published state ----
    // The shared delay table, names as the file gives them.
    const DelayTable& index() const { return m_index; }
    // The Delays panel's status line.
    QString message() const { return m_message; }
    void setMessage(const QString& message);
    // A message that speaks of `track` (a take's outcome, a write into its region).
    void setMessage(const QString& message, const QString& track);
    // The Delays panel leaves `track`: the status line empties, except a message that speaks of
    // that track, which stays once, named after it: a take's outcome may come after the composer
    // moved on, before the panel followed.
    void leaveTrack(const QString& track);
    // Logic's inspector showed the selected region's parameters at the last read.
    bool regionVisible() const { return m_regionVisible; }
    void setRegionVisible(bool visible);
    // "Region review" ("delaisAutoMode", off when absent): stored, shown and toggled only.
    bool autoMode() const { return m_autoMode; }
    void setAutoMode(bool on);
    // The track the Delays panel shows.
    QString currentTrack() const { return m_currentTrack; }
    void setCurrentTrack(const QString& track);
    // "Magic Button" ("delaisAutoRecord", on when absent or not a Boolean): write the delay after
    // each take.
    bool autoRecord() const { return m_autoRecord; }
    void setAutoRecord(bool on);

    // ---- Collaborators ----
    // The selected track's articulation set; null means no set.
    void setArticulationSource(const ArticulationSetSource* source) { m_source = source; }
    const ArticulationSetSource* articulationSource() const { return m_source; }
    // The articulation listener the watcher reports to and reads the takes of; also the set's
    // source. Null: no listener.
    void setListener(ArticulationListening* listener);
    ArticulationListening* listener() const { return m_listener; }

    // Take splitting, set by the composition root; none: a mixed take is declined.
    void setTakeSplitting(TakeSplitting* splitting) { m_takeSplitting = splitting; }
    TakeSplitting* takeSplitting() const { return m_takeSplitting; }

    // Calls into parts of the program built over the engine, set by the composition root.
    struct Hooks {
        // The floating articulation window hides when it covers a screen point
        // (`ArticulationsFenetre.cacherSiSous`); unset: nothing is hidden.
        std::function<bool(QPointF)> cacherSiSous;

        static constexpr auto wiredHooks() { return std::tuple{hook("cacherSiSous", &Hooks::cacherSiSous)}; }
    };
    void setHooks(Hooks hooks);
    const Hooks& hooks() const { return m_hooks; }

    // ---- Watching Logic ----
    InspectorWatcher& watcher() { return *m_watcher; }
    // Asks the watcher for a read (gated and paced).
    void poll();
    void pisteChangee();
    void activiteMIDI() override;
    // Set just before the automatic Piano Roll re-read after a take starts.
    bool reReadApresPrise() const { return m_reReadApresPrise; }
    void setReReadApresPrise(bool on) { m_reReadApresPrise = on; }

    // ---- The Piano Roll re-read ----
    // Reads the articulation of the notes Logic's Piano Roll shows and writes its delay and name
    // into the region (`Delais.auto`; the Re-read buttons leave both flags false). One re-read at a
    // time: a call while one runs is dropped.
    void auto_(const QString& track, bool automatic = false, bool pianoRollEssaye = false);
    // The articulation a re-read found, turned into a written delay.
    void finishAuto(const QString& name, const QString& track, const QStringList& lines);
    bool relectureEnCours() const;

    // ---- Writing into Logic's region ----
    // Writes `ms` into the selected region's Delay and names it `track` · `label`.
    void apply(qint64 ms, const QString& label, const QString& track, int essai = 0);
    // The end-of-take write.
    void appliquerPrise(const QStringList& articulations, const QString& track, int essai = 0);
    void appliquerArticulation(const QString& art, const QString& track);
    void renameRegion(const QString& name, ax::Pid pid, QStringList& lines);
    bool ecritureEnCours() const;
    bool renommageEnCours() const;
    QString setName() const;
    // The bundled tables ("delais-patches.json", "delais-alias.json"); empty for none.
    void setResources(const QString& table, const QString& alias);

    // ---- Tables ----
    // The matching key of a name.
    static QString key(const QString& name);
    // Candidate files of the shared table: "VelmorTarnly/delais.json" under Application Support,
    // then the developer data folder's "delais-patches.json".
    static QStringList sources();
    // Brings `index` up to date with the newest existing source, else the bundled table.
    void reloadIfNeeded();
    // Brings the personal table up to date with "mes-delais.json"; without force at most every 3 s
    // and only when the file's date changed.
    void rechargerPerso(bool force = false);
    // Reads the alias file once per run.
    void chargerAlias();
    // The alias file's two tables ("sets", "sansVersion"), set names replaced by their keys. A file
    // that is no JSON object gives none; a member that is not an object of texts only counts as empty.
    struct AliasTables {
        QHash<QString, QString> sets;
        QHash<QString, QString> withoutVersion;
    };
    static AliasTables decoderAlias(const QByteArray& bytes);

    QString loadedPath() const { return m_loadedPath; }
    std::optional<QDateTime> loadedDate() const { return m_loadedDate; }
    // The personal table, each name replaced by its key.
    const QHash<QString, QList<DelaiGroupe>>& perso() const { return m_perso; }
    const QHash<QString, QString>& alias() const { return m_alias; }
    const QHash<QString, QString>& aliasVersion() const { return m_aliasVersion; }
    bool aliasCharge() const { return m_aliasCharge; }
    // Table files read since creation (every read, whatever its outcome).
    int tableReads() const { return m_tableReads; }

    // ---- Matching ----
    // The track's groups: personal table, shared table by name and by key, the alias of its set.
    // Without `jeu` the set of the articulation source is used.
    QList<DelaiGroupe> groupes(const QString& track, const std::optional<QString>& jeu = std::nullopt);
    // The shared table's name that the alias file gives for an articulation set.
    std::optional<QString> patchPourJeu(const QString& jeu);

    // The row for an articulation: the exact row, else a substitute of its family.
    static std::optional<DelaiArticulation> ligne(const QString& articulation,
                                                  const QList<DelaiGroupe>& groupes);
    // The row by letters, by first word with its synonyms, then by a five-letter prefix.
    static std::optional<DelaiArticulation> ligneExacte(const QString& articulation,
                                                        const QList<DelaiGroupe>& groupes);
    // A row of the name's family (short, then long): the row's own name and the row.
    static std::optional<std::pair<QString, DelaiArticulation>> approchee(const QString& articulation,
                                                                          const QList<DelaiGroupe>& groupes);
    // The letters of the folded text, nothing else.
    static QString letterKey(const QString& text);
    // "Effects", "Shorts" or "Longs".
    static QString famille(const QString& articulation);
    // The tooltip of a delay row that would write `ms` (English, not looked up).
    static QString aide(const DelaiArticulation& row, qint64 ms);
    // The set's names, longest first; equal lengths keep their order.
    static QStringList longestFirst(const QStringList& names);

    // ---- Status ----
    // Instrument names of the shared and the personal table, sorted, each once.
    QStringList nomsMesures() const;
    // The groups stored under exactly `name`: the shared table's, else the personal table's.
    QList<DelaiGroupe> groupesDuNom(const QString& name) const;
    // Observers recompute what they show from the engine.
    void annoncerChangement() { emit changed(); }

    // Delay applications concluded since launch (`DelayTrace::take`).
    static std::atomic<int> finApplications;

    // ---- Piano Roll readers ----
    // The parts of a window where the articulation field can be, one node list each.
    QList<QList<PluginOpener::Node>> zonesArticulation(const ax::Element& window) const;
    // The articulation the Piano Roll's field shows, with its report line added to `lines`.
    std::optional<QString> lireArticulation(const QList<ax::Element>& windows, QStringList& lines) const;
    // The pop-up that shows and sets that articulation.
    ax::Element champArticulation(const QList<ax::Element>& windows) const;
    // Clicks a note of the Piano Roll when Logic's window is topmost there; true when it clicked.
    static bool cliquerNote(const PluginOpener::Node& note);

signals:
    void indexChanged();
    void messageChanged();
    void regionVisibleChanged();
    void autoModeChanged();
    void currentTrackChanged();
    void autoRecordChanged();
    // After any change of the engine's state that views show, the ignored articulations included.
    void changed();

private:
    template <typename T> void assign(T& field, const T& value, void (Delais::*signal)());
    void setIndex(DelayTable table, const QString& path, std::optional<QDateTime> date);

    static constexpr double distantPast = -std::numeric_limits<double>::infinity();

    // Published.
    DelayTable m_index;
    QString m_message;
    QString m_messageTrack;
    bool m_regionVisible = false;
    bool m_autoMode = false;
    QString m_currentTrack;
    bool m_autoRecord = true;

    // Table loading state.
    QString m_loadedPath;
    std::optional<QDateTime> m_loadedDate;
    QHash<QString, QString> m_alias;
    QHash<QString, QString> m_aliasVersion;
    bool m_aliasCharge = false;
    QHash<QString, QList<DelaiGroupe>> m_perso;
    std::optional<QDateTime> m_persoDate;
    double m_persoVu = distantPast;
    int m_tableReads = 0;

    QString m_resourceTable = QStringLiteral(":/delais/delais-patches.json");
    QString m_resourceAlias = QStringLiteral(":/delais/delais-alias.json");
    const ArticulationSetSource* m_source = nullptr;
    ArticulationListening* m_listener = nullptr;
    Hooks m_hooks;
    TakeSplitting* m_takeSplitting = nullptr;
    bool m_reReadApresPrise = false;
    // Holds the region writer and renamer.
    std::unique_ptr<EndOfTake> m_endOfTake;
    std::unique_ptr<InspectorWatcher> m_watcher;
    std::unique_ptr<AutoReread> m_reread;
};

using ScopedDelais = Installed<Delais>::Scope;

} // namespace vl
