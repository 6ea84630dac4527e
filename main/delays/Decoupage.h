#pragma once

#include "DecoupageRules.h"
#include "TakeSplitting.h"
#include "logic/ArticulationSet.h"

#include "ax/Element.h"
#include "core/Task.h"
#include "desktop/Alerts.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vl {

class Delais;

// Take splitting: follows Logic's playhead during each take, turns a take's articulation changes
// into parts with their cut positions, decides from the stored choice ("decoupageMixte") or the
// user whether to split, and splits the region in Logic through its menus and its Go to Position
// window, each part then getting its delay and name from the delay engine. One per run,
// owned by the composition root; main thread. The control-bar reads of the sampler
// run off the main thread, in a task that ends with the take.
class Decoupage final : public TakeSplitting, public TakeFollowing {
public:
    using Partie = DecoupageRules::Partie;

    // Seconds between two reads of the control bar's bar and beat while Logic records.
    static constexpr double samplingPeriod = 0.04;
    // The user default that keeps the answer to the mixed-take question ("oui", "non"; absent: ask).
    static inline const QString choiceKey = QStringLiteral("decoupageMixte");

    // The articulation changes and note times of the take just ended (clock seconds).
    struct Prise {
        std::vector<DecoupageRules::Changement> changements;
        std::vector<double> notes;
    };
    // Logic's control bar: the bar and beat fields, the tempo and the beats per bar.
    struct Barre {
        ax::Element mesure;
        ax::Element temps;
        double bpm = 120;
        int num = 4;
    };
    struct EnAttente {
        std::vector<Partie> parties;
        QString track;
    };
    explicit Decoupage(Delais& engine);
    ~Decoupage();
    Decoupage(const Decoupage&) = delete;
    Decoupage& operator=(const Decoupage&) = delete;

    // ---- Following a take ----
    // Starts (true) or ends (false) the following of a take; Logic's Record state changed.
    void suivre(bool recording) override;
    // The position text of a moment of the take; none before the first sample.
    std::optional<QString> position(double moment) const;
    const std::optional<DecoupageRules::Repere>& repere() const { return m_repere; }
    double bpm() const { return m_bpm; }
    int temps() const { return m_temps; }
    bool echantillonne() const { return m_echantillonne; }

    // ---- Splitting ----
    // A take with several articulations ended on `track`: true when splitting took it in hand (a
    // split started, or the user chose Later).
    bool proposer(const QStringList& articulations, const QString& track) override;
    // "Split the last take…": asks, then splits the waiting take.
    void decouperDernierePrise();
    const std::optional<EnAttente>& enAttente() const { return m_enAttente; }
    // A split is running.
    bool enCours() const { return m_enCours; }

    // The proposal's alert for the parts' names, and the one of "Split the last take…".
    static Alert alerteProposition(const QStringList& noms);
    static Alert lastTakeAlert(const QStringList& noms, const QString& track);

    // ---- Logic's windows and control bar ----
    static std::optional<Barre> lireBarre(ax::Pid pid);
    static QStringList dialogues();
    static QList<ax::Element> fenetresPositionAX();
    static bool fenetrePosition();
    // Cancels every Go to Position window (Cancel, else Escape); blocks 0.3 s. True when none is left.
    static bool fermerPosition();
    // Brings the Go to Position window in front with the keyboard focus; blocks up to 0.9 s.
    static bool premierPlan();
    static std::optional<std::pair<int, int>> teteDeLecture();
    static bool dialogueScission();

private:
    Task<void> followTake(ax::Pid pid);
    void echantillon(int mesure, int temps, double date);
    void commencer(std::vector<Partie> parties, const QString& track);
    Task<void> decouper(std::vector<Partie> parties, QString track);
    // The steps of `decouper`: no Logic window in the way before the first cut (false, the split
    // stopped, otherwise); one cut at `coupe` (the playhead moved there, then Split), which gives
    // why it stopped, if it did; the parts' articulations applied, last first (false when stopped).
    bool readyToCut();
    Task<std::optional<QString>> cutAt(QString coupe, QString recordingReason);
    Task<bool> applyParts(std::vector<Partie> parties, QString track, int cuts, QString recordingReason);
    Task<bool> menu(const QList<QStringList>& paths);
    Task<void> attendreApplication(int depuis);
    Task<bool> amenerLogic();
    void arreter(const QString& reason);
    // Why the split stops when Logic no longer shows the take's `track` selected; nothing while it does.
    static std::optional<QString> otherTrackShown(const QString& track);

    Delais& m_engine;

    std::optional<std::pair<ax::Element, ax::Element>> m_curseurs;
    std::optional<DecoupageRules::Repere> m_repere;
    std::optional<std::pair<int, int>> m_dernierLu;
    // When the last sample was read, and whether `m_repere` was seen within a few sampling periods
    // of the change it marks.
    double m_lastSampleDate = 0;
    bool m_repereExact = false;
    double m_bpm = 120;
    int m_temps = 4;
    std::optional<EnAttente> m_enAttente;
    bool m_enCours = false;
    bool m_echantillonne = false;
    // Last: their tasks end before the members they use. The following of the take in progress,
    // and the split.
    TaskScope m_suivi;
    TaskScope m_tasks;
};

} // namespace vl
