/*
 * Reads Logic's inspector at a measured pace and turns what it finds into state for the delay
 * engine: whether a region's Delay field shows, which articulation set the track has, whether
 * Logic is recording. A poll passes the checks of pollRaw, readInspector walks the windows off the
 * main thread, and complete hands the nodes to majEnregistrement during a take or to applyPoll
 * otherwise. m_polling admits one read at a time and m_prochaineLecture spaces them. applyPoll may
 * also press disclosure controls to bring folded sections into view; those opened for the region
 * are remembered, so that they can be folded again on a track without a set.
 */
#include "InspectorWatcher.h"

#include "Delais.h"
#include "DelayTrace.h"
#include "logic/RecordState.h"

#include "ax/Attributes.h"
#include "core/Bundle.h"
#include "core/BundleInfo.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "core/OffMain.h"
#include "core/Trace.h"
#include "logic/ArticulationSet.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "logic/Perf.h"
#include "logic/Utilisateur.h"
#include "texts/DateText.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace vl {

using InspectorReaders::Node;

namespace {

// Compared whole with a folded, trimmed description, hence no capitals or accents here:
// "Grabación" matches "grabacion", while a longer text that merely contains "record" does not
// match.
const QStringList kRecordWords{QStringLiteral("enregistrer"), QStringLiteral("record"),
                               QStringLiteral("enregistrement"), QStringLiteral("grabar"),
                               QStringLiteral("grabacion")};
// Whole names that mean "no set". The match is exact after folding, so a set called "Non legato"
// is still a real set although "non" is in the list.
const QStringList kNoSet{QStringLiteral("aucun"),   QStringLiteral("aucune"), QStringLiteral("non"),
                         QStringLiteral("none"),    QStringLiteral("no"),     QStringLiteral("ninguno"),
                         QStringLiteral("ninguna"), QStringLiteral("ningun"), QStringLiteral("sin"),
                         QStringLiteral("-"),       QStringLiteral("—")};
// Searched as substrings in the folded text around a Delay label; a single hit means the field
// belongs to default settings and not to a region.
const QStringList kDefaultWords{QStringLiteral("thru"), QStringLiteral("par defaut"),
                                QStringLiteral("default"), QStringLiteral("aucune region"),
                                QStringLiteral("no region")};
// Substrings that make the survey list an element; "inspect" covers both "inspecteur" and
// "inspector".
const QStringList kUsefulWords{QStringLiteral("articulation"),
                               QStringLiteral("delai"),
                               QStringLiteral("delay"),
                               QStringLiteral("region"),
                               QStringLiteral("reglages par defaut"),
                               QStringLiteral("piste"),
                               QStringLiteral("muet"),
                               QStringLiteral("boucle"),
                               QStringLiteral("inspect")};

// The surveys depend on this folder being there: without it note and releveInspecteur stop before
// they build any text.
bool developerFolder() {
    return QFileInfo(Folders::current().developer()).isDir();
}

// Stricter than the survey's own test: only a text field whose value is the label counts, not a
// title or a description.
bool isLabelNode(const Node& n) {
    return n.role == ax::role::kTextField && InspectorReaders::isDelayLabel(n.value);
}

bool press(const ax::Element& element) {
    return element.performAction(ax::action::kPress) == ax::Error::success;
}

QString boolText(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Result of one read, carried from the worker to complete. With noWindow the node lists stay
// empty; with recording only mainNodes is filled and ms stays 0. In a full read, nodes equals
// mainNodes unless a detached inspector supplied the Delay label.
struct InspectorWatcher::Read {
    bool noWindow = false;
    bool recording = false;
    QList<Node> mainNodes;
    QList<Node> nodes;
    int ms = 0;
};

InspectorWatcher::InspectorWatcher(Delais& engine) : m_engine(engine) {}

bool InspectorWatcher::modeRapide() const {
    return Clock::current().now() < m_rapideJusqua;
}

double InspectorWatcher::nextReadTime(double now, int ms, bool rapide) {
    if (ms > 1000) return now + (rapide ? 2.0 : 30.0);
    return now + (rapide ? std::max(2.0 * ms / 1000.0, 0.5) : std::max(5.0 * ms / 1000.0, 1.5));
}

void InspectorWatcher::poll() {
    Perf::measure(QStringLiteral("délais : lecture de l'inspecteur (Logic)"), [this] { pollRaw(); });
}

// Opens a fast period of 4 s and makes the next read due at once. The other checks in pollRaw
// still apply, so the immediate poll may read nothing.
void InspectorWatcher::pisteChangee() {
    m_rapideJusqua = Clock::current().now() + 4.0;
    m_prochaineLecture = distantPast;
    poll();
}

void InspectorWatcher::activiteMIDI() {
    const double now = Clock::current().now();
    // Notes can arrive in bursts: calls within a second of the last one accepted are dropped
    // before they touch the pace.
    if (now - m_derniereActiviteMIDI <= 1.0) return;
    m_derniereActiviteMIDI = now;
    // The maximum keeps a fast period that already ends later than 10 s from now.
    m_rapideJusqua = std::max(m_rapideJusqua, now + 10.0);
    // A read due within 2 s keeps its time; one further off, such as the 30 s pause after a slow
    // read, is brought forward to now.
    if (m_prochaineLecture > now + 2.0) m_prochaineLecture = now;
    poll();
}

// Each check that turns a poll away leaves m_prochaineLecture untouched, so a later call can read
// as soon as the obstacle is gone.
void InspectorWatcher::pollRaw() {
    if (m_polling) return;
    const double now = Clock::current().now();
    if (now < m_prochaineLecture) return;
    if (Utilisateur::actif(modeRapide() ? 0.3 : 1.0)) return;
    const std::optional<RunningApplication> logic = LogicAX::app();
    if (!logic) {
        // Logic gone: nothing records any more.
        if (RecordState::current().recording()) recordingSeen(false);
        return;
    }
    const auto front = Workspace::current().frontmostApplication();
    const QString frontID = front ? front->bundleIdentifier() : QString();
    // Logic is read while it is active, or while this application is in front of it; with a third
    // application in front nothing is asked.
    if (!logic->isActive() && frontID != Bundle::identifier()) return;

    // Set before the task starts and cleared by complete; in between, pollRaw returns at its first
    // line. The recording flag is taken here and passed along, so the worker uses the state as it
    // was when the read was decided.
    m_polling = true;
    m_tasks.start(readInspector(logic->processIdentifier(), RecordState::current().recording()));
}

// The read runs off the main thread; the watcher's scope drops its result when the watcher goes.
Task<void> InspectorWatcher::readInspector(ax::Pid pid, bool recording) {
    // Temporaries inside a co_await expression are not safe with GCC 12: the work is named first.
    std::function<Read()> work = [pid, recording] {
        // The work captures only the pid and the flag, not the watcher, so nothing it does on the
        // other thread touches members.
        Read read;
        const ax::Element app = ax::Element::application(pid);
        // Limits the wait for Logic's answer to 0.4 s, so that an unresponsive Logic does not hold
        // the read for long.
        app.setMessagingTimeout(0.4f);
        const ax::Element window = LogicAX::el(LogicAX::attr(app, ax::attr::kMainWindow));
        if (!window) {
            read.noWindow = true;
            return read;
        }
        // During a take only the Record button matters, so the inspector and track zones are
        // skipped on top of the usual ones and Logic has less to answer.
        if (recording) {
            read.recording = true;
            QStringList skip = LogicAX::zonesIgnorees();
            skip << QStringLiteral("inspecteur") << QStringLiteral("inspector") << QStringLiteral("pistes")
                 << QStringLiteral("tracks") << QStringLiteral("pistas");
            read.mainNodes = PluginOpener::walk(window, 700, 4, skip, 1.5, PluginOpener::Reads::value);
            return read;
        }
        // The time covers the main window's read alone, without the search for a detached
        // inspector below; it sets the next pause and feeds the survey.
        const double start = Clock::current().now();
        read.mainNodes = InspectorReaders::lectureInspecteur(window);
        read.ms = int((Clock::current().now() - start) * 1000.0);
        // The Delay field is looked for in nodes, which a detached inspector may replace, while
        // the track's set, the Record button and the disclosure controls are still taken from
        // mainNodes.
        read.nodes = read.mainNodes;
        if (std::none_of(read.mainNodes.cbegin(), read.mainNodes.cend(), isLabelNode))
            if (auto floating = InspectorReaders::fenetreFlottante(app, window))
                read.nodes = floating->second;
        return read;
    };
    complete(co_await offMain<Read>(std::move(work)));
}

// Goes through poll again with all its checks, so a wake-up that comes at a bad moment simply does
// nothing.
Task<void> InspectorWatcher::pollAfter(double seconds) {
    co_await sleep(seconds);
    poll();
}

// The list and the track are taken by value: the caller clears m_takeTrack right after starting
// this, and the copies must outlive the wait.
Task<void> InspectorWatcher::applyTakeAfter(double seconds, QStringList articulations, QString track) {
    co_await sleep(seconds);
    m_engine.appliquerPrise(articulations, track, 0);
}

// Frees m_polling first, since every path below may return. Without a main window no next time is
// set, so the next poll may try again immediately.
void InspectorWatcher::complete(const Read& read) {
    m_polling = false;
    if (read.noWindow) {
        m_engine.setRegionVisible(false);
        return;
    }
    const double now = Clock::current().now();
    if (read.recording) {
        m_prochaineLecture = now + 2.0;
        majEnregistrement(read.mainNodes);
        return;
    }
    m_prochaineLecture = nextReadTime(now, read.ms, modeRapide());
    // In the fast period each full read plans the next poll itself, so reads follow one another
    // without outside calls. The chain ends when the period is over or when a planned poll is
    // turned away. The 0.05 s floor avoids a wait of zero.
    if (now < m_rapideJusqua) m_tasks.start(pollAfter(std::max(m_prochaineLecture - now, 0.05)));
    releveInspecteur(read.mainNodes, read.ms);
    applyPoll(read.mainNodes, read.nodes);
}

// The first button or checkbox whose description is a record word decides. Nothing means that no
// such button was read, which majEnregistrement must tell apart from a button that is off.
std::optional<bool> InspectorWatcher::recordStateOf(const QList<Node>& nodes) {
    for (const Node& n : nodes) {
        if (n.role != ax::role::kCheckBox && n.role != ax::role::kButton) continue;
        if (!kRecordWords.contains(InspectorReaders::folded(n.desc).trimmed())) continue;
        const QString v = LogicAX::fold(n.value);
        return n.value == QStringLiteral("1") || v.startsWith(u"activ") || v == QStringLiteral("on");
    }
    return std::nullopt;
}

void InspectorWatcher::majEnregistrement(const QList<Node>& nodes) {
    // The buttons found are traced once per watcher, on the first read that gets here, even when
    // the list is empty.
    if (!m_recordNoted) {
        m_recordNoted = true;
        QStringList buttons;
        for (const Node& n : nodes)
            if ((n.role == ax::role::kCheckBox || n.role == ax::role::kButton) &&
                kRecordWords.contains(InspectorReaders::folded(n.desc).trimmed()))
                buttons.append(n.role + QStringLiteral(" desc=") + n.desc + QStringLiteral(" valeur=") +
                               n.value);
        writeTrace(lcDelayTrace(),
                   QStringLiteral("bouton(s) Enregistrer : ") + buttons.join(QStringLiteral(" ; ")));
    }
    const std::optional<bool> state = recordStateOf(nodes);
    if (!state) {
        // While recording a short read may miss the button (a slow Logic): recording ends only
        // after three such reads in a row.
        if (RecordState::current().recording() && ++m_missedButtonReads < 3) return;
        // The third miss clears RecordState but does not go through recordingSeen, so
        // m_wasRecording and m_takeTrack survive. The next read that finds the button settles the
        // matter: off closes the take as usual, on carries on with the same one.
        m_missedButtonReads = 0;
        RecordState::current().set(false);
        return;
    }
    m_missedButtonReads = 0;
    recordingSeen(*state);
}

// Acts on changes of state by comparing with m_wasRecording, which must therefore be updated last.
// Off to on fixes the take's track; on to off, with automatic recording enabled, gathers the
// take's articulations and has them applied.
void InspectorWatcher::recordingSeen(bool state) {
    if (state && !m_wasRecording) {
        // The take is the track's Logic shows selected as it starts, whatever the Delays panel shows
        // and wherever the selection goes after: read now, carried to the take's end. The listener
        // learns it before the take's articulation is settled.
        m_takeTrack = PatchTrackMaker::shownTrackName().value_or(QString());
        writeTrace(lcDelayTrace(),
                   QStringLiteral("début de prise : piste « ") + m_takeTrack + QStringLiteral(" »"));
        if (ArticulationListening* listener = m_engine.listener(); listener && !m_takeTrack.isEmpty())
            listener->changerPiste(m_takeTrack);
    }
    RecordState::current().set(state);
    if (ArticulationListening* listener = m_engine.listener()) listener->recordingRead(state);
    if (m_wasRecording && !state && m_engine.autoRecord()) {
        ArticulationListening* listener = m_engine.listener();
        QStringList list = listener ? listener->duringTake() : QStringList();
        // A take during which no articulation was noted falls back on the listener's current one,
        // if there is one; otherwise the list stays empty.
        if (list.isEmpty() && listener && !listener->current().isEmpty()) list = {listener->current()};
        const QString track = m_takeTrack;
        if (!track.isEmpty() && !list.isEmpty()) {
            Defaults& defaults = Defaults::current();
            // One map holds the last articulation for each track name, so it is read, changed and
            // stored whole; storing a new map would lose the other tracks.
            QVariantMap last = defaults.value(QStringLiteral("derniereArticulation")).toMap();
            last.insert(track, list.last());
            defaults.setValue(QStringLiteral("derniereArticulation"), last);
        }
        if (!track.isEmpty()) noterPrise(track, list);
        // Applied 0.8 s later and not in this call. It is started even when the track or the list
        // is empty.
        m_tasks.start(applyTakeAfter(0.8, list, track));
        m_takeTrack.clear();
    }
    m_wasRecording = state;
}

// lireEtatPiste has to run first: replierSiSansJeu relies on the set name and on m_pisteJeuLue as
// this same read leaves them. From Logic 13 a region section settles the matter, with or without a
// Delay button; without a section the search for a label field below still runs.
void InspectorWatcher::applyPoll(const QList<Node>& mainNodes, const QList<Node>& nodes) {
    lireEtatPiste(mainNodes);
    replierSiSansJeu(mainNodes);
    const bool logic13 = InspectorReaders::estLogic13();
    if (logic13) openMore13(mainNodes);
    if (logic13)
        if (const auto section = InspectorReaders::inspecteur13(mainNodes)) {
            m_envoisSansEffet = 0;
            if (section->delai) {
                m_engine.setRegionVisible(true);
                note(QStringLiteral("RÉGION (Logic 13) — ") + section->nom);
                // Once the Delay button shows, the memory of the last unfolding is dropped, so the
                // same section can be opened again if it is folded later.
                m_nomDeplie13.clear();
                return;
            }
            m_engine.setRegionVisible(false);
            note(QStringLiteral("Logic 13 : pas de région sélectionnée ou section Région repliée — ") +
                 section->nom);
            if (InspectorReaders::aUnJeu(mainNodes)) deplierRegion13(section->bouton, section->nom);
            return;
        }
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!isLabelNode(nodes.at(i))) continue;
        m_envoisSansEffet = 0;
        // Looks backwards for the start of the block that holds the label: the nearest earlier
        // node more than two levels above it ends the search. For a label at depth 9 that is a
        // node of depth 6 or less; with none, the block starts at the top of the list.
        const int depth = nodes.at(i).depth;
        qsizetype blockStart = 0;
        for (qsizetype j = i - 1; j >= 0; --j)
            if (nodes.at(j).depth < depth - 2) {
                blockStart = j + 1;
                break;
            }
        // Up to eight texts are gathered, beginning six nodes before the block so that a heading
        // placed just ahead of it is included.
        QStringList texts;
        for (qsizetype j = std::max<qsizetype>(0, blockStart - 6); j < i && texts.size() < 8; ++j) {
            const Node& n = nodes.at(j);
            QStringList parts;
            for (const QString& t : {n.title, n.desc, n.value})
                if (!t.isEmpty()) parts.append(t);
            if (!parts.isEmpty()) texts.append(parts.join(u'/'));
        }
        const QString context = texts.join(QStringLiteral(" | "));
        const QString foldedContext = LogicAX::fold(context);
        const bool visible = std::none_of(kDefaultWords.cbegin(), kDefaultWords.cend(),
                                          [&](const QString& w) { return foldedContext.contains(w); });
        m_engine.setRegionVisible(visible);
        note((visible ? QStringLiteral("RÉGION") : QStringLiteral("par défaut")) + QStringLiteral(" — ") +
             context);
        // Only the first Delay label counts; later ones in the list are not looked at.
        return;
    }
    m_engine.setRegionVisible(false);
    note(QStringLiteral("inspecteur fermé ou section Région repliée"));
    if (InspectorReaders::aUnJeu(mainNodes)) deplierRegion(mainNodes);
}

// Tells "no set" from "label not read". A label that names no set clears the listener's set at
// once. A missing label on a track not yet settled is counted: the first miss waits, the second
// clears the set. Once the track is settled, missing labels are no longer counted and its set
// stays.
void InspectorWatcher::lireEtatPiste(const QList<Node>& mainNodes) {
    ArticulationListening* listener = m_engine.listener();
    if (listener) listener->start();
    ++m_lecturesInspecteur;
    const std::optional<QString> set = InspectorReaders::jeuArticulations(mainNodes);
    const QString track = m_engine.currentTrack();
    if (set && !kNoSet.contains(InspectorReaders::folded(*set)) && !set->trimmed().isEmpty()) {
        if (listener) listener->setArticulationSet(*set);
        m_pisteJeuLue = track;
        m_lecturesSansJeu = 0;
    } else if (!track.isEmpty()) {
        if (m_pisteJeuLue != track) ++m_lecturesSansJeu;
        if (!(m_lecturesSansJeu <= 1 && !set)) {
            if (listener) listener->setArticulationSet(QString());
            m_pisteJeuLue = track;
            m_lecturesSansJeu = 0;
        }
    }
    // A full read also contains the Record button: this is how the start of a take is noticed,
    // after which pollRaw asks for the lighter reads.
    majEnregistrement(mainNodes);
}

bool InspectorWatcher::paceAllows() const {
    return Clock::current().now() - m_lastUnfold > (modeRapide() ? 0.8 : 3.0);
}

// Presses at most one folded triangle per call, then leaves it to the next read to show whether
// the Delay label appeared.
void InspectorWatcher::deplierRegion(const QList<Node>& mainNodes) {
    if (!paceAllows()) return;
    const double now = Clock::current().now();
    // applyPoll resets the counter when it finds the label or a region section. After two presses
    // without that, nothing is pressed until 60 s have passed since the last one; then two more
    // are allowed.
    if (m_envoisSansEffet > 1) {
        if (now - m_lastUnfold < 60.0) return;
        m_envoisSansEffet = 0;
    }
    QList<const Node*> triangles;
    for (const Node& n : mainNodes)
        if (n.role == ax::role::kDisclosureTriangle &&
            (n.context.contains(u"inspecteur") || n.context.contains(u"inspector")))
            triangles.append(&n);
    if (triangles.isEmpty()) return;
    const QString track = m_engine.currentTrack();
    // Optional and off by default: folds the track's section. m_pisteRepliee is set once the
    // section is recognised, even if it was already folded, so the search is not repeated.
    if (!m_pisteRepliee && Defaults::current().boolValue(QStringLiteral("delaisReplierPiste"), false) &&
        !track.isEmpty()) {
        QStringList examined;
        bool found = false;
        for (qsizetype t = 1; t < triangles.size() && !found; ++t) {
            const Node* triangle = triangles.at(t);
            // The triangles point into mainNodes, which stays unchanged here, so the difference of
            // pointers is the node's index. The track's name is then looked for in the triangle
            // and the four nodes after it.
            const qsizetype at = triangle - mainNodes.constData();
            QStringList parts;
            for (qsizetype j = at; j < std::min<qsizetype>(mainNodes.size(), at + 5); ++j)
                parts << mainNodes.at(j).title << mainNodes.at(j).desc << mainNodes.at(j).value;
            const QString text = parts.join(u' ');
            if (LogicAX::fold(text).contains(LogicAX::fold(track))) {
                found = true;
                m_pisteRepliee = true;
                if (triangle->value == QStringLiteral("1"))
                    note(QStringLiteral("section Piste repliée : ") + boolText(press(triangle->el)));
            } else {
                examined.append(QStringLiteral("y=%1 v=%2 « %3 »")
                                    .arg(qRound(triangle->frame.top()))
                                    .arg(triangle->value, text.left(80)));
            }
        }
        if (!found)
            note(QStringLiteral("section Piste non repérée : ") + examined.join(QStringLiteral(" | ")));
    }
    QStringList list;
    for (const Node* t : triangles)
        list.append(QStringLiteral("v=%1 y=%2 h=%3")
                        .arg(t->value)
                        .arg(qRound(t->frame.top()))
                        .arg(qRound(t->frame.height())));
    note(QStringLiteral("triangles : ") + list.join(QStringLiteral(" | ")));
    for (const Node* t : triangles) {
        // The values date from the read and are not asked again: a track section folded just above
        // still says "1" here and is not opened again by this loop.
        if (t->value != QStringLiteral("0")) continue;
        m_lastUnfold = now;
        // Counted and timed before the press, so a press that fails also uses up the pace and the
        // number of attempts.
        ++m_envoisSansEffet;
        bool ok = press(t->el);
        if (!ok) ok = t->el.setAttributeValue(ax::attr::kValue, 1) == ax::Error::success;
        // Only controls that accepted the request are kept, as replierSiSansJeu may fold nothing
        // but what was opened here or in deplierRegion13.
        if (ok) m_depliesParTarnly.append(t->el);
        note(QStringLiteral("section Région dépliée par clic sur le triangle : ") + boolText(ok));
        return;
    }
}

// Acts only when the absence of a set is settled for the current track: none shown, none held by
// the listener, and m_pisteJeuLue equal to the track. Without that last test, one read that missed
// the label could fold sections still needed.
void InspectorWatcher::replierSiSansJeu(const QList<Node>& mainNodes) {
    const QString track = m_engine.currentTrack();
    if (m_depliesParTarnly.isEmpty() || track.isEmpty()) return;
    if (Utilisateur::actif(modeRapide() ? 0.3 : 1.5)) return;
    if (InspectorReaders::aUnJeu(mainNodes)) return;
    if (m_engine.listener() && !m_engine.listener()->setName().isEmpty()) return;
    if (m_pisteJeuLue != track) return;
    int count = 0;
    for (qsizetype i = m_depliesParTarnly.size() - 1; i >= 0; --i) {
        const ax::Element& control = m_depliesParTarnly.at(i);
        const ax::Value value = LogicAX::attr(control, ax::attr::kValue);
        // The state is asked afresh because a press toggles: pressing a section that has since
        // been folded would open it. Older layouts give the number 1, others a text.
        const bool open = value.toNumber() == std::optional<double>(1.0) ||
                          InspectorReaders::estDeplie(value.toString().value_or(QString()));
        if (open && press(control)) ++count;
    }
    // The whole list is dropped, including controls that were already closed or refused the press,
    // so each gets one attempt.
    m_depliesParTarnly.clear();
    m_nomDeplie13.clear();
    m_engine.setRegionVisible(false);
    note(QStringLiteral("piste sans jeu d'articulations : %1 section(s) repliée(s)").arg(count));
}

// Needed only when no set label was read; a label without a name counts as read. The track is
// stored before the press, so the button is pressed once until another track takes its place. It
// does not join the controls to be folded again.
void InspectorWatcher::openMore13(const QList<Node>& mainNodes) {
    if (InspectorReaders::jeuArticulations(mainNodes) || Utilisateur::actif(1.5)) return;
    const ax::Element more = InspectorReaders::plusPisteReplie(mainNodes);
    const QString track = m_engine.currentTrack();
    if (!more || m_plusDeplie13 == track) return;
    m_plusDeplie13 = track;
    note(QStringLiteral("Logic 13 : « Plus » de la piste ouvert pour lire le jeu d'articulations : ") +
         boolText(press(more)));
}

void InspectorWatcher::deplierRegion13(const ax::Element& bouton, const QString& nom) {
    if (!bouton || !paceAllows() || Utilisateur::actif(modeRapide() ? 0.3 : 1.5)) return;
    const QString desc = LogicAX::str(bouton, ax::attr::kDescription);
    // One attempt per pair of section name and button description. If the press reveals another
    // folded sub-section, its different description makes a new key and it gets its turn on a
    // later read.
    const QString key = nom + u'|' + desc;
    if (key == m_nomDeplie13) return;
    m_nomDeplie13 = key;
    m_lastUnfold = Clock::current().now();
    const bool ok = press(bouton);
    if (ok) m_depliesParTarnly.append(bouton);
    note(QStringLiteral("Logic 13 : section « ") + desc + QStringLiteral(" » dépliée : ") + boolText(ok));
}

// Keeps a journal of changes: a text equal to the previous one is dropped, so a steady state read
// many times leaves one line. Earlier lines are read back from the file and the newest 60 go to
// writeTrace with the new one last.
void InspectorWatcher::note(const QString& text) {
    if (text == m_lastHeader) return;
    m_lastHeader = text;
    if (!developerFolder()) return;
    const QString path =
        QDir(Folders::current().developer()).filePath(QStringLiteral("diagnostic-region.txt"));
    QStringList lines;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    lines.append(dateDescription(Clock::current().wallTime()) + QStringLiteral(" : ") + text);
    if (lines.size() > 60) lines = lines.mid(lines.size() - 60);
    writeTrace(lcRegionSurvey(), lines.join(u'\n'));
}

// Durations are kept for every full read, the last 30 of them, before the limit of one survey per
// 10 s applies; the survey thus also shows the reads between two reports.
void InspectorWatcher::releveInspecteur(const QList<Node>& mainNodes, int ms) {
    m_tempsLecture.append(ms);
    if (m_tempsLecture.size() > 30) m_tempsLecture.removeFirst();
    const double now = Clock::current().now();
    if (now - m_dernierReleve < 10.0 || !developerFolder()) return;
    m_dernierReleve = now;
    const std::optional<RunningApplication> logic = LogicAX::app();
    const QString version = logic ? bundleShortVersion(logic->bundleLocation()) : QStringLiteral("?");
    QStringList lines{QStringLiteral("Relevé inspecteur — ") + dateDescription(Clock::current().wallTime()) +
                      QStringLiteral(" — Logic ") + version};
    lines.append(QStringLiteral("éléments lus : %1").arg(mainNodes.size()) +
                 (mainNodes.size() >= 3000
                      ? QStringLiteral(" (LIMITE ATTEINTE : la fin de la fenêtre n'est pas lue)")
                      : QString()));
    QStringList times;
    for (int t : m_tempsLecture)
        times.append(QString::number(t));
    lines.append(QStringLiteral("durée des dernières lectures (ms) : ") + times.join(u' '));
    const std::optional<QString> set = InspectorReaders::jeuArticulations(mainNodes);
    lines.append(
        QStringLiteral("jeu d'articulations lu : ") +
        (set ? QStringLiteral("« ") + *set + QStringLiteral(" »") : QStringLiteral("étiquette introuvable")));
    ArticulationListening* listener = m_engine.listener();
    lines.append(QStringLiteral("jeu retenu : « ") + (listener ? listener->setName() : QString()) +
                 QStringLiteral(" » — articulations chargées : %1")
                     .arg(listener ? listener->articulations().size() : 0));
    // Wider than isLabelNode on purpose of listing: any role and any of the three texts count, so
    // the survey can say "oui" while applyPoll finds no label field.
    const bool delay = std::any_of(mainNodes.cbegin(), mainNodes.cend(), [](const Node& n) {
        return InspectorReaders::isDelayLabel(n.value) || InspectorReaders::isDelayLabel(n.title) ||
               InspectorReaders::isDelayLabel(n.desc);
    });
    lines.append(QStringLiteral("champ Délai trouvé : ") +
                 (delay ? QStringLiteral("oui") : QStringLiteral("non")));
    lines << QString() << QStringLiteral("Zones de la fenêtre lues (profondeur ≤ 3, plus de 50 éléments) :");
    for (qsizetype i = 0; i < mainNodes.size(); ++i) {
        const Node& n = mainNodes.at(i);
        if (n.depth > 3) continue;
        // The list is in tree order, so an element's descendants are the nodes that follow it with
        // a greater depth. An element at index 10 whose next node of equal or lesser depth is at
        // 75 counts 65 elements, itself included, and is listed.
        qsizetype end = i + 1;
        while (end < mainNodes.size() && mainNodes.at(end).depth > n.depth)
            ++end;
        if (end - i <= 50) continue;
        lines.append(QStringLiteral("    ") + n.role + QStringLiteral(" | %1 | ").arg(n.depth) +
                     n.title.left(40) + QStringLiteral(" | ") + n.desc.left(60) +
                     QStringLiteral(" | %1 éléments").arg(end - i));
    }
    lines << QString()
          << QStringLiteral("Éléments utiles (rôle | profondeur | titre | description | valeur) :");
    auto cut = [](QString s) { return s.replace(u'\n', u' ').left(90); };
    qsizetype listed = -1;
    for (qsizetype i = 0; i < mainNodes.size() && lines.size() <= 260; ++i) {
        const Node& n = mainNodes.at(i);
        const QString text = LogicAX::fold(n.title + u' ' + n.desc + u' ' + n.value);
        if (std::none_of(kUsefulWords.cbegin(), kUsefulWords.cend(),
                         [&](const QString& w) { return text.contains(w); }))
            continue;
        // Each match is shown with the three nodes after it, and listed prevents repeats. A match
        // at 10 writes 10 to 13; another at 12 then adds only 14 and 15, indented as followers.
        for (qsizetype j = std::max(i, listed + 1); j < std::min<qsizetype>(mainNodes.size(), i + 4); ++j) {
            const Node& m = mainNodes.at(j);
            lines.append(
                (j == i ? QString() : QStringLiteral("    ")) +
                QStringList{m.role, QString::number(m.depth), cut(m.title), cut(m.desc), cut(m.value)}.join(
                    QStringLiteral(" | ")));
            listed = j;
        }
    }
    // The loop checks the size once per match, so the last match can pass 260 lines by a few; the
    // surplus is cut and the ellipsis marks it.
    if (lines.size() > 260) {
        lines = lines.mid(0, 260);
        lines.append(QStringLiteral("…"));
    }
    writeTrace(lcInspectorSurvey(), lines.join(u'\n'));
    // Reached only when a survey is written, so an attempt that returned false is repeated with
    // the next one.
    if (!m_barreRelevee) m_barreRelevee = InspectorReaders::releveBarre();
}

} // namespace vl
