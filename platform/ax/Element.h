#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

namespace vl::ax {

using Pid = std::int32_t;
using NodeId = std::uint64_t;

// The node of an application's root element (the application element itself).
inline constexpr NodeId applicationNode = 0;

// Results of Accessibility requests, with the platform's values.
enum class Error : int {
    success = 0,
    failure = -25200,
    illegalArgument = -25201,
    invalidElement = -25202,
    cannotComplete = -25204,
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notImplemented = -25208,
    apiDisabled = -25211,
    noValue = -25212,
    // Our own: the request outlived the messaging time-out of its application element. Kept apart
    // from `cannotComplete`, which only the application's own answer gives.
    timeout = -25290,
};

// A text range ("AXSelectedTextRange"), in UTF-16 code units.
struct Range {
    std::int64_t location = 0;
    std::int64_t length = 0;
    bool operator==(const Range&) const = default;
};

class Value;

// A reference to one Accessibility element of a running application (or the system-wide
// element). Copies refer to the same element. Elements read through an application element share
// its messaging time-out.
class Element {
public:
    // The null element ("nothing").
    Element() = default;

    // The application element of a process. Requests to a process that registered no provider
    // answer `invalidElement`.
    static Element application(Pid pid);
    // The system-wide element: element at a position across applications; setting its messaging
    // time-out sets the default of every application element.
    static Element systemWide();
    // For providers: the element `node` of process `pid`.
    static Element make(Pid pid, NodeId node);

    bool isNull() const { return m_kind == Kind::null; }
    explicit operator bool() const { return !isNull(); }
    bool isSystemWide() const { return m_kind == Kind::systemWide; }
    bool isApplication() const { return m_kind == Kind::element && m_node == applicationNode; }
    Pid pid() const { return m_pid; }
    NodeId node() const { return m_node; }
    // Same element (the session does not count).
    bool operator==(const Element& other) const {
        return m_kind == other.m_kind && m_pid == other.m_pid && m_node == other.m_node;
    }

    Error copyAttributeValue(const QString& attribute, Value& value) const;
    // Several attributes in one request: `values` gets one value per name, in order, absent where
    // the element has none. Fails as a whole only when the request does (invalid element, cannot
    // complete, time-out); then every value is absent.
    Error copyMultipleAttributeValues(const QStringList& attributes, QList<Value>& values) const;
    Error copyAttributeNames(QStringList& names) const;
    Error isAttributeSettable(const QString& attribute, bool& settable) const;
    Error setAttributeValue(const QString& attribute, const Value& value) const;
    Error copyActionNames(QStringList& names) const;
    Error performAction(const QString& action) const;
    // Presses the element: true when it exists and the press succeeded.
    bool press() const;
    // The deepest element at a screen position: within this application for an application
    // element, across applications for the system-wide element.
    Error elementAtPosition(QPointF point, Element& element) const;

    // Bounds every later request made through this element and the elements read through it.
    // On the system-wide element, sets the default (initially 6 s).
    Error setMessagingTimeout(float seconds) const;
    // The time-out in force for requests through this element.
    float messagingTimeout() const;

private:
    enum class Kind { null, systemWide, element };
    struct Session;
    friend class Value;

    Element(Kind kind, Pid pid, NodeId node, std::shared_ptr<Session> session);
    // Runs one request against the provider of `m_pid`, applying the time-out.
    template <typename Fn> Error request(Fn&& fn) const;
    void adopt(Value& value) const;

    Kind m_kind = Kind::null;
    Pid m_pid = 0;
    NodeId m_node = 0;
    std::shared_ptr<Session> m_session;
};

// The value of an attribute: absent, string, number, Boolean, point, size, frame, text range,
// element or list of elements.
class Value {
public:
    enum class Type { absent, string, number, boolean, point, size, frame, range, element, elements };

    Value() = default;
    Value(const QString& v) : m_data(v) {}
    Value(const char* v) : m_data(QString::fromUtf8(v)) {}
    Value(double v) : m_data(v) {}
    Value(int v) : m_data(double(v)) {}
    Value(std::int64_t v) : m_data(double(v)) {}
    Value(bool v) : m_data(v) {}
    Value(QPointF v) : m_data(v) {}
    Value(QSizeF v) : m_data(v) {}
    Value(QRectF v) : m_data(v) {}
    Value(Range v) : m_data(v) {}
    Value(const Element& v) : m_data(v) {}
    Value(const QList<Element>& v) : m_data(v) {}

    Type type() const { return static_cast<Type>(m_data.index()); }
    bool isAbsent() const { return type() == Type::absent; }
    bool isString() const { return type() == Type::string; }
    bool isNumber() const { return type() == Type::number; }
    bool isBool() const { return type() == Type::boolean; }
    bool isElement() const { return type() == Type::element; }
    bool isElements() const { return type() == Type::elements; }

    std::optional<QString> toString() const;
    std::optional<double> toNumber() const;
    // The number truncated to an integer.
    std::optional<std::int64_t> toInt() const;
    std::optional<bool> toBool() const;
    std::optional<QPointF> toPoint() const;
    std::optional<QSizeF> toSize() const;
    std::optional<QRectF> toFrame() const;
    std::optional<Range> toRange() const;
    // The element, or a null element when the value is not one.
    Element toElement() const;
    std::optional<QList<Element>> toElements() const;

    bool operator==(const Value& other) const { return m_data == other.m_data; }

private:
    friend class Element;
    std::variant<std::monostate, QString, double, bool, QPointF, QSizeF, QRectF, Range, Element,
                 QList<Element>>
        m_data;
};

} // namespace vl::ax
