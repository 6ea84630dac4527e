/*
 * Sends accessibility requests to the provider of an element's process and unpacks the typed
 * values of the replies. Every call to a provider goes through `request`, which checks the
 * element, the permission and the process, then lets the reply's duration pass on the current
 * clock, up to the messaging time-out. That time-out lives in a session handed on to the elements
 * read through an element. The system-wide element sends no request itself: it sets the default
 * time-out and searches the registered processes by position.
 */
#include "Element.h"

#include "Attributes.h"
#include "Provider.h"
#include "Trust.h"

#include "core/Clock.h"

#include <atomic>
#include <cmath>

namespace vl::ax {

namespace {
// The default messaging time-out of application elements, set through the system-wide element.
std::atomic<float> g_defaultTimeout{6.0f};
} // namespace

// The time-out shared by an application element and every element read through it. Unset (NaN)
// means the default.
struct Element::Session {
    std::atomic<float> timeout{std::nanf("")};
};

Element::Element(Kind kind, Pid pid, NodeId node, std::shared_ptr<Session> session)
    : m_kind(kind), m_pid(pid), m_node(node), m_session(std::move(session)) {}

Element Element::application(Pid pid) {
    return Element(Kind::element, pid, applicationNode, std::make_shared<Session>());
}

Element Element::systemWide() {
    return Element(Kind::systemWide, 0, 0, std::make_shared<Session>());
}

Element Element::make(Pid pid, NodeId node) {
    return Element(Kind::element, pid, node, nullptr);
}

// Without a session, or with one still unset, the default is read at each call, so a later change
// of the default applies too.
float Element::messagingTimeout() const {
    const float own = m_session ? m_session->timeout.load() : std::nanf("");
    return std::isnan(own) ? g_defaultTimeout.load() : own;
}

Error Element::setMessagingTimeout(float seconds) const {
    if (isNull() || seconds < 0 || std::isnan(seconds)) return Error::illegalArgument;
    if (isSystemWide()) {
        // Reaches every element whose session is unset or missing; 0 puts back 6 seconds.
        g_defaultTimeout = seconds == 0 ? 6.0f : seconds;
        return Error::success;
    }
    // Only the application element may set it, because the change reaches every element that
    // shares the session.
    if (!isApplication()) return Error::illegalArgument;
    // 0 restores the default, as on the platform.
    m_session->timeout = seconds == 0 ? std::nanf("") : seconds;
    return Error::success;
}

// Elements read through this one share its session, hence its time-out.
void Element::adopt(Value& value) const {
    auto fix = [&](Element& e) {
        // A session already present is kept, so an element that carries one keeps its own
        // time-out.
        if (e.m_kind == Kind::element && !e.m_session) e.m_session = m_session;
    };
    if (auto* e = std::get_if<Element>(&value.m_data)) fix(*e);
    if (auto* list = std::get_if<QList<Element>>(&value.m_data))
        for (Element& e : *list)
            fix(e);
}

template <typename Fn> Error Element::request(Fn&& fn) const {
    if (isNull()) return Error::illegalArgument;
    if (!isProcessTrusted(false)) return Error::apiDisabled;
    auto provider = providerFor(m_pid);
    if (!provider) return Error::invalidElement;
    // The provider answers before the time-out is tested, so a set or an action that times out
    // here may still have taken effect.
    Reply reply = fn(*provider);
    const double limit = messagingTimeout();
    // With a limit of 6, a reply of 8 seconds waits 6 and fails; one of 2 seconds waits 2 and
    // returns the provider's own result. A reply exactly at the limit is not a time-out.
    if (reply.seconds > limit) {
        Clock::current().block(limit);
        return Error::timeout;
    }
    if (reply.seconds > 0) Clock::current().block(reply.seconds);
    return reply.error;
}

Error Element::copyAttributeValue(const QString& attribute, Value& value) const {
    value = Value();
    if (isSystemWide()) return Error::attributeUnsupported;
    // `request` hands back only the error, so the lambda also stores the reply here for its value.
    Reply kept;
    const Error e = request([&](Provider& p) {
        kept = p.attribute(m_node, attribute);
        return kept;
    });
    if (e != Error::success) return e;
    value = std::move(kept.value);
    adopt(value);
    // An absent value is reported as an error of its own, so success guarantees a value.
    if (value.isAbsent()) return Error::noValue;
    return Error::success;
}

Error Element::copyMultipleAttributeValues(const QStringList& attributes, QList<Value>& values) const {
    values.clear();
    if (isSystemWide()) return Error::attributeUnsupported;
    Reply kept;
    const Error e = request([&](Provider& p) {
        kept = p.attributes(m_node, attributes);
        return kept;
    });
    // Accepted only with one value per attribute, since the two lists are matched by position.
    if (e == Error::success && kept.values.size() == attributes.size()) {
        values = std::move(kept.values);
        for (Value& value : values)
            adopt(value);
        return Error::success;
    }
    // On failure the list still gets one default value per attribute, so indexing by attribute
    // stays valid.
    values.resize(attributes.size());
    return e == Error::success ? Error::failure : e;
}

Error Element::copyAttributeNames(QStringList& names) const {
    names.clear();
    if (isSystemWide()) return Error::attributeUnsupported;
    Reply kept;
    const Error e = request([&](Provider& p) { return kept = p.attributeNames(m_node); });
    if (e == Error::success) names = kept.names;
    return e;
}

Error Element::isAttributeSettable(const QString& attribute, bool& settable) const {
    settable = false;
    if (isSystemWide()) return Error::attributeUnsupported;
    Reply kept;
    const Error e = request([&](Provider& p) { return kept = p.isSettable(m_node, attribute); });
    if (e == Error::success) settable = kept.flag;
    return e;
}

Error Element::setAttributeValue(const QString& attribute, const Value& value) const {
    if (isSystemWide()) return Error::attributeUnsupported;
    return request([&](Provider& p) { return p.setAttribute(m_node, attribute, value); });
}

Error Element::copyActionNames(QStringList& names) const {
    names.clear();
    if (isSystemWide()) return Error::actionUnsupported;
    Reply kept;
    const Error e = request([&](Provider& p) { return kept = p.actionNames(m_node); });
    if (e == Error::success) names = kept.names;
    return e;
}

Error Element::performAction(const QString& action) const {
    if (isSystemWide()) return Error::actionUnsupported;
    return request([&](Provider& p) { return p.performAction(m_node, action); });
}

bool Element::press() const {
    return !isNull() && performAction(action::kPress) == Error::success;
}

Error Element::elementAtPosition(QPointF point, Element& element) const {
    element = Element();
    if (isNull()) return Error::illegalArgument;
    if (!isProcessTrusted(false)) return Error::apiDisabled;
    if (isSystemWide()) {
        // The first process that reports an element wins. Errors of single processes are skipped,
        // so a search in which all fail ends as no value.
        for (Pid pid : registeredProcesses()) {
            Element app = Element::application(pid);
            // Replaces the fresh session, so that the search and the element found use this
            // element's time-out.
            app.m_session = m_session;
            if (app.elementAtPosition(point, element) == Error::success) return Error::success;
        }
        return Error::noValue;
    }
    if (!isApplication()) return Error::illegalArgument;
    Reply kept;
    const Error e = request([&](Provider& p) { return kept = p.elementAt(point); });
    if (e != Error::success) return e;
    adopt(kept.value);
    element = kept.value.toElement();
    // A provider may succeed without giving an element; that becomes no value.
    return element ? Error::success : Error::noValue;
}

std::optional<QString> Value::toString() const {
    if (auto* v = std::get_if<QString>(&m_data)) return *v;
    return std::nullopt;
}

std::optional<double> Value::toNumber() const {
    if (auto* v = std::get_if<double>(&m_data)) return *v;
    return std::nullopt;
}

std::optional<std::int64_t> Value::toInt() const {
    // Drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto* v = std::get_if<double>(&m_data)) return static_cast<std::int64_t>(*v);
    return std::nullopt;
}

std::optional<bool> Value::toBool() const {
    if (auto* v = std::get_if<bool>(&m_data)) return *v;
    return std::nullopt;
}

std::optional<QPointF> Value::toPoint() const {
    if (auto* v = std::get_if<QPointF>(&m_data)) return *v;
    return std::nullopt;
}

std::optional<QSizeF> Value::toSize() const {
    if (auto* v = std::get_if<QSizeF>(&m_data)) return *v;
    return std::nullopt;
}

std::optional<QRectF> Value::toFrame() const {
    if (auto* v = std::get_if<QRectF>(&m_data)) return *v;
    return std::nullopt;
}

std::optional<Range> Value::toRange() const {
    if (auto* v = std::get_if<Range>(&m_data)) return *v;
    return std::nullopt;
}

// Gives a default-constructed element, not an empty optional, when the value holds another type,
// so callers test the element itself.
Element Value::toElement() const {
    if (auto* v = std::get_if<Element>(&m_data)) return *v;
    return {};
}

std::optional<QList<Element>> Value::toElements() const {
    if (auto* v = std::get_if<QList<Element>>(&m_data)) return *v;
    return std::nullopt;
}

} // namespace vl::ax
