#include "LogicAX.h"

#include "core/Clock.h"
#include "workspace/Workspace.h"

#include <QLoggingCategory>

#include <limits>
#include <mutex>

Q_LOGGING_CATEGORY(lcLogicAX, "velmor.logic.ax")

namespace vl::LogicAX {

const QStringList knownIDs{QStringLiteral("com.apple.logic10"), QStringLiteral("com.apple.mobilelogic")};

namespace {

constexpr double distantPast = -std::numeric_limits<double>::infinity();
constexpr double cacheSeconds = 3.0;
constexpr double backOffSeconds = 2.0;
const QString defaultID = QStringLiteral("com.apple.logic10");

// The bundle-identifier cache and the back-off state, shared with the delay engine's background
// reads. Never held across a request to Logic.
struct State {
    std::mutex lock;
    std::optional<QString> cachedID;
    double cachedAt = distantPast;
    double busyUntil = distantPast;
    QString blockedAttribute;
    double blockedAt = distantPast;
    std::int64_t blocages = 0;
};

State& state() {
    static State s;
    return s;
}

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
    if (!chosen || chosen->bundleIdentifier().isEmpty()) return defaultID;
    return chosen->bundleIdentifier();
}

} // namespace

QString bundleID() {
    State& s = state();
    std::lock_guard guard(s.lock);
    const double t = vl::now();
    if (s.cachedID && t - s.cachedAt < cacheSeconds) return *s.cachedID;
    s.cachedID = chooseBundleID();
    s.cachedAt = t;
    return *s.cachedID;
}

std::optional<RunningApplication> app() {
    for (const RunningApplication& a : Workspace::current().runningApplications(bundleID()))
        if (!a.isTerminated()) return a;
    return std::nullopt;
}

bool hasWindows() {
    const auto logic = app();
    if (!logic) return false;
    const ax::Element element = ax::Element::application(logic->processIdentifier());
    element.setMessagingTimeout(0.3f);
    const auto windows = attr(element, QStringLiteral("AXWindows")).toElements();
    return windows && !windows->isEmpty();
}

ax::Value attr(const ax::Element& element, const QString& attribute) {
    State& s = state();
    {
        std::lock_guard guard(s.lock);
        if (vl::now() < s.busyUntil) return {};
    }
    ax::Value value;
    const ax::Error error = element.copyAttributeValue(attribute, value);
    if (error == ax::Error::success) return value;
    if (error == ax::Error::cannotComplete) {
        std::lock_guard guard(s.lock);
        const double t = vl::now();
        s.busyUntil = t + backOffSeconds;
        s.blockedAttribute = attribute;
        s.blockedAt = t;
        ++s.blocages;
        qCDebug(lcLogicAX) << "Logic cannot complete" << attribute << "- reads paused for 2 s";
    }
    return {};
}

QString str(const ax::Element& element, const QString& attribute) {
    return attr(element, attribute).toString().value_or(QString());
}

QString role(const ax::Element& element) {
    return str(element, QStringLiteral("AXRole"));
}

QString title(const ax::Element& element) {
    return str(element, QStringLiteral("AXTitle"));
}

QList<ax::Element> kids(const ax::Element& element) {
    return attr(element, QStringLiteral("AXChildren")).toElements().value_or(QList<ax::Element>());
}

ax::Element el(const ax::Value& value) {
    return value.toElement();
}

QString fold(const QString& text) {
    // Diacritics go with the combining marks of the canonical decomposition.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing) continue;
        out.append(c);
    }
    return out.normalized(QString::NormalizationForm_C).toCaseFolded().toLower();
}

QString norm(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("..."), QStringLiteral("…"));
    return out.trimmed();
}

QString clean(const QString& text) {
    QString out = norm(text);
    out.remove(QStringLiteral("…"));
    return out.trimmed();
}

bool estBoutonMidi(const QString& text) {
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
    std::lock_guard guard(state().lock);
    return state().busyUntil;
}

std::pair<QString, double> dernierBlocage() {
    std::lock_guard guard(state().lock);
    return {state().blockedAttribute, state().blockedAt};
}

std::int64_t blocages() {
    std::lock_guard guard(state().lock);
    return state().blocages;
}

void resetState() {
    State& s = state();
    std::lock_guard guard(s.lock);
    s.cachedID.reset();
    s.cachedAt = distantPast;
    s.busyUntil = distantPast;
    s.blockedAttribute.clear();
    s.blockedAt = distantPast;
    s.blocages = 0;
}

} // namespace vl::LogicAX
