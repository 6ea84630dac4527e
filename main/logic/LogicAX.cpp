/*
 * Finds the running Logic and reads its interface through one guarded path. `bundleID` picks and
 * caches the identifier, `app` turns it into a process, and `str`, `role`, `title` and `kids` read
 * through `attr`. When `attr` or `attrs` gets a cannot-complete answer, the session's State pauses
 * the reads of both for a while, so an absent value can mean a pause as well as a missing
 * attribute. The text helpers at the end touch no state and only prepare names for comparison or
 * display.
 */
#include "LogicAX.h"

#include "LogicSession.h"
#include "ax/Attributes.h"
#include "core/BundleInfo.h"
#include "core/Clock.h"
#include "workspace/Workspace.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcLogicAX, "velmor.logic.ax")

namespace vl::LogicAX {

const QStringList knownIDs{QStringLiteral("com.apple.logic10"), QStringLiteral("com.apple.mobilelogic")};

namespace {

constexpr double cacheSeconds = 3.0;
constexpr double backOffSeconds = 2.0;
const QString defaultID = QStringLiteral("com.apple.logic10");

State& state() {
    return LogicSession::current().logicAX();
}

// Goes from the surest sign to the weakest: a known identifier in front, a known one anywhere, the
// identifier's prefix, then the displayed name. Within one pass the first application in the
// workspace's order wins, not the order of `knownIDs`.
QString chooseBundleID() {
    Workspace& ws = Workspace::current();
    QList<RunningApplication> kept;
    for (const RunningApplication& a : ws.runningApplications())
        if (!a.isTerminated()) kept.append(a);

    std::optional<RunningApplication> chosen;
    if (auto front = ws.frontmostApplication(); front && knownIDs.contains(front->bundleIdentifier()))
        chosen = front;
    if (!chosen)
        for (const auto& a : kept)
            if (knownIDs.contains(a.bundleIdentifier())) {
                chosen = a;
                break;
            }
    if (!chosen)
        for (const auto& a : kept)
            if (a.bundleIdentifier().startsWith(QStringLiteral("com.apple.logic"))) {
                chosen = a;
                break;
            }
    if (!chosen)
        for (const auto& a : kept)
            if (a.localizedName().startsWith(QStringLiteral("Logic Pro"))) {
                chosen = a;
                break;
            }
    // An application found by its name may have no identifier, and an empty one could not be used
    // to look it up in `app`.
    if (!chosen || chosen->bundleIdentifier().isEmpty()) return defaultID;
    return chosen->bundleIdentifier();
}

} // namespace

// An identifier cached at 10.0 is still given at 12.9 and chosen anew at 13.0. The default is
// cached like the others. `choose` runs under the lock, which is not recursive, so it must not
// call back into this State.
QString State::bundleID(double now, const std::function<QString()>& choose) {
    std::lock_guard guard(m_lock);
    if (m_cachedID && now - m_cachedAt < cacheSeconds) return *m_cachedID;
    m_cachedID = choose();
    m_cachedAt = now;
    return *m_cachedID;
}

bool State::paused(double now) const {
    std::lock_guard guard(m_lock);
    return now < m_busyUntil;
}

// Each new blockage counts its 2 s from its own `now`: one at 5.0 and another at 5.5, from a read
// already under way on another thread, pause reads until 7.5.
void State::noteBlocked(const QString& attribute, double now) {
    std::lock_guard guard(m_lock);
    m_busyUntil = now + backOffSeconds;
    m_blockedAttribute = attribute;
    m_blockedAt = now;
    ++m_blocages;
}

// Only the pause ends; the last blockage and the count stay for the diagnostics.
void State::lift() {
    std::lock_guard guard(m_lock);
    m_busyUntil = distantPast;
}

double State::busyUntil() const {
    std::lock_guard guard(m_lock);
    return m_busyUntil;
}

// Both are copied under one lock, so the time belongs to the attribute. Before the first blockage
// they are an empty string and minus infinity.
std::pair<QString, double> State::dernierBlocage() const {
    std::lock_guard guard(m_lock);
    return {m_blockedAttribute, m_blockedAt};
}

std::int64_t State::blocages() const {
    std::lock_guard guard(m_lock);
    return m_blocages;
}

QString bundleID() {
    return state().bundleID(vl::now(), chooseBundleID);
}

std::optional<RunningApplication> app() {
    for (const RunningApplication& a : Workspace::current().runningApplications(bundleID()))
        if (!a.isTerminated()) return a;
    return std::nullopt;
}

int majorVersion(const QString& shortVersion) {
    const QStringList parts = shortVersion.split(u'.', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return 0;
    // A first part that is not wholly a number, as in "12b.1", gives 0.
    bool ok = false;
    const int major = parts.first().toInt(&ok, 10);
    return ok ? major : 0;
}

int majorVersion() {
    static ax::Pid readFrom = 0;
    static int major = 0;
    const std::optional<RunningApplication> logic = app();
    if (!logic) return 0;
    // The process identifier is the cache key, so a restarted Logic is read again. It is stored
    // before the reading, so a version that came out as 0 is also kept for that process.
    if (logic->processIdentifier() != readFrom) {
        readFrom = logic->processIdentifier();
        major = majorVersion(bundleShortVersion(logic->bundleLocation()));
    }
    return major;
}

// Written as `fold` gives them, in lower case and without accents; a new entry in another form
// would not match a folded title.
const QStringList& zonesIgnorees() {
    static const QStringList zones{
        QStringLiteral("pistes contenus"),
        QStringLiteral("tracks contents"),
        QStringLiteral("contenido de pistas"),
        QStringLiteral("contenidos de pistas"),
        QStringLiteral("table de mixage"),
        QStringLiteral("mixer"),
        QStringLiteral("mezclador"),
        QStringLiteral("piano roll"),
        QStringLiteral("editeur de partition"),
        QStringLiteral("score editor"),
        QStringLiteral("step sequencer"),
    };
    return zones;
}

bool hasWindows() {
    const auto logic = app();
    if (!logic) return false;
    const ax::Element element = ax::Element::application(logic->processIdentifier());
    // A short limit, so that a Logic that does not answer holds the caller up only briefly. During
    // a pause the read below gives nothing, and the result is false even if windows are open.
    element.setMessagingTimeout(0.3f);
    const auto windows = attr(element, ax::attr::kWindows).toElements();
    return windows && !windows->isEmpty();
}

ax::Value attr(const ax::Element& element, const QString& attribute) {
    State& s = state();
    if (s.paused(vl::now())) return {};
    ax::Value value;
    const ax::Error error = element.copyAttributeValue(attribute, value);
    if (error == ax::Error::success) return value;
    // Only this error starts the pause; others, such as an attribute the element does not have,
    // just give an absent value.
    if (error == ax::Error::cannotComplete) {
        s.noteBlocked(attribute, vl::now());
        qCDebug(lcLogicAX) << "Logic cannot complete" << attribute << "- reads paused for 2 s";
    }
    return {};
}

QList<ax::Value> attrs(const ax::Element& element, const QStringList& attributes) {
    State& s = state();
    // One absent value per name, so that callers can go on indexing the result by position.
    if (s.paused(vl::now())) return QList<ax::Value>(attributes.size());
    QList<ax::Value> values;
    const ax::Error error = element.copyMultipleAttributeValues(attributes, values);
    if (error == ax::Error::cannotComplete) {
        const QString names = attributes.join(QStringLiteral(", "));
        s.noteBlocked(names, vl::now());
        qCDebug(lcLogicAX) << "Logic cannot complete" << names << "- reads paused for 2 s";
    }
    if (error != ax::Error::success) return QList<ax::Value>(attributes.size());
    return values;
}

QString str(const ax::Element& element, const QString& attribute) {
    return attr(element, attribute).toString().value_or(QString());
}

QString role(const ax::Element& element) {
    return str(element, ax::attr::kRole);
}

QString title(const ax::Element& element) {
    return str(element, ax::attr::kTitle);
}

QList<ax::Element> kids(const ax::Element& element) {
    // An empty list can also come from a paused or failed read, so it does not prove that the
    // element has no children.
    return attr(element, ax::attr::kChildren).toElements().value_or(QList<ax::Element>());
}

ax::Element el(const ax::Value& value) {
    return value.toElement();
}

QString fold(const QString& text) {
    // Plain ASCII has nothing to decompose: lower case is its whole folding.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLower();
    // Diacritics go with the combining marks of the canonical decomposition.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto category = c.category();
        // "Éditeur" decomposes to "E", an acute accent and "diteur"; the accent is dropped here
        // and "editeur" comes out. Spacing marks are kept.
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing) continue;
        out.append(c);
    }
    // Composing again joins what the decomposition split without a mark to drop, such as Korean
    // syllables.
    return out.normalized(QString::NormalizationForm_C).toCaseFolded().toLower();
}

QString key(const QString& text) {
    const QString folded = fold(text);
    QString out;
    out.reserve(folded.size());
    // Goes by code point because a letter beyond 16 bits takes two QChars, neither of which is a
    // letter by itself.
    for (const char32_t codePoint : folded.toUcs4())
        if (QChar::isLetterOrNumber(codePoint)) out.append(QString::fromUcs4(&codePoint, 1));
    return out;
}

QString norm(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("..."), QStringLiteral("…"));
    return out.trimmed();
}

QString clean(const QString& text) {
    QString out = norm(text);
    out.remove(QStringLiteral("…"));
    // Trimmed a second time because "Export …" leaves a blank once its ellipsis is gone.
    return out.trimmed();
}

bool estBoutonMidi(const QString& text) {
    // Already folded, like the text they are sought in: "Módulo MIDI" is found as "modulo midi",
    // while "MIDI" alone matches none.
    static const QStringList phrases{QStringLiteral("module midi"), QStringLiteral("effet midi"),
                                     QStringLiteral("midi fx"),     QStringLiteral("midi plug"),
                                     QStringLiteral("modulo midi"), QStringLiteral("efecto midi"),
                                     QStringLiteral("efectos midi")};
    const QString folded = fold(text);
    for (const QString& phrase : phrases)
        if (folded.contains(phrase)) return true;
    return false;
}

double busyUntil() {
    return state().busyUntil();
}

void liftBackOff() {
    state().lift();
}

std::pair<QString, double> dernierBlocage() {
    return state().dernierBlocage();
}

std::int64_t blocages() {
    return state().blocages();
}

} // namespace vl::LogicAX
