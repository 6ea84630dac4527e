#include "ExactJson.h"

#include <charconv>
#include <cmath>

namespace vl::ExactJson {

namespace {

// Bounds the recursion, so deeply nested input fails instead of exhausting the stack. The
// outermost value has depth 0: a value at depth 256 is still read, one at 257 is refused.
constexpr int maxDepth = 256;

// One cursor moves forward through the caller's bytes, which must outlive the parser. Each parsing
// step returns false on bad input and may then leave the cursor and its output half done, so a
// failure has to be passed straight up.
class Parser {
public:
    explicit Parser(QByteArrayView json) : m_p(json.data()), m_end(json.data() + json.size()) {}

    std::optional<Value> document() {
        Value v;
        if (!parseValue(v, 0)) return std::nullopt;
        skipSpace();
        // Only white space may follow the value: "1 2" is refused.
        if (m_p != m_end) return std::nullopt;
        return v;
    }

private:
    void skipSpace() {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    // Does not look past the word: in "nullx" it accepts "null", and the caller then fails on the
    // "x".
    bool literal(const char* m) {
        for (; *m; ++m, ++m_p)
            if (m_p == m_end || *m_p != *m) return false;
        return true;
    }

    bool parseValue(Value& v, int depth) {
        if (depth > maxDepth) return false;
        skipSpace();
        if (m_p == m_end) return false;
        switch (*m_p) {
        case '{':
            return parseObject(v, depth);
        case '[':
            return parseArray(v, depth);
        case '"':
            v.type = Value::Type::String;
            return parseString(v.text);
        case 't':
            v.type = Value::Type::Boolean;
            v.boolean = true;
            return literal("true");
        case 'f':
            v.type = Value::Type::Boolean;
            return literal("false");
        case 'n':
            v.type = Value::Type::Null;
            return literal("null");
        default:
            // Any other character is tried as a number; `parseNumber` refuses it unless it is '-'
            // or a digit.
            v.type = Value::Type::Number;
            return parseNumber(v.number);
        }
    }

    bool parseObject(Value& v, int depth) {
        v.type = Value::Type::Object;
        ++m_p;
        skipSpace();
        // The empty object is handled before the loop because the loop demands a key on each pass.
        // That is also what refuses a comma before the closing brace.
        if (m_p != m_end && *m_p == '}') return ++m_p, true;
        while (true) {
            skipSpace();
            QString key;
            if (m_p == m_end || *m_p != '"' || !parseString(key)) return false;
            skipSpace();
            if (m_p == m_end || *m_p++ != ':') return false;
            Value member;
            if (!parseValue(member, depth + 1)) return false;
            // Repeated keys are all kept, in source order; `Value::member` decides between them.
            v.object.push_back(Member{std::move(key), std::move(member)});
            skipSpace();
            if (m_p == m_end) return false;
            const char c = *m_p++;
            if (c == '}') return true;
            if (c != ',') return false;
        }
    }

    bool parseArray(Value& v, int depth) {
        v.type = Value::Type::Array;
        ++m_p;
        skipSpace();
        if (m_p != m_end && *m_p == ']') return ++m_p, true;
        while (true) {
            Value element;
            // After a comma another value must follow: in "[1,]" the ']' reaches `parseNumber` and
            // fails.
            if (!parseValue(element, depth + 1)) return false;
            v.array.push_back(std::move(element));
            skipSpace();
            if (m_p == m_end) return false;
            const char c = *m_p++;
            if (c == ']') return true;
            if (c != ',') return false;
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool parseNumber(QByteArray& text) {
        const char* start = m_p;
        if (m_p != m_end && *m_p == '-') ++m_p;
        if (m_p == m_end) return false;
        // A leading zero stands alone: "01" is read as "0", and the caller then fails on the "1".
        if (*m_p == '0')
            ++m_p;
        else if (isDigit(*m_p))
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        else
            return false;
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            // A point needs a digit after it, so "1." is refused; the exponent below has the same
            // rule.
            if (m_p == m_end || !isDigit(*m_p)) return false;
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (m_p == m_end || !isDigit(*m_p)) return false;
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        }
        // A copy of the exact spelling ("1.10" stays "1.10"), so the value does not depend on the
        // input buffer.
        text = QByteArray(start, m_p - start);
        return true;
    }

    bool hex4(char16_t& u) {
        // Checking for four bytes once lets the loop read without testing for the end. Each digit
        // shifts the earlier ones up by four bits: "00e9" ends as 0xE9.
        if (m_end - m_p < 4) return false;
        u = 0;
        for (int i = 0; i < 4; ++i, ++m_p) {
            const char c = *m_p;
            const int d = isDigit(c)               ? c - '0'
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
            if (d < 0) return false;
            u = char16_t(u << 4 | d);
        }
        return true;
    }

    bool parseString(QString& text) {
        ++m_p; // the opening quote
        // Collected as UTF-8 and decoded once at the end, because a character of several bytes
        // arrives here one byte at a time.
        QByteArray bytes;
        while (true) {
            if (m_p == m_end) return false;
            const char c = *m_p++;
            if (c == '"') break;
            // The cast matters where `char` is signed: bytes from 0x80 up would be negative and
            // pass for control characters.
            if (std::uint8_t(c) < 0x20) return false;
            if (c != '\\') {
                bytes.append(c);
                continue;
            }
            if (m_p == m_end) return false;
            switch (*m_p++) {
            case '"':
                bytes.append('"');
                break;
            case '\\':
                bytes.append('\\');
                break;
            case '/':
                bytes.append('/');
                break;
            case 'b':
                bytes.append('\b');
                break;
            case 'f':
                bytes.append('\f');
                break;
            case 'n':
                bytes.append('\n');
                break;
            case 'r':
                bytes.append('\r');
                break;
            case 't':
                bytes.append('\t');
                break;
            case 'u': {
                char16_t u[2];
                if (!hex4(u[0])) return false;
                int n = 1;
                if (QChar::isHighSurrogate(u[0]) && m_end - m_p >= 6 && m_p[0] == '\\' && m_p[1] == 'u') {
                    const char* back = m_p;
                    m_p += 2;
                    if (!hex4(u[1])) return false;
                    if (QChar::isLowSurrogate(u[1]))
                        n = 2;
                    else
                        m_p = back;
                }
                bytes.append(QString(reinterpret_cast<const QChar*>(u), n).toUtf8());
                break;
            }
            default:
                return false;
            }
        }
        text = QString::fromUtf8(bytes);
        return true;
    }

    // The next unread byte. The input need not end in a NUL, so reads are preceded by a check
    // against `m_end`.
    const char* m_p;
    const char* m_end;
};

} // namespace

// Accepts plain digits only: "-1", "1.0" and "1e3" give nothing. So does a number beyond 64 bits,
// such as 18446744073709551616, rather than wrapping.
std::optional<std::uint64_t> Value::toUnsigned() const {
    if (type != Type::Number || number.isEmpty()) return std::nullopt;
    for (char c : number)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t v = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), v);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return v;
}

// Reads the kept text without regard to the locale; a number out of a double's range, such as
// "1e999", gives nothing.
std::optional<double> Value::toDouble() const {
    if (type != Type::Number) return std::nullopt;
    double v = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), v);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return v;
}

// The last of several equal keys wins: {"a":1,"a":2} gives 2. Null means the key is absent,
// whereas a JSON null is returned as a value of type Null. The pointer leads into this value's own
// list and is good only while that list is unchanged.
const Value* Value::member(QStringView key) const {
    const Value* found = nullptr;
    for (const Member& m : object)
        if (m.key == key) found = &m.value;
    return found;
}

std::optional<Value> parse(QByteArrayView json) {
    return Parser(json).document();
}

// Escapes byte by byte, which works on UTF-8 because the bytes of a longer character are all 0x80
// or above and cannot match a quote or a backslash. They are copied as they are.
QByteArray stringLiteral(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray s;
    s.reserve(utf8.size() + 2);
    s.append('"');
    for (char c : utf8) {
        switch (c) {
        case '"':
            s.append("\\\"");
            break;
        case '\\':
            s.append("\\\\");
            break;
        case '\n':
            s.append("\\n");
            break;
        case '\r':
            s.append("\\r");
            break;
        case '\t':
            s.append("\\t");
            break;
        default:
            if (std::uint8_t(c) < 0x20)
                s.append(QByteArray("\\u00") + QByteArray::number(int(c), 16).rightJustified(2, '0'));
            else
                s.append(c);
        }
    }
    s.append('"');
    return s;
}

QByteArray doubleLiteral(double value) {
    // JSON has no form for NaN or the infinities, so they are written as 0.
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    // Without a precision, `to_chars` writes the shortest text that reads back as the same double:
    // 0.1 gives "0.1".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? QByteArray(buffer, end - buffer) : QByteArray("0");
}

QByteArray integerLiteral(std::uint64_t value) {
    // The largest 64-bit value has 20 digits, so the conversion cannot run out of room and `error`
    // is not checked.
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, end - buffer);
}

} // namespace vl::ExactJson
