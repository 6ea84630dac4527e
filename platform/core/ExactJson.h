#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vl::ExactJson {

// A small JSON codec that keeps every number as the text the file holds, so that 64-bit unsigned
// integers (which Qt's JSON turns into doubles) are read and written exactly.

struct Member;

struct Value {
    enum class Type { Null, Boolean, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    QByteArray number; // the number's text, as written
    QString text;
    std::vector<Value> array;
    std::vector<Member> object; // in file order; a later duplicate key wins in member()

    // The number when it is an unsigned integer written in full (digits only) that fits 64 bits.
    std::optional<std::uint64_t> toUnsigned() const;
    // The number as the nearest double.
    std::optional<double> toDouble() const;
    // The value under `key` of an object (the last one when repeated), or nullptr.
    const Value* member(QStringView key) const;
};

struct Member {
    QString key;
    Value value;
};

// Parses one JSON text (RFC 8259, nesting bounded). Nothing when it is not valid JSON.
std::optional<Value> parse(QByteArrayView json);

// A JSON string literal (quotes included); "/" is not escaped.
QByteArray stringLiteral(const QString& text);
// The shortest text that reads back as the identical double (non-finite values are not JSON and
// are written as 0).
QByteArray doubleLiteral(double value);
QByteArray integerLiteral(std::uint64_t value);

} // namespace vl::ExactJson
