/*
 * Holds the state behind the shortcut editor: the selected context, the menu catalogue and its
 * search, the key being recorded and the draft of a macro. Edits find their context and item by
 * id, then go through writeBack, which changes a copy of the store's list and assigns it back.
 * State kept here is announced by changed(). One key monitor serves both recorders, so starting
 * one ends the other, and the next key pressed ends either. Draft steps stay out of the store
 * until createMacro.
 */
#include "EditorModel.h"

#include "core/Blanks.h"
#include "logic/KeyLabel.h"
#include "shortcuts/Live.h"
#include "shortcuts/Store.h"
#include "texts/Texts.h"

namespace vl {

namespace {

// Case and diacritics folded in `locale`, for the menu search.
QString searchKey(const QString& text, const QLocale& locale) {
    // Decomposition splits an accented letter into its base and a combining mark; dropping the
    // marks turns "Créer" into "creer" once lowered.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing) bare.append(c);
    return locale.toLower(bare);
}

} // namespace

EditorModel::EditorModel(Store& store, Live& live, QObject* parent)
    : QObject(parent), m_store(store), m_live(live) {}

EditorModel::~EditorModel() {
    // The monitor's callback holds `this`, so it must be gone before the model is.
    dropMonitor();
}

// ---- Frame ----

void EditorModel::setSelected(std::optional<QUuid> id) {
    if (m_selected == id) return;
    m_selected = id;
    emit changed();
}

// Returns a copy, or nothing when no context is selected or the selected id has left the store.
std::optional<Contexte> EditorModel::shownContext() const {
    if (!m_selected) return std::nullopt;
    const auto at = zi(*m_selected);
    if (!at) return std::nullopt;
    return m_store.contexts()[*at];
}

// Keeps an earlier selection and otherwise takes the first context. The selection needs no signal
// of its own, because loadCatalog emits changed() on both of its paths.
void EditorModel::opening() {
    if (!m_selected && !m_store.contexts().isEmpty()) m_selected = m_store.contexts().first().id;
    loadCatalog();
}

// Replaces catalogue and note together, so the note fits what is listed. An empty walk while Logic
// runs is taken as unreadable menus; when Logic is not running the old catalogue is dropped.
void EditorModel::loadCatalog() {
    const auto logic = LogicAX::app();
    if (logic) {
        m_catalog = LogicAX::walk(logic->processIdentifier());
        m_catalogNote = m_catalog.isEmpty()
                            ? QStringLiteral("Impossible de lire les menus de Logic : vérifie l'autorisation "
                                             "d'accessibilité.")
                            : QString();
    } else {
        m_catalog.clear();
        m_catalogNote =
            QStringLiteral("Ouvrez Logic (avec un projet) pour lister ses commandes, puis cliquez "
                           "sur « Relire les menus de Logic ».");
    }
    emit changed();
}

void EditorModel::setCatalog(QList<MenuNode> catalog, QString note) {
    m_catalog = std::move(catalog);
    m_catalogNote = std::move(note);
    emit changed();
}

// The context is built before the write so that its id is known and can be selected once the store
// holds it.
void EditorModel::newContext() {
    const Contexte context(vl::tr("Nouveau contexte"), vl::tr("mot-clé"));
    writeBack([&](QList<Contexte>& contexts) { contexts.append(context); });
    m_selected = context.id;
    emit changed();
}

// Asks for two contexts so that one remains. deleteContext does not repeat this test.
bool EditorModel::canDelete() const {
    return m_selected && m_store.contexts().size() >= 2;
}

void EditorModel::deleteContext() {
    if (!m_selected) return;
    const auto at = zi(*m_selected);
    if (!at) return;
    writeBack([&](QList<Contexte>& contexts) { contexts.removeAt(*at); });
    // Read from the store after the removal: the first remaining context, or no selection when the
    // list is empty.
    m_selected = m_store.contexts().isEmpty() ? std::nullopt : std::optional(m_store.contexts().first().id);
    emit changed();
}

// The position holds only until the list changes, so each edit looks it up anew instead of keeping
// it.
std::optional<int> EditorModel::zi(const QUuid& id) const {
    const auto& contexts = m_store.contexts();
    for (int i = 0; i < contexts.size(); ++i)
        if (contexts[i].id == id) return i;
    return std::nullopt;
}

// A context without keywords reads as always shown even when it is the detected one; only the
// green mark then tells that it is detected.
EditorModel::RowText EditorModel::rowText(const Contexte& context, std::optional<QUuid> detected) {
    RowText row;
    row.title = context.name.isEmpty() ? vl::tr("Sans nom") : Store::shown(context.name);
    const bool isDetected = detected == context.id;
    if (context.keywords().isEmpty())
        row.subtitle = vl::tr("toujours affiché");
    else
        row.subtitle = isDetected ? vl::tr("détecté maintenant") : vl::tr("selon la zone");
    row.green = isDetected;
    return row;
}

// ---- Detail column ----

void EditorModel::writeBack(const std::function<void(QList<Contexte>&)>& change, Store::Write write) {
    // `change` works on a copy, and nothing reaches the store until setContexts. Positions found
    // just before the call are valid in that copy, as it has the same order.
    QList<Contexte> contexts = m_store.contexts();
    change(contexts);
    // Assigning the list announces it; the file follows as `write` says.
    m_store.setContexts(contexts, write);
}

QString EditorModel::name(const QUuid& context) const {
    const auto at = zi(context);
    return at ? m_store.contexts()[*at].name : QString();
}

// Text edits ask for Write::soon, while edits to the structure of the list keep writeBack's
// default. An unknown id changes nothing.
void EditorModel::setName(const QUuid& context, const QString& text) {
    const auto at = zi(context);
    if (!at) return;
    writeBack([&](QList<Contexte>& contexts) { contexts[*at].name = text; }, Store::Write::soon);
}

QString EditorModel::keywords(const QUuid& context) const {
    const auto at = zi(context);
    return at ? m_store.contexts()[*at].motsCles : QString();
}

void EditorModel::setKeywords(const QUuid& context, const QString& text) {
    const auto at = zi(context);
    if (!at) return;
    writeBack([&](QList<Contexte>& contexts) { contexts[*at].motsCles = text; }, Store::Write::soon);
}

// `contextPosition` must come from zi on the current list; it is not checked here.
std::optional<int> EditorModel::ii(int contextPosition, const QUuid& item) const {
    const auto& items = m_store.contexts()[contextPosition].items;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].id == item) return i;
    return std::nullopt;
}

QString EditorModel::label(const QUuid& context, const QUuid& item) const {
    const auto at = zi(context);
    if (!at) return {};
    const auto position = ii(*at, item);
    return position ? m_store.contexts()[*at].items[*position].label : QString();
}

void EditorModel::setLabel(const QUuid& context, const QUuid& item, const QString& text) {
    const auto at = zi(context);
    if (!at) return;
    const auto position = ii(*at, item);
    if (!position) return;
    writeBack([&](QList<Contexte>& contexts) { contexts[*at].items[*position].label = text; },
              Store::Write::soon);
}

// Swaps two items rather than shifting those between, which is the same thing for an offset of 1
// or -1. With three items, moving position 2 by 1 gives target 3, out of range, and nothing is
// written.
void EditorModel::move(const QUuid& context, const QUuid& item, int offset) {
    const auto at = zi(context);
    if (!at) return;
    const auto position = ii(*at, item);
    if (!position) return;
    const int target = *position + offset;
    if (target < 0 || target >= m_store.contexts()[*at].items.size()) return;
    writeBack([&](QList<Contexte>& contexts) { contexts[*at].items.swapItemsAt(*position, target); });
}

void EditorModel::transfer(const QUuid& context, const QUuid& item, const QUuid& target) {
    const auto from = zi(context);
    if (!from) return;
    const auto position = ii(*from, item);
    const auto to = zi(target);
    // Both ends are checked before anything is removed, so an unknown target leaves the item where
    // it is. With the same context at both ends, the item moves to its end.
    if (!position || !to) return;
    // Copied before the removal, since the first write takes the item out of the list.
    const Raccourci moved = m_store.contexts()[*from].items[*position];
    writeBack([&](QList<Contexte>& contexts) { contexts[*from].items.removeAt(*position); });
    // Found again: the first write may have announced a change that edited the store.
    const auto again = zi(target);
    if (!again) return;
    writeBack([&](QList<Contexte>& contexts) { contexts[*again].items.append(moved); });
}

void EditorModel::remove(const QUuid& context, const QUuid& item) {
    const auto at = zi(context);
    if (!at) return;
    const auto position = ii(*at, item);
    if (!position) return;
    writeBack([&](QList<Contexte>& contexts) { contexts[*at].items.removeAt(*position); });
}

// Drops the monitor first, so that two are never installed, and clears the recording flag, so that
// only one recorder waits for the key. The ids are kept rather than positions, since the list may
// change before a key comes.
void EditorModel::startRekey(const QUuid& context, const QUuid& item) {
    dropMonitor();
    m_recording = false;
    m_rekeyID = item;
    m_rekeyContext = context;
    installMonitor();
    emit changed();
}

// ---- Key recorders ----

void EditorModel::dropMonitor() {
    // Zero stands for no monitor, which makes a second call harmless.
    if (m_monitor) KeyMonitor::remove(m_monitor);
    m_monitor = 0;
}

void EditorModel::installMonitor() {
    m_monitor = KeyMonitor::add([this](const KeyDown& key) { return keyDown(key); });
}

// Returns silently when nothing is under way. A combination recorded earlier is kept, ready for
// addKeys.
void EditorModel::stopRecording() {
    if (!m_monitor && !m_recording && !m_rekeyID) return;
    dropMonitor();
    m_recording = false;
    m_rekeyID.reset();
    emit changed();
}

// Handles the one key a recorder waits for. A rekey writes it straight into the stored shortcut; a
// new recording only keeps it in the model until addKeys or addKeysStep uses it. Either way the
// monitor is dropped, and the answer is true.
bool EditorModel::keyDown(const KeyDown& key) {
    const std::uint64_t flags = key.flags & modifierMask;
    if (m_rekeyID) {
        const QUuid item = *m_rekeyID;
        // Code 53 alone cancels a rekey and leaves the shortcut as it was; with a modifier from
        // the mask held it is taken like another key. A new recording has no such exception.
        const bool cancel = key.keyCode == 53 && flags == 0;
        // Looked up when the key arrives: if the shortcut has gone since startRekey, nothing is
        // written and the rekey simply ends.
        const auto at = zi(m_rekeyContext);
        const auto position = at ? ii(*at, item) : std::nullopt;
        if (!cancel && position) {
            const QString keyLabel = KeyLabel::make(key.keyCode, flags, key.charactersIgnoringModifiers);
            writeBack([&](QList<Contexte>& contexts) {
                Raccourci& target = contexts[*at].items[*position];
                target.keyCode = key.keyCode;
                target.modifiers = flags;
                target.keyLabel = keyLabel;
            });
        }
        m_rekeyID.reset();
    } else if (m_recording) {
        m_recCode = key.keyCode;
        m_recMods = flags;
        m_recLabel = KeyLabel::make(key.keyCode, flags, key.charactersIgnoringModifiers);
        m_recording = false;
    }
    dropMonitor();
    emit changed();
    return true;
}

// The previous combination stays in place until a new key replaces it, so stopping before that
// loses nothing.
void EditorModel::startRecording() {
    dropMonitor();
    m_rekeyID.reset();
    m_recording = true;
    installMonitor();
    emit changed();
}

// ---- Add section ----

void EditorModel::setTab(int tab) {
    if (m_tab == tab) return;
    m_tab = tab;
    emit changed();
}

void EditorModel::setSearch(const QString& text) {
    if (m_search == text) return;
    m_search = text;
    emit changed();
}

QList<MenuNode> EditorModel::results() const {
    return results(m_catalog, m_search, QLocale());
}

// Each word must occur somewhere in the joined path, in whatever order and also inside a longer
// word: "audio new" finds "Track", "New Audio Track". A blank search gives no results instead of
// the whole catalogue. Matches come in catalogue order and stop at maxResults.
QList<MenuNode> EditorModel::results(const QList<MenuNode>& catalog, const QString& search,
                                     const QLocale& locale) {
    const QString text = trimSpacesAndTabs(search);
    if (text.isEmpty()) return {};
    QStringList words;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
        words.append(searchKey(word, locale));
    QList<MenuNode> found;
    for (const MenuNode& entry : catalog) {
        const QString haystack = searchKey(entry.path.join(u' '), locale);
        const bool all = std::all_of(words.begin(), words.end(),
                                     [&](const QString& word) { return haystack.contains(word); });
        if (!all) continue;
        found.append(entry);
        if (found.size() == maxResults) break;
    }
    return found;
}

// Turns a menu title into a button label: "Save As ..." becomes "Save As …", then "Save As". The
// second trim removes the space the ellipsis leaves behind. An empty path gives an empty label.
QString EditorModel::cleanLabel(const QStringList& path) {
    QString title = path.isEmpty() ? QString() : path.last();
    title.replace(QStringLiteral("..."), QStringLiteral("…"));
    title = title.trimmed();
    title.remove(u'…');
    return title.trimmed();
}

// Compares the full path, not the label, so a renamed shortcut still counts and an equal title in
// another menu does not. addMenu does not ask this itself.
bool EditorModel::holds(const Contexte& context, const QStringList& path) {
    return std::any_of(context.items.begin(), context.items.end(),
                       [&](const Raccourci& item) { return item.menuPath == path; });
}

void EditorModel::addMenu(const QUuid& context, const MenuNode& entry) {
    const auto at = zi(context);
    if (!at) return;
    // Only the label is cleaned; the path keeps the menu's exact titles, ellipsis included, and so
    // still equals the catalogue entry's path for holds.
    const Raccourci item(cleanLabel(entry.path), Raccourci::Kind::menu, entry.path);
    writeBack([&](QList<Contexte>& contexts) { contexts[*at].items.append(item); });
}

void EditorModel::addMenuStep(const MenuNode& entry) {
    m_draftSteps.append(Raccourci(cleanLabel(entry.path), Raccourci::Kind::menu, entry.path));
    emit changed();
}

void EditorModel::setKeyName(const QString& text) {
    if (m_keyName == text) return;
    m_keyName = text;
    emit changed();
}

// The code is an optional, so key code 0 counts as recorded.
bool EditorModel::canAddKeys() const {
    return !trimSpacesAndTabs(m_keyName).isEmpty() && m_recCode;
}

// Checks that a key was recorded but not that the name is filled in, which canAddKeys covers. The
// recorder's fields are cleared only after the item is in the store; an unknown context leaves
// them untouched.
void EditorModel::addKeys(const QUuid& context) {
    const auto at = zi(context);
    if (!at || !m_recCode) return;
    const Raccourci item(trimSpacesAndTabs(m_keyName), Raccourci::Kind::keys, {}, *m_recCode, m_recMods,
                         m_recLabel);
    writeBack([&](QList<Contexte>& contexts) { contexts[*at].items.append(item); });
    m_keyName.clear();
    m_recCode.reset();
    m_recLabel.clear();
    m_recMods = 0;
    emit changed();
}

// Unlike addKeys, accepts a blank name and then uses the recorded key's label.
void EditorModel::addKeysStep() {
    if (!m_recCode) return;
    const QString name = trimSpacesAndTabs(m_keyName);
    m_draftSteps.append(Raccourci(name.isEmpty() ? m_recLabel : name, Raccourci::Kind::keys, {}, *m_recCode,
                                  m_recMods, m_recLabel));
    m_keyName.clear();
    m_recCode.reset();
    m_recLabel.clear();
    m_recMods = 0;
    emit changed();
}

void EditorModel::setDraftName(const QString& text) {
    if (m_draftName == text) return;
    m_draftName = text;
    emit changed();
}

void EditorModel::addStep(const Raccourci& item) {
    Raccourci copy = item;
    // A fresh id keeps the step distinct from the shortcut it was copied from, and lets the same
    // shortcut be added several times.
    copy.id = QUuid::createUuid();
    m_draftSteps.append(copy);
    emit changed();
}

void EditorModel::stepUp(int position) {
    // Position 0 is refused because it has no step above to swap with.
    if (position < 1 || position >= m_draftSteps.size()) return;
    m_draftSteps.swapItemsAt(position, position - 1);
    emit changed();
}

void EditorModel::removeStep(int position) {
    if (position < 0 || position >= m_draftSteps.size()) return;
    m_draftSteps.removeAt(position);
    emit changed();
}

void EditorModel::clearSteps() {
    if (m_draftSteps.isEmpty()) return;
    m_draftSteps.clear();
    emit changed();
}

bool EditorModel::canCreateMacro() const {
    return !trimSpacesAndTabs(m_draftName).isEmpty() && m_draftSteps.size() >= 2;
}

// The macro takes its own copy of the steps, so clearing the draft afterwards does not empty it.
// The name and the minimum of two steps are tested by canCreateMacro, not here.
void EditorModel::createMacro(const QUuid& context) {
    const auto at = zi(context);
    if (!at) return;
    const Raccourci macro(trimSpacesAndTabs(m_draftName), Raccourci::Kind::sequence, {}, 0, 0, {},
                          m_draftSteps);
    writeBack([&](QList<Contexte>& contexts) { contexts[*at].items.append(macro); });
    m_draftName.clear();
    m_draftSteps.clear();
    emit changed();
}

// Lists the items of every context in store order, without the sequences. Nothing is merged: equal
// shortcuts in two contexts appear twice.
QList<Raccourci> EditorModel::buttons() const {
    QList<Raccourci> list;
    for (const Contexte& context : m_store.contexts())
        for (const Raccourci& item : context.items)
            if (item.kind != Raccourci::Kind::sequence) list.append(item);
    return list;
}

} // namespace vl

#include "moc_EditorModel.cpp"
