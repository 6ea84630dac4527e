/*
 * Keeps the pads in memory and mirrors them to a JSON file. The first access loads the file, which
 * ends in stored pads, repaired pads or defaults. Changes to single pads, by hand or by following
 * the user's buttons, pass through setPad to setPads, which compares, announces and saves. Saving
 * is blocked while the file on disk holds data that could not be moved aside.
 */
#include "PadStore.h"

#include "Store.h"
#include "UserKeys.h"
#include "core/Folders.h"
#include "core/JsonFile.h"
#include "logic/LogicAX.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QSet>
#include <algorithm>

namespace vl {

Q_LOGGING_CATEGORY(lcPads, "vl.shortcuts.pads")

namespace {

// Labels stored by earlier versions.
const QHash<QString, QString>& translations() {
    static const QHash<QString, QString> table{
        {QStringLiteral("Nouvelle piste"), QStringLiteral("New Track")},
        {QStringLiteral("Dupliquer la piste"), QStringLiteral("Duplicate Track")},
        {QStringLiteral("Joindre les régions"), QStringLiteral("Join Regions")},
        {QStringLiteral("Ajouter un marqueur"), QStringLiteral("Add Marker")},
        {QStringLiteral("Ouvrir les plugins de la piste"), QStringLiteral("Open Track Plugins")},
        {QStringLiteral("Désactiver tous les plugins"), QStringLiteral("Disable All Plugins")},
        {QStringLiteral("Nettoyage (audio inutilisé)"), QStringLiteral("Clean Up (unused audio)")},
    };
    return table;
}

// Folded labels of the user's buttons that may stand for a default pad.
const QHash<QString, QStringList>& aliases() {
    static const QHash<QString, QStringList> table{
        {QStringLiteral("Back to Top"),
         {QStringLiteral("retour haut"), QStringLiteral("back to top"), QStringLiteral("retour en haut")}},
        {QStringLiteral("Disable All Plugins"),
         {QStringLiteral("desactiver plugins"), QStringLiteral("desactiver tous les plugins")}},
        {QStringLiteral("New Track"),
         {QStringLiteral("nouvelles pistes"), QStringLiteral("new tracks"), QStringLiteral("nuevas pistas"),
          QStringLiteral("pistas nuevas")}},
    };
    return table;
}

Pad makePad(const char* icon, Raccourci action) {
    return Pad(QString::fromUtf8(icon), std::move(action));
}

// The texts hold symbols outside Latin-1, such as ⇧ and ⌘, hence the UTF-8 conversion. The empty
// braces stand for the menu path, which a key shortcut does not need.
Raccourci keys(const char* label, std::uint16_t code, std::uint64_t modifiers, const char* keyLabel) {
    return Raccourci(QString::fromUtf8(label), Raccourci::Kind::keys, {}, code, modifiers,
                     QString::fromUtf8(keyLabel));
}

} // namespace

PadStore::PadStore(QObject* parent)
    : QObject(parent), m_url(QDir(Folders::current().appData()).filePath(QStringLiteral("pads.json"))) {}

void PadStore::loaded() const {
    if (m_loaded) return;
    // Reading fills the store in place; for its callers it held the pads all along.
    auto* self = const_cast<PadStore*>(this);
    // Set before loading because load() can call save(), which calls loaded() again; the other
    // order would recurse without end.
    self->m_loaded = true;
    self->load();
}

void PadStore::load() {
    ensureFolder(QFileInfo(m_url).path());
    const JsonLoad file = readJsonFile(m_url);
    if (file.status == JsonLoad::Missing) {
        m_pads = defaults();
        save();
        return;
    }
    // One entry that is not an object rejects the whole list. An empty list passes and is handled
    // further down.
    const auto isPadList = [](const QJsonDocument& doc) {
        if (!doc.isArray()) return false;
        const QJsonArray array = doc.array();
        return std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return v.isObject(); });
    };
    if (!file.ok() || !isPadList(file.document)) {
        // Unreadable, not JSON, or not a list of pads: kept aside, the defaults run in memory.
        m_keptAside = file.ok() ? keepAside(m_url, QStringLiteral("undecodable")) : file.keptAside;
        // An empty path means the file is still in its place, so save() must not write over it.
        // The pads can then still change, but in memory only.
        m_writable = !m_keptAside.isEmpty();
        qCWarning(lcPads) << "pads.json non décodable, mis de côté :" << m_keptAside;
        // Nothing is written at this point; the defaults reach the disk with the next change or
        // call to save().
        m_pads = defaults();
        return;
    }
    const QJsonArray array = file.document.array();
    if (array.isEmpty()) {
        m_pads = defaults();
        save();
        return;
    }
    QList<Pad> pads;
    bool intact = true;
    for (const QJsonValue& value : array) {
        // Starts afresh for each pad, while intact remembers damage in any of them.
        bool whole = true;
        Pad pad = Pad::fromJson(value, &whole);
        intact = intact && whole;
        if (pad.action) {
            const auto translated = translations().constFind(pad.action->label);
            if (translated != translations().constEnd()) pad.action->label = *translated;
        }
        pads << pad;
    }
    if (!intact) {
        // The repaired pads are written below; the original stays beside them.
        m_keptAside = keepAside(m_url, QStringLiteral("repaired"));
        m_writable = !m_keptAside.isEmpty();
        qCWarning(lcPads) << "pads.json réparé, original mis de côté :" << m_keptAside;
    }
    // The count is restored whatever the file held: nine stored pads get three empty ones.
    m_pads = fill(pads);
    // Written back only when reading changed it: repaired, translated, filled up to the count.
    if (!intact || padsJson() != array) save();
}

void PadStore::setPads(const QList<Pad>& pads) {
    // Loading must come first: otherwise the comparison would be made with an empty list, and a
    // later load would replace the pads set here.
    loaded();
    if (pads == m_pads) return;
    m_pads = pads;
    emit padsChanged();
    save();
}

void PadStore::setPad(int index, const Pad& pad) {
    loaded();
    if (index < 0 || index >= m_pads.size()) return;
    // Working on a copy leaves the old list for setPads to compare with, so storing an equal pad
    // neither announces nor writes.
    QList<Pad> copy = m_pads;
    copy[index] = pad;
    setPads(copy);
}

void PadStore::save() {
    // Without this, a call before the first access would write an empty list over the stored pads.
    loaded();
    if (!m_writable) return;
    // A failed write is only logged; the pads in memory stay as they are, and the next save tries
    // again.
    if (!writeJsonFile(m_url, padsJson())) qCWarning(lcPads) << "écriture impossible :" << m_url;
}

QJsonArray PadStore::padsJson() const {
    QJsonArray array;
    for (const Pad& p : m_pads)
        array.append(p.toJson());
    return array;
}

QList<Pad> PadStore::fill(QList<Pad> pads) {
    // New pads are built in place: moving a pad without action trips a false GCC 12 uninitialised warning.
    pads.resize(count);
    return pads;
}

QString PadStore::shown(const QString& label) {
    // Built once from the defaults, so a new default pad's label is recognised here without a
    // second list to maintain.
    static const QSet<QString> labels = [] {
        QSet<QString> all;
        for (const Pad& pad : defaults())
            if (pad.action) all.insert(pad.action->label);
        return all;
    }();
    return labels.contains(label) ? vl::tr(label) : label;
}

QList<Pad> PadStore::defaults() {
    using K = Raccourci::Kind;
    // Each call creates pads with new ids, so the results of two calls are never equal.
    return fill({
        makePad("arrow.up.to.line", keys("Back to Top", 0, UserKeys::shift, "⇧A")),
        makePad("plus.rectangle", Raccourci(QStringLiteral("New Track"), K::menu,
                                            {QStringLiteral("Piste"), QStringLiteral("Nouvelles pistes…")})),
        makePad("plus.square.on.square", keys("Duplicate Track", 2, UserKeys::command, "⌘D")),
        makePad("arrow.right.and.line.vertical.and.arrow.left",
                keys("Join Regions", 38, UserKeys::command, "⌘J")),
        makePad("flag", Raccourci(QStringLiteral("Add Marker"), K::menu,
                                  {QStringLiteral("Navigation"), QStringLiteral("Autres"),
                                   QStringLiteral("Créer un marqueur")})),
        makePad("repeat", keys("Cycle", 8, 0, "C")),
        makePad("slider.vertical.3", Raccourci(QStringLiteral("Open Track Plugins"), K::openPlugins)),
        makePad("power", keys("Disable All Plugins", 117, UserKeys::command, "⌘⌦")),
        makePad("trash", Raccourci(QStringLiteral("Clean Up (unused audio)"), K::cleanup)),
    });
}

void PadStore::sync(const Store& store) {
    loaded();
    // Gathered in the order of the contexts and of their items, which decides which button wins
    // when several match.
    QList<Raccourci> shortcuts;
    for (const Contexte& c : store.contexts())
        shortcuts << c.items;
    for (int i = 0; i < m_pads.size(); ++i) {
        const Pad& p = m_pads[i];
        // Pads chosen by hand and pads without an action are left as they are.
        if (p.custom.value_or(false) || !p.action) continue;
        const auto alias = aliases().constFind(p.action->label);
        if (alias == aliases().constEnd()) continue;
        for (const Raccourci& s : shortcuts) {
            // A button named “Nouvelles pistes” is folded to “nouvelles pistes” and so matches the
            // New Track pad.
            if (!alias->contains(LogicAX::fold(LogicAX::clean(s.label)))) continue;
            Raccourci action = s;
            // The pad takes over what the button does but keeps its own id and label. The label is
            // the key into aliases(), so the pad would stop following with another one; keeping
            // the id lets the comparison below see real differences only.
            action.id = p.action->id;
            action.label = p.action->label;
            if (action != *p.action) {
                Pad changed = p;
                changed.action = action;
                setPad(i, changed);
            }
            // The first matching button decides even when it changed nothing. With no match at
            // all, the pad keeps its present action.
            break;
        }
    }
}

void PadStore::assign(int index, const Raccourci& item) {
    loaded();
    if (index < 0 || index >= m_pads.size()) return;
    Pad p = m_pads[index];
    Raccourci action = item;
    // The pad's copy gets its own identity, apart from the button it came from. It also makes each
    // assignment a change, so putting the same item on a pad twice is announced both times.
    action.id = QUuid::createUuid();
    p.action = action;
    // From now on sync() skips this pad.
    p.custom = true;
    // An icon the pad already has is kept, even if the new action is of another kind.
    if (p.icon.isEmpty()) p.icon = defaultIcon(item.kind);
    setPad(index, p);
}

QString PadStore::defaultIcon(Raccourci::Kind kind) {
    switch (kind) {
    case Raccourci::Kind::menu:
        return QStringLiteral("list.bullet.rectangle");
    case Raccourci::Kind::keys:
        return QStringLiteral("keyboard");
    case Raccourci::Kind::sequence:
        return QStringLiteral("list.number");
    case Raccourci::Kind::openPlugins:
        return QStringLiteral("slider.vertical.3");
    case Raccourci::Kind::cleanup:
        return QStringLiteral("trash");
    }
    // Reached only by a value outside the listed kinds; the pad then has no icon.
    return {};
}

// The table is built on the first call and shared afterwards, so the returned reference stays
// valid. The symbols of the default pads are all in it, but the ones defaultIcon() gives for menu,
// keys and sequence are not: a pad can carry an icon that is absent from this list.
const QList<PadStore::Icon>& PadStore::icons() {
    static const QList<Icon> table = [] {
        const char* pairs[][2] = {
            {"arrow.up.to.line", "Back to Top"},
            {"plus.rectangle", "New Track"},
            {"plus.square.on.square", "Duplicate"},
            {"arrow.right.and.line.vertical.and.arrow.left", "Join"},
            {"scissors", "Split"},
            {"flag", "Marker"},
            {"repeat", "Cycle"},
            {"slider.vertical.3", "Plugins"},
            {"power", "Disable"},
            {"trash", "Clean Up"},
            {"metronome", "Metronome"},
            {"record.circle", "Record"},
            {"music.note", "Note"},
            {"pianokeys", "Piano"},
            {"waveform", "Audio"},
            {"speaker.wave.2", "Volume"},
            {"eye.slash", "Hide"},
            {"eye", "Show"},
            {"square.and.arrow.down", "Bounce"},
            {"square.and.arrow.up", "Export"},
            {"magnifyingglass", "Zoom"},
            {"arrow.uturn.backward", "Undo"},
            {"star", "Favorite"},
            {"bolt", "Action"},
            {"wand.and.stars", "Magic"},
            {"timer", "Delay"},
            {"dial.high", "Control"},
            {"folder", "Folder"},
            {"tag", "Tag"},
            {"lock", "Lock"},
        };
        QList<Icon> list;
        for (const auto& p : pairs)
            list << Icon{QString::fromUtf8(p[0]), QString::fromUtf8(p[1])};
        return list;
    }();
    return table;
}

} // namespace vl

#include "moc_PadStore.cpp"
