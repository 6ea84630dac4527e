#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace vl {

// A property-list value: the data of Logic's patches, articulation sets and other Apple files.
// Integers keep all 64 bits, signed or unsigned, as the file holds them.
class PlistValue {
public:
    enum class Type { Null, Dictionary, Array, String, Integer, Real, Boolean, Date, Data, Uid };
    using Dictionary = std::map<QString, PlistValue>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default;
    PlistValue(const char* s) : PlistValue(QString::fromUtf8(s)) {}
    PlistValue(const QString& s) : m_value(s) {}
    PlistValue(bool b) : m_value(b) {}
    // Any integer type; an unsigned value above the signed range stays unsigned.
    template <std::integral T>
    requires(!std::same_as<T, bool>) PlistValue(T i)
        : m_value(Int{static_cast<std::uint64_t>(i),
                      std::is_unsigned_v<T> && static_cast<std::uint64_t>(i) > INT64_MAX}) {}
    PlistValue(double d) : m_value(d) {}
    PlistValue(const QByteArray& data) : m_value(data) {}
    PlistValue(const QDateTime& date) : m_value(date) {}
    PlistValue(Dictionary d) : m_value(std::move(d)) {}
    PlistValue(Array a) : m_value(std::move(a)) {}

    // An unsigned 64-bit integer (values above the signed range stay unsigned on writing).
    static PlistValue unsignedInteger(std::uint64_t u) { return PlistValue(Int{u, u > INT64_MAX}); }
    static PlistValue uid(std::uint64_t u);

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isArray() const { return type() == Type::Array; }
    bool isString() const { return type() == Type::String; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isNumber() const { return isInteger() || isReal(); }
    // An integer that does not fit the signed 64-bit range.
    bool isUnsigned() const;

    // Each reader gives `fallback` when the value is of another type. Numbers convert between
    // integer and real when the result is in range (otherwise `fallback`): an unsigned integer above
    // the signed range reads as `fallback` in toInt64, a negative one in toUInt64. toBool also reads
    // numbers (non-zero is true).
    QString toString(const QString& fallback = {}) const;
    qint64 toInt64(qint64 fallback = 0) const;
    std::uint64_t toUInt64(std::uint64_t fallback = 0) const;
    double toDouble(double fallback = 0) const;
    bool toBool(bool fallback = false) const;
    QDateTime toDate() const;
    QByteArray toData() const;
    std::uint64_t toUid() const;
    const Dictionary& toDictionary() const;
    const Array& toArray() const;

    // Mutable access; a value of another type (null included) becomes an empty container first.
    Dictionary& dictionary();
    Array& array();

    // The value under `key` of a dictionary (a null value when absent or not a dictionary).
    const PlistValue& operator[](const QString& key) const;
    const PlistValue& operator[](const char* key) const { return (*this)[QString::fromUtf8(key)]; }
    // Element `i` of an array (a null value when out of range or not an array).
    const PlistValue& at(std::size_t i) const;
    bool contains(const QString& key) const;
    // Number of elements of an array or dictionary, 0 otherwise.
    std::size_t size() const;

    bool operator==(const PlistValue& other) const;
    bool operator!=(const PlistValue& other) const { return !(*this == other); }

private:
    struct Int {
        std::uint64_t bits;
        bool isUnsigned; // true only for values above INT64_MAX read or made as unsigned
        bool operator==(const Int&) const = default;
    };
    struct UidValue {
        std::uint64_t value;
        bool operator==(const UidValue&) const = default;
    };
    explicit PlistValue(Int i) : m_value(i) {}
    explicit PlistValue(UidValue u) : m_value(u) {}

    std::variant<std::monostate, Dictionary, Array, QString, Int, double, bool, QDateTime, QByteArray,
                 UidValue>
        m_value;
};

enum class PlistFormat { Xml, Binary };

// Parses an XML or binary property list (the format is detected). Nothing when it does not parse.
std::optional<PlistValue> readPlist(const QByteArray& bytes);
std::optional<PlistValue> readPlistFile(const QString& path);

// Null values and invalid dates have no property-list form: they are left out of their container, and
// an empty byte array is returned when the root itself is one. A value holding a text or key with a NUL
// character is not written at all (empty), rather than written cut short.
QByteArray writePlist(const PlistValue& value, PlistFormat format);
// Writes atomically. False when the file could not be written or the value has no property-list form.
bool writePlistFile(const QString& path, const PlistValue& value, PlistFormat format);

// Keyed archives (an object graph stored as "$objects" with "$top" and UID references).
// `unarchive` resolves the root object ("$top"/"root", or the first top entry) into a plain tree:
// archived dictionaries ("NS.keys"/"NS.objects") become dictionaries, archived arrays and sets
// ("NS.objects") arrays, archived strings ("NS.string") strings; "$null" becomes a null value,
// other objects dictionaries of their resolved fields without "$class". Cycles end as null values; a
// shared object is copied into each place that refers to it. Nothing when the value is not a keyed
// archive or resolves to an unreasonably large tree (over a million values).
std::optional<PlistValue> unarchive(const PlistValue& archive);
// The same, from the bytes of a property list.
std::optional<PlistValue> unarchive(const QByteArray& bytes);

} // namespace vl
