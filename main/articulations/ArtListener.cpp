/*
 * Follows which articulation is played, from MIDI input and from choices made in the program, and
 * keeps a record of each take. Packets arrive on the MIDI thread, cross to the main thread through
 * a locked inbox, and are matched in handle against the switches of the current articulation set.
 * A match, like a choice through select, ends in setCurrent, which remembers the articulation per
 * track and, during a take, adds it to the take's changes. Messages from the program's own source
 * feed the CC1 value but stop before switch matching. Apart from the inbox, the state belongs to
 * the main thread and has no lock.
 */
#include "ArtListener.h"

#include "Expression.h"
#include "core/Blanks.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariantMap>

namespace vl {

namespace {
// Keys of saved settings: changing one of these texts leaves the values already saved under the
// old key unread.
const QString kArtSource = QStringLiteral("artSource");
const QString kDerniere = QStringLiteral("derniereArticulation");
const QString kReveil = QStringLiteral("reveilIPad");

// Spaces and tabs, not line breaks.

std::optional<int> mean(const std::vector<int>& values) {
    // No values gives no mean, rather than 0, which would look like a real reading. Otherwise the
    // division drops the fraction: 64, 65 and 65 add up to 194 and give 64.
    if (values.empty()) return std::nullopt;
    long long sum = 0;
    for (int v : values)
        sum += v;
    return int(sum / static_cast<long long>(values.size()));
}
} // namespace

QString ArtListener::rawValue(Source source) {
    switch (source) {
    case Source::mac:
        return QStringLiteral("mac");
    case Source::ipad:
        return QStringLiteral("ipad");
    default:
        return QStringLiteral("auto");
    }
}

ArtListener::Source ArtListener::sourceFromRaw(const QString& raw) {
    // Anything but the two known words, including an empty text, falls back to automatic.
    if (raw == QLatin1String("mac")) return Source::mac;
    if (raw == QLatin1String("ipad")) return Source::ipad;
    return Source::auto_;
}

ArtListener::ArtListener(MidiSystem& midi, Expression& expression, Hooks hooks, QObject* parent)
    : QObject(parent), m_midi(midi), m_expression(expression), m_hooks(std::move(hooks)),
      m_source(sourceFromRaw(Defaults::current().stringValue(kArtSource))) {}

ArtListener::~ArtListener() {
    // No callback of the client runs once this returns.
    if (m_client) m_midi.disposeClient(m_client);
}

QString ArtListener::cle(const QString& name) {
    return LogicAX::key(name);
}

QString ArtListener::settingsPath() {
    return QDir(Folders::current().music).filePath(settingsFolder);
}

void ArtListener::setSource(Source source) {
    Defaults::current().setValue(kArtSource, rawValue(source));
    if (source != m_source) {
        m_source = source;
        emit sourceChanged();
    }
    // Asked for at each choice of the iPad, even when it was already the source.
    if (source == Source::ipad && m_hooks.closeWindow) m_hooks.closeWindow();
}

bool ArtListener::remoteDetected() const {
    // Either a source with a known name is connected, or a switch was matched less than 600
    // seconds ago. The second condition lapses with time alone, without a remoteChanged signal.
    return !m_remoteSource.isEmpty() || Clock::current().now() - m_lastRemoteHit < 600;
}

std::vector<std::pair<QString, double>> ArtListener::takeChanges() const {
    std::vector<std::pair<QString, double>> changes;
    changes.reserve(m_changementsPrise.size());
    for (const Changement& c : m_changementsPrise)
        changes.emplace_back(c.nom, c.date);
    return changes;
}

std::optional<int> ArtListener::velociteReference() const {
    return mean(m_velPrise);
}

std::optional<int> ArtListener::cc1Reference() const {
    // No CC1 value gathered for the take: the last one heard stands in, and that too is empty if
    // none has come since the start.
    if (m_cc1Prise.empty()) return m_cc1;
    return mean(m_cc1Prise);
}

// ---- Listening ----

void ArtListener::start() {
    // A second call would create a second client and port, and each message would be handled
    // twice.
    if (m_started) return;
    m_started = true;
    // The notification is queued to this object's thread, so connectSources runs after m_port is
    // set, even if the client reports a change while it is being created.
    m_client = m_midi.createClient(clientName, [this] {
        QMetaObject::invokeMethod(this, &ArtListener::connectSources, Qt::QueuedConnection);
    });
    m_port = m_midi.createInputPort(
        m_client, portName,
        [this](const UmpEventList& packets, MidiConnectionRef ref) { received(packets, ref); });
    // The notification tells of later changes; the sources already present are connected here.
    connectSources();
}

void ArtListener::connectSources() {
    const int count = m_midi.numberOfSources();
    for (int i = 0; i < count; ++i) {
        const MidiRef source = m_midi.source(i);
        const QString name = m_midi.displayName(source);
        // The end of the name is compared, so a display name with something in front of the
        // source's name still counts as the program's own. The mark travels with the connection
        // and comes back in received.
        const bool own = name.endsWith(Expression::sourceName);
        m_midi.connectSource(m_port, source, own ? Mark::own : Mark::outside);
    }
    checkRemote();
}

void ArtListener::checkRemote() {
    static const char* const marks[] = {"ved ozodevero", "metagrid", "plugtools", "ipad"};
    QString found;
    const int count = m_midi.numberOfSources();
    for (int i = 0; i < count && found.isEmpty(); ++i) {
        const QString name = m_midi.displayName(m_midi.source(i));
        if (name.isEmpty()) continue;
        const QString lower = name.toLower();
        for (const char* mark : marks)
            if (lower.contains(QLatin1String(mark))) {
                found = name;
                break;
            }
    }
    // The first source whose name holds a mark wins. When none does, found stays empty and clears
    // the earlier remote, which is also announced.
    if (found != m_remoteSource) {
        m_remoteSource = found;
        emit remoteChanged();
    }
}

// On the MIDI system's thread: word 0 and the time stamp of each packet, copied and handed to the
// main thread.
void ArtListener::received(const UmpEventList& packets, MidiConnectionRef connection) {
    const bool soi = connection == Mark::own;
    bool wasEmpty = false;
    {
        std::lock_guard lock(m_inboxLock);
        wasEmpty = m_inbox.empty();
        for (const UmpPacket& p : packets) {
            // Word 0 holds, from the top, type and group, status, then two data bytes: 0x20903C64
            // gives status 0x90, note 60 and velocity 100.
            const std::uint32_t w = p.words[0];
            m_inbox.push_back(Triple{std::uint8_t(w >> 16), std::uint8_t(w >> 8 & 0x7F),
                                     std::uint8_t(w & 0x7F), soi, midi::seconds(p.timeStamp)});
        }
    }
    // One queued call empties the whole inbox, so only the packets that find it empty post one.
    // takeInbox swaps it out under the same lock, so a packet arriving after the swap finds it
    // empty and posts again.
    if (wasEmpty && !packets.empty())
        QMetaObject::invokeMethod(this, &ArtListener::takeInbox, Qt::QueuedConnection);
}

void ArtListener::takeInbox() {
    std::vector<Triple> batch;
    {
        std::lock_guard lock(m_inboxLock);
        // Swapped under the lock but handled outside it, so the MIDI thread never waits for the
        // handling or for the slots it triggers.
        batch.swap(m_inbox);
    }
    for (const Triple& t : batch)
        handle(t.status, t.data1, t.data2, t.soi, t.played);
}

void ArtListener::handle(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, bool soi,
                         std::optional<double> playedAt) {
    // A busy main thread handles a message late: the take keeps when it was played.
    const double at = playedAt.value_or(Clock::current().now());
    // The channel is dropped: 0x93, a note-on on channel 4, becomes 0x90.
    const std::uint8_t kind = status & 0xF0;
    // CC1 counts from the program's own source too, hence its place before the soi test. It
    // returns here, so a switch set on controller 1 is never matched.
    if (kind == 0xB0 && data1 == 1) {
        if (m_cc1 != int(data2)) {
            m_cc1 = int(data2);
            emit cc1Changed();
        }
        if (m_recording) m_cc1Prise.push_back(data2);
        return;
    }
    // A note-on with velocity 0 is a note-off by the MIDI standard.
    const bool played = kind == 0x90 && data2 != 0;
    if (played && !soi && m_playingWatch) m_playingWatch->activiteMIDI();
    // Past this point a message can change the articulation; without this return, one sent by the
    // program would come back as if played on a remote.
    if (soi) return;

    if (m_recording && played) {
        // A key switch is not music: its velocity would distort the mean, and counting it as a
        // note would make the articulation before it look played.
        bool keySwitch = false;
        for (const Switch& s : m_switches)
            if (s.kind == SwitchKind::noteOn && s.mb1 == data1) {
                keySwitch = true;
                break;
            }
        if (!keySwitch) {
            m_velPrise.push_back(data2);
            m_notesPrise.push_back(at);
        }
    }

    SwitchKind wanted = SwitchKind::other;
    if (kind == 0xA0)
        wanted = SwitchKind::polyPressure;
    else if (played)
        wanted = SwitchKind::noteOn;
    else if (kind == 0xB0)
        wanted = SwitchKind::controller;
    else
        return;
    if (switchPlayed(wanted, data1, data2, at)) return;
    // No switch of the set held now: the composer may have selected a track whose set is not read
    // yet. Kept a moment, and matched against that set once it is.
    while (!m_unmatched.empty() &&
           (at - m_unmatched.front().at > kUnmatchedSpan || m_unmatched.size() >= kUnmatchedCount))
        m_unmatched.pop_front();
    // Old entries were removed first, so the queue stays bounded however long no set matches.
    m_unmatched.push_back(Unmatched{wanted, data1, data2, at});
}

bool ArtListener::switchPlayed(SwitchKind wanted, std::uint8_t data1, std::uint8_t data2, double at) {
    const Switch* match = nullptr;
    for (const Switch& s : m_switches) {
        if (s.kind != wanted || s.mb1 != data1) continue;
        // A note-on switch ignores velocity; the other kinds need the value within low to high,
        // both included. With a range of 20 to 39, 20 and 39 match and 40 does not.
        if (wanted != SwitchKind::noteOn && (s.low > data2 || s.high < data2)) continue;
        match = &s;
        break;
    }
    if (!match) return false;
    m_lastRemoteHit = Clock::current().now();
    emit remoteChanged();
    const auto name = m_names.find(match->id);
    // Still true without a name or with the Mac as source: the message was recognised as a switch,
    // so it must not join the unmatched ones and be replayed later.
    if (name == m_names.end() || m_source == Source::mac) return true;
    // Before setCurrent, which saves the articulation under m_piste.
    followShownTrack();
    setOrigine(QStringLiteral("ipad"));
    setCurrent(name->second, at);
    return true;
}

void ArtListener::replayUnmatched() {
    const double now = Clock::current().now();
    std::deque<Unmatched> kept;
    // Emptied first, then played in order, so the latest switch has the last word. Each keeps its
    // time of playing, and those that match nothing here are dropped.
    kept.swap(m_unmatched);
    for (const Unmatched& u : kept)
        if (now - u.at <= kUnmatchedSpan) switchPlayed(u.kind, u.data1, u.data2, u.at);
}

void ArtListener::setOrigine(const QString& origine) {
    if (origine == m_origine) return;
    m_origine = origine;
    emit origineChanged();
}

void ArtListener::setCurrent(const QString& name, std::optional<double> at) {
    if (m_current != name) {
        m_current = name;
        emit currentChanged();
    }
    if (!m_piste.isEmpty() && !name.isEmpty()) {
        Defaults& defaults = Defaults::current();
        QVariantMap last = defaults.value(kDerniere).toMap();
        if (last.value(m_piste).toString() != name) {
            last.insert(m_piste, name);
            defaults.setValue(kDerniere, last);
        }
    }
    if (m_recording) {
        m_switchedInTake = true;
        // Pressing the same switch again adds no entry, though it still counts as a switch made in
        // the take.
        if (!m_duringTake.isEmpty() && m_duringTake.last() == name) return;
        // An articulation left before any note was played under it (the one held when the take
        // started, perhaps for another track) is not part of the take.
        if (!m_duringTake.isEmpty() && !m_changementsPrise.empty() &&
            m_notesPrise.size() == m_notesAtChange) {
            m_duringTake.removeLast();
            m_changementsPrise.pop_back();
            // After the removal the articulation before may be the same one: Legato with notes,
            // Staccato without, then Legato again leaves a single Legato with its first date.
            if (!m_duringTake.isEmpty() && m_duringTake.last() == name) return;
        }
        m_duringTake.append(name);
        m_changementsPrise.push_back(Changement{name, at.value_or(Clock::current().now())});
        m_notesAtChange = m_notesPrise.size();
    }
}

void ArtListener::changerPiste(const QString& track) {
    const QString name = trimSpacesAndTabs(track);
    if (name.isEmpty() || name == m_piste) return;
    m_piste = name;
    // The program learns of a new selection late: a take may already run on the new track. An
    // articulation switched during the take was played there: it stays, and becomes that track's
    // last one.
    if (m_recording && m_switchedInTake) {
        // Called for its saving: m_piste is now the new track, so the articulation is stored under
        // it, while the take's list already ends with it and stays as it is.
        setCurrent(m_current);
        return;
    }
    const QString last = Defaults::current().value(kDerniere).toMap().value(name).toString();
    if (last != m_current) {
        m_current = last;
        emit currentChanged();
    }
    setOrigine(QString());
    // Without a switch, the new track's own articulation is the one its take holds.
    if (m_recording) {
        m_duringTake = m_current.isEmpty() ? QStringList() : QStringList{m_current};
        m_changementsPrise.clear();
        // Dated from the start of the take, and the count goes back to 0, so notes already played
        // belong to this articulation. After 3 such notes, a switch finds 3 against 0 and keeps
        // it.
        if (!m_current.isEmpty()) m_changementsPrise.push_back(Changement{m_current, m_takeStart});
        m_notesAtChange = 0;
    }
}

void ArtListener::recordingRead(bool recording) {
    recordingChanged(recording);
    m_expression.setRecording(recording);
}

void ArtListener::recordingChanged(bool recording) {
    // The state may be reported repeatedly; only a change may pass, or the take's lists would be
    // reset in mid-take.
    if (recording == m_recording) return;
    m_recording = recording;
    if (!recording) {
        // A switch after the take's last note prepares the next take.
        if (m_duringTake.size() > 1 && m_changementsPrise.size() == std::size_t(m_duringTake.size()) &&
            m_notesPrise.size() == m_notesAtChange) {
            m_duringTake.removeLast();
            m_changementsPrise.pop_back();
        }
        if (m_takeFollowing) m_takeFollowing->suivre(false);
        return;
    }
    const double now = Clock::current().now();
    m_takeStart = now;
    m_duringTake = m_current.isEmpty() ? QStringList() : QStringList{m_current};
    m_cc1Prise.clear();
    // The value held at the start is the first sample, so a take during which CC1 never moves
    // still has a mean.
    if (m_cc1) m_cc1Prise.push_back(*m_cc1);
    m_velPrise.clear();
    m_notesPrise.clear();
    m_notesAtChange = 0;
    m_switchedInTake = false;
    m_changementsPrise.clear();
    if (!m_current.isEmpty()) m_changementsPrise.push_back(Changement{m_current, now});
    if (m_takeFollowing) m_takeFollowing->suivre(true);
    // Unless the remote is in charge, the held articulation is sent again at the start of the
    // take. A name absent from the current set sends nothing.
    if (m_source == Source::ipad || m_current.isEmpty()) return;
    for (const ArtItem& item : m_articulations)
        if (item.name == m_current) {
            envoyer(item);
            break;
        }
}

// ---- The track's articulation set ----

void ArtListener::setArticulations(QList<ArtItem> items) {
    if (items == m_articulations) return;
    m_articulations = std::move(items);
    emit articulationsChanged();
}

void ArtListener::setArticulationSet(const QString& given) {
    const QString name = trimSpacesAndTabs(given);
    const double now = Clock::current().now();
    // The same name is tried again when its set gave no articulations and the last try is over 10
    // seconds old: after a try at 100, a call at 105 returns and one at 111 rebuilds the index.
    const bool retry =
        name == m_setName && !name.isEmpty() && m_articulations.isEmpty() && now - m_essaiJeu > 10;
    if (name != m_setName) {
        m_essaiJeu = now;
        m_setName = name;
        emit setNameChanged();
        setArticulations({});
        if (!name.isEmpty()) reveillerLogic();
    } else {
        if (!retry) return;
        m_essaiJeu = now;
    }
    // Cleared before reading: if the set is not found or cannot be read, the previous set's
    // switches must not go on matching.
    m_switches.clear();
    m_names.clear();
    if (name.isEmpty()) return;
    const std::optional<QString> path = findSet(name, retry);
    if (!path) return;
    std::optional<ArtSet> set = ArtSet::read(*path);
    if (!set) return;
    // Names and switches go in before the articulations, whose signal may lead a listener to send
    // one, and before the replay, which matches against both.
    m_names = std::move(set->names);
    m_switches = std::move(set->switches);
    setArticulations(std::move(set->articulations));
    replayUnmatched();
}

std::optional<QString> ArtListener::findSet(const QString& name, bool rebuild) {
    // The index is built at the first search and kept; a set added to the folder later is found
    // only after a rebuild.
    if (!m_index || rebuild) m_index = ArtSetIndex::build(settingsPath());
    return m_index->find(name);
}

std::optional<QString> ArtListener::setPath() {
    return cheminJeu(m_setName);
}

std::optional<QString> ArtListener::cheminJeu(const QString& given) {
    QString name = given;
    name.remove(QStringLiteral(".plist"));
    if (name.isEmpty()) return std::nullopt;
    return findSet(name, false);
}

bool ArtListener::envoyer(const ArtItem& item) {
    const Switch* s = nullptr;
    for (const Switch& candidate : m_switches)
        if (candidate.id == item.id) {
            s = &candidate;
            break;
        }
    if (!s) return false;
    const std::uint8_t mb1 = std::uint8_t(s->mb1 & 0x7F);
    const std::uint8_t low = std::uint8_t(s->low & 0x7F);
    switch (s->kind) {
    case SwitchKind::noteOn:
        // Note on, then off at once, so the key switch is not left held. The other kinds send the
        // low end of their range, a value that their own switch accepts.
        m_expression.sendRaw({{0x90, mb1, 100}, {0x80, mb1, 0}});
        return true;
    case SwitchKind::polyPressure:
        m_expression.sendRaw({{0xA0, mb1, low}});
        return true;
    case SwitchKind::controller:
        m_expression.sendRaw({{0xB0, mb1, low}});
        return true;
    default:
        return false;
    }
}

void ArtListener::followShownTrack() {
    // Sets m_piste directly, without changerPiste and its recall of the last articulation. When
    // the selection is reported later under the same name, changerPiste returns at once and the
    // new choice stands.
    if (const std::optional<QString> shown = PatchTrackMaker::shownTrackName())
        if (const QString name = trimSpacesAndTabs(*shown); !name.isEmpty()) m_piste = name;
}

void ArtListener::select(const ArtItem& item) {
    // A choice that could not be sent changes nothing, so the program does not show an
    // articulation that was never asked of Logic.
    if (!envoyer(item)) return;
    followShownTrack();
    setOrigine(QStringLiteral("mac"));
    setCurrent(item.name);
}

void ArtListener::step(int offset) {
    const qsizetype count = m_articulations.size();
    if (count == 0) return;
    // Without a current articulation, a step forward lands on the first and a step back on the
    // last. Adding count before the second remainder keeps the result positive: with 5, from 0 by
    // -1 gives 4.
    qsizetype position = offset > 0 ? -1 : 0;
    for (qsizetype i = 0; i < count; ++i)
        if (m_articulations[i].name == m_current) {
            position = i;
            break;
        }
    const qsizetype next = ((position + offset) % count + count) % count;
    select(m_articulations[next]);
}

Task<void> ArtListener::prechauffer(std::uint8_t note) {
    // A copy, since the list may change during the waits. Each articulation sent takes 0.75
    // seconds and the end 2 more, so four take 5. envoyer is used rather than select, which leaves
    // the current articulation and the saved ones alone.
    const QList<ArtItem> items = m_articulations;
    if (items.isEmpty()) co_return;
    for (const ArtItem& item : items) {
        if (!envoyer(item)) continue;
        co_await sleep(0.15);
        m_expression.sendRaw({{0x90, note, 40}});
        co_await sleep(0.45);
        m_expression.sendRaw({{0x80, note, 0}});
        co_await sleep(0.15);
    }
    co_await sleep(2.0);
}

void ArtListener::reveillerLogic() {
    Defaults& defaults = Defaults::current();
    // A setting never saved counts as on; only a saved false turns this off.
    if (defaults.contains(kReveil) && !defaults.boolValue(kReveil, true)) return;
    Clock& clock = Clock::current();
    if (clock.now() - m_dernierReveil <= 2) return;
    if (m_recording) return;
    const std::optional<RunningApplication> logic = LogicAX::app();
    if (!logic) return;
    m_dernierReveil = clock.now();
    const RunningApplication app = *logic;
    // Brings this program to the front, then Logic 0.15 seconds later. The lambdas hold a copy of
    // app and not this, so they do not depend on the listener still existing.
    clock.schedule(0.6, [app] {
        Workspace::current().activate(std::int32_t(QCoreApplication::applicationPid()));
        Clock::current().schedule(0.15, [app] { app.activate(); });
    });
}

} // namespace vl

#include "moc_ArtListener.cpp"
