/*
 * The engine forwards watching, re-reading and region writes to three helpers built in its
 * constructor, and keeps the state they share with the views. The fields that views watch change
 * through assign(), which signals a real change and stays silent on an equal value. Three tables
 * are loaded here, each by its own rule: the shared one when the chosen file or its date changes,
 * the personal one by interval and date, the aliases once. A shared table replaces the old one
 * through setIndex() only after it has been read in full.
 */
#include "Delais.h"

#include "AutoReread.h"
#include "EndOfTake.h"
#include "InspectorWatcher.h"
#include "PersonalTable.h"
#include "RegionRenamer.h"
#include "RegionWriter.h"
#include "TableFile.h"

#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/ExactJson.h"
#include "core/Folders.h"
#include "logic/ArticulationSet.h"
#include "logic/LogicAX.h"
#include "texts/DateText.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace vl {

std::atomic<int> Delais::finApplications{0};

namespace {

const QString kAutoRecord = QStringLiteral("delaisAutoRecord");
const QString kAutoMode = QStringLiteral("delaisAutoMode");

// The stored value when it is a Boolean (an INI store gives "true" or "false" back as text).
std::optional<bool> storedBoolean(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    // The comparison is exact, so "True" or "1" falls through to nullopt and the caller picks its
    // own default.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true")) return true;
        if (text == QLatin1String("false")) return false;
    }
    return std::nullopt;
}

} // namespace

// The helpers are the last members declared in the class. The other fields therefore hold their
// initial values when a helper receives *this, and they outlive the helpers on destruction.
Delais::Delais(QObject* parent)
    : QObject(parent), m_endOfTake(std::make_unique<EndOfTake>(*this)),
      m_watcher(std::make_unique<InspectorWatcher>(*this)), m_reread(std::make_unique<AutoReread>(*this)) {
    const Defaults& defaults = Defaults::current();
    // The switches are set directly, not through their setters, so loading them neither writes the
    // defaults back nor emits a signal.
    m_autoRecord = storedBoolean(defaults.value(kAutoRecord)).value_or(true);
    m_autoMode = defaults.boolValue(kAutoMode, false);
    // Passing m_messageTrack keeps the extended message tied to its track; the one-argument
    // setMessage() would cut that tie and leaveTrack() would then empty the line.
    m_endOfTake->renamer().onNotRenamed = [this] {
        setMessage(m_message + vl::tr(" — region not renamed (name field did not open)"), m_messageTrack);
    };
}

// This also replaces a source given earlier to setArticulationSource(), and null clears both, so
// the order of the two calls matters.
void Delais::setListener(ArticulationListening* listener) {
    m_listener = listener;
    m_source = listener;
}

void Delais::setHooks(Hooks hooks) {
    m_hooks = std::move(hooks);
    m_endOfTake->writer().cacherSiSous = m_hooks.cacherSiSous;
}

void Delais::poll() {
    m_watcher->poll();
}

void Delais::pisteChangee() {
    m_watcher->pisteChangee();
}

void Delais::activiteMIDI() {
    m_watcher->activiteMIDI();
}

void Delais::apply(qint64 ms, const QString& label, const QString& track, int essai) {
    m_endOfTake->writer().apply(ms, label, track, essai);
}

void Delais::appliquerPrise(const QStringList& articulations, const QString& track, int essai) {
    m_endOfTake->appliquerPrise(articulations, track, essai);
}

void Delais::appliquerArticulation(const QString& art, const QString& track) {
    m_endOfTake->appliquerArticulation(art, track);
}

void Delais::auto_(const QString& track, bool automatic, bool pianoRollEssaye) {
    m_reread->run(track, automatic, pianoRollEssaye);
}

void Delais::finishAuto(const QString& name, const QString& track, const QStringList& lines) {
    m_reread->finishAuto(name, track, lines);
}

bool Delais::relectureEnCours() const {
    return m_reread->enCours();
}

void Delais::renameRegion(const QString& name, ax::Pid pid, QStringList& lines) {
    m_endOfTake->renamer().renameRegion(name, pid, lines);
}

bool Delais::ecritureEnCours() const {
    return m_endOfTake->writer().ecritureEnCours();
}

bool Delais::renommageEnCours() const {
    return m_endOfTake->renamer().renommageEnCours();
}

// Defined here because the header only forward-declares the helpers, and unique_ptr needs their
// complete types to delete them.
Delais::~Delais() = default;

// The field is written before the signals go out, so a slot that calls the getter sees the new
// value, and a slot that sets the same value again ends at the first test.
template <typename T> void Delais::assign(T& field, const T& value, void (Delais::*signal)()) {
    if (field == value) return;
    field = value;
    emit(this->*signal)();
    emit changed();
}

void Delais::setMessage(const QString& message) {
    setMessage(message, QString());
}

// A message "Delay set" tied to "Violins" becomes "Violins — Delay set". The one-argument
// setMessage() then clears the tie, so the next leaveTrack() empties the line. A message that
// already contains the track's name is kept as it is.
void Delais::leaveTrack(const QString& track) {
    if (track.isEmpty() || m_messageTrack != track || m_message.isEmpty()) {
        setMessage(QString());
        return;
    }
    setMessage(m_message.contains(track) ? m_message : track + QStringLiteral(" — ") + m_message);
}

void Delais::setMessage(const QString& message, const QString& track) {
    // The track is updated even when the text is the same; such a change emits nothing.
    m_messageTrack = track;
    assign(m_message, message, &Delais::messageChanged);
}

void Delais::setRegionVisible(bool visible) {
    assign(m_regionVisible, visible, &Delais::regionVisibleChanged);
}

void Delais::setAutoMode(bool on) {
    // Stored before the comparison in assign(), so the default is written even when the switch
    // already has this value, and slots find it up to date.
    Defaults::current().setValue(kAutoMode, on);
    assign(m_autoMode, on, &Delais::autoModeChanged);
}

void Delais::setCurrentTrack(const QString& track) {
    assign(m_currentTrack, track, &Delais::currentTrackChanged);
}

void Delais::setAutoRecord(bool on) {
    Defaults::current().setValue(kAutoRecord, on);
    assign(m_autoRecord, on, &Delais::autoRecordChanged);
}

QString Delais::setName() const {
    return m_source ? m_source->setName() : QString();
}

void Delais::setResources(const QString& table, const QString& alias) {
    m_resourceTable = table;
    m_resourceAlias = alias;
}

QString Delais::key(const QString& name) {
    return LogicAX::key(name);
}

QStringList Delais::sources() {
    const Folders& folders = Folders::current();
    return {folders.appData() + QStringLiteral("/delais.json"),
            folders.developer() + QStringLiteral("/donnees/delais-patches.json")};
}

void Delais::setIndex(DelayTable table, const QString& path, std::optional<QDateTime> date) {
    // Path and date are set before the signals, so a slot that calls reloadIfNeeded() does not
    // load the same file again.
    m_loadedPath = path;
    m_loadedDate = date;
    m_index = std::move(table);
    emit indexChanged();
    emit changed();
}

void Delais::reloadIfNeeded() {
    // Newest first; a missing file or unreadable date is the distant past; ties keep the listed order.
    const QStringList candidates = sources();
    QString candidate;
    std::optional<QDateTime> candidateDate;
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path)) continue;
        const std::optional<QDateTime> date = TableFile::modified(path);
        // The first existing file is taken even without a date. A later one needs a strictly newer
        // date, or any date when the held one has none: 10:00 against 10:00 keeps the first, 10:01
        // replaces it.
        const bool newer = candidate.isEmpty() || (date && (!candidateDate || *date > *candidateDate));
        if (newer) {
            candidate = path;
            candidateDate = date;
        }
    }
    if (!candidate.isEmpty()) {
        // Dates are compared for equality, not order, so a file put back with an older date is
        // read again.
        if (candidate == m_loadedPath && candidateDate == m_loadedDate) return;
        ++m_tableReads;
        TableRead read = TableFile::read(candidate);
        // A failed read keeps the current table and its path and date, so the next call tries
        // again. It does not fall back to the other candidate or the bundled table.
        if (!read.ok()) return;
        setIndex(std::move(read.table), candidate, candidateDate);
        return;
    }
    // Reached only when no source file exists, including when the loaded one has since been
    // deleted.
    if (m_resourceTable.isEmpty() || !QFile::exists(m_resourceTable)) return;
    // The bundled table is stored without a date, so its path alone tells that it is already
    // loaded.
    if (m_resourceTable == m_loadedPath) return;
    ++m_tableReads;
    TableRead read = TableFile::read(m_resourceTable);
    if (!read.ok()) return;
    setIndex(std::move(read.table), m_resourceTable, std::nullopt);
}

void Delais::rechargerPerso(bool force) {
    const double now = Clock::current().now();
    // After a check at 10.0 s, a call at 13.0 s still returns and one at 13.1 s goes on. The
    // initial value is minus infinity, which lets the first call through.
    if (!force && now - m_persoVu <= 3.0) return;
    // Noted before the date test, so looking at the file's date is paced too, not only reading it.
    m_persoVu = now;
    const std::optional<QDateTime> date = TableFile::modified(PersonalTable::file());
    if (!force && date == m_persoDate) return;
    m_persoDate = date;
    ++m_tableReads;
    const DelayTable table = PersonalTable::read();
    QHash<QString, QList<DelaiGroupe>> keyed;
    keyed.reserve(table.size());
    // When two names share a key the later one wins here, whereas DelayTable::byKey() gives the
    // first.
    for (const DelayTable::Entry& entry : table.entries())
        keyed.insert(key(entry.first), entry.second);
    m_perso = std::move(keyed);
}

void Delais::chargerAlias() {
    if (m_aliasCharge) return;
    // Set before the attempt, so a missing or unreadable file is not tried again during the run.
    m_aliasCharge = true;
    QString path = Folders::current().developer() + QStringLiteral("/donnees/delais-alias.json");
    // The developer file replaces the bundled one entirely; the two are not merged.
    if (!QFileInfo::exists(path)) path = m_resourceAlias;
    if (path.isEmpty() || !QFile::exists(path)) return;
    QFile file(path);
    ++m_tableReads;
    if (!file.open(QIODevice::ReadOnly)) return;
    AliasTables tables = decoderAlias(file.readAll());
    m_alias = std::move(tables.sets);
    m_aliasVersion = std::move(tables.withoutVersion);
}

Delais::AliasTables Delais::decoderAlias(const QByteArray& bytes) {
    AliasTables tables;
    const std::optional<ExactJson::Value> document = ExactJson::parse(bytes);
    if (!document || document->type != ExactJson::Value::Type::Object) return tables;
    auto fill = [&](const char* name, QHash<QString, QString>& map) {
        const ExactJson::Value* member = document->member(QString::fromLatin1(name));
        if (!member || member->type != ExactJson::Value::Type::Object) return;
        // All values are checked before the first insert, so {"A":"x","B":3} adds nothing rather
        // than half a table. The other member is still read on its own.
        for (const ExactJson::Member& m : member->object)
            if (m.value.type != ExactJson::Value::Type::String) return;
        for (const ExactJson::Member& m : member->object)
            map.insert(key(m.key), m.value.text);
    };
    fill("sets", tables.sets);
    fill("sansVersion", tables.withoutVersion);
    return tables;
}

QStringList Delais::nomsMesures() const {
    QStringList names = m_index.names();
    QSet<QString> seen(names.cbegin(), names.cend());
    // The personal names come from the file because m_perso holds only their keys.
    for (const QString& name : PersonalTable::read().names())
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    // Names that differ only in case are both kept and compare equal; the stable sort then leaves
    // the shared table's name ahead of the personal one.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
    });
    return names;
}

QList<DelaiGroupe> Delais::groupesDuNom(const QString& name) const {
    // A name stored with an empty list counts as found, so the personal table is not consulted.
    if (const QList<DelaiGroupe>* shared = m_index.exact(name)) return *shared;
    // The table is local and exact() points into it, so the groups are returned by value.
    const DelayTable perso = PersonalTable::read();
    if (const QList<DelaiGroupe>* own = perso.exact(name)) return *own;
    return {};
}

} // namespace vl

#include "moc_Delais.cpp"
