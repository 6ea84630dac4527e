/*
 * Expands printf-style formats into a QString independently of the locale, apart from a decimal
 * point the caller may supply. `formatCocoa` makes one pass over the format, copying plain text
 * and reading each directive in a fixed order: position, flags, width, precision, length letters,
 * conversion letter. An argument's stored type need not match the letter, because the `FormatArg`
 * accessors convert between text, integers and reals. Text, characters and plain %f are laid out
 * here with `pad`; the other numeric forms go to `QString::asprintf` through a rebuilt directive.
 */
#include "CocoaFormat.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace vl {

QString FormatArg::description() const {
    if (auto s = std::get_if<QString>(&m_value)) return *s;
    if (auto i = std::get_if<std::int64_t>(&m_value)) return QString::number(*i);
    if (auto u = std::get_if<std::uint64_t>(&m_value)) return QString::number(*u);
    // A real shows in its shortest exact form: "1.5", "3", "0.1".
    return QString::number(std::get<double>(m_value), 'g', QLocale::FloatingPointShortest);
}

// Reals truncate toward zero (2.9 gives 2, -2.9 gives -2). NaN and the infinities give 0, because
// casting them to an integer is undefined. Text that is not a whole number gives 0.
std::int64_t FormatArg::toInt() const {
    if (auto i = std::get_if<std::int64_t>(&m_value)) return *i;
    if (auto u = std::get_if<std::uint64_t>(&m_value)) return static_cast<std::int64_t>(*u);
    if (auto d = std::get_if<double>(&m_value)) return std::isfinite(*d) ? static_cast<std::int64_t>(*d) : 0;
    return std::get<QString>(m_value).toLongLong();
}

// A negative integer wraps to 64 bits: -1 under %u prints 18446744073709551615.
std::uint64_t FormatArg::toUInt() const {
    if (auto u = std::get_if<std::uint64_t>(&m_value)) return *u;
    return static_cast<std::uint64_t>(toInt());
}

double FormatArg::toDouble() const {
    if (auto d = std::get_if<double>(&m_value)) return *d;
    if (auto i = std::get_if<std::int64_t>(&m_value)) return double(*i);
    if (auto u = std::get_if<std::uint64_t>(&m_value)) return double(*u);
    return std::get<QString>(m_value).toDouble();
}

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads a decimal number at `i`; -1 when there is none.
int readNumber(const QString& s, qsizetype& i) {
    if (i >= s.size() || !isDigit(s[i])) return -1;
    int n = 0;
    while (i < s.size() && isDigit(s[i]))
        n = n * 10 + (s[i++].unicode() - '0');
    return n;
}

// Fixed notation of the exact binary value, without the locale: "nan" and "inf" as printf writes them.
QString fixed(double value, int precision) {
    if (std::isnan(value)) return QStringLiteral("nan");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // The largest double has 309 digits before the point; a sign and the point make 311, so 320
    // bytes beyond the decimals are enough and the result needs no error check.
    std::vector<char> buffer(std::size_t(precision) + 320);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, precision);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

// Never shortens the text; a width of -1, meaning none, returns it unchanged.
QString pad(const QString& text, int width, bool left) {
    if (width <= text.size()) return text;
    const QString fill(width - text.size(), QLatin1Char(' '));
    return left ? text + fill : fill + text;
}

} // namespace

QString formatCocoa(const QString& format, const std::vector<FormatArg>& args, QChar decimalPoint) {
    QString out;
    out.reserve(format.size() + 16);
    // Only directives without a position move `next` on, so "%2$@ %@" with "a" and "b" gives "b
    // a".
    std::size_t next = 0;
    auto argument = [&](int position) -> const FormatArg* {
        const std::size_t index = position > 0 ? std::size_t(position - 1) : next++;
        return index < args.size() ? &args[index] : nullptr;
    };

    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        const qsizetype start = i++;
        if (i < format.size() && format[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // Positional index "n$".
        int position = 0;
        {
            // Read through a copy of `i`, since only a following '$' makes the number a position.
            // In "%05d" the digits stay unread here and are taken again as the flag 0 and the
            // width 5.
            qsizetype j = i;
            const int n = readNumber(format, j);
            if (n > 0 && j < format.size() && format[j] == QLatin1Char('$')) {
                position = n;
                i = j + 1;
            }
        }
        QString flags;
        while (i < format.size() && QStringLiteral("-+ #0'").contains(format[i])) {
            // The apostrophe is accepted but dropped, so digits come out ungrouped.
            if (format[i] != QLatin1Char('\'')) flags += format[i];
            ++i;
        }
        int width = -1;
        if (i < format.size() && format[i] == QLatin1Char('*')) {
            ++i;
            // A `*` takes its value from the sequence before the converted argument does: "%*d"
            // with 5 and 42 pads 42 to five places.
            const FormatArg* w = argument(0);
            width = w ? int(w->toInt()) : -1;
        } else {
            width = readNumber(format, i);
        }
        int precision = -1;
        if (i < format.size() && format[i] == QLatin1Char('.')) {
            ++i;
            if (i < format.size() && format[i] == QLatin1Char('*')) {
                ++i;
                const FormatArg* p = argument(0);
                precision = p ? int(p->toInt()) : -1;
            } else {
                // A point without digits means precision 0, as in C: "%.f" of 3.7 gives "4".
                precision = std::max(0, readNumber(format, i));
            }
        }
        while (i < format.size() && QStringLiteral("hlqLzjt").contains(format[i]))
            ++i;
        if (i >= format.size()) {
            // The format ended inside a directive, which is copied as written: "50%" stays "50%".
            out += format.mid(start);
            break;
        }
        const QChar conv = format[i++];
        const bool left = flags.contains(QLatin1Char('-'));
        // Rebuilt without the position and the length letters, and with each `*` replaced by its
        // value. "%1$05ld" becomes "%05" here and "%05lld" at the call, which matches the 64-bit
        // value passed.
        QString directive = QLatin1Char('%') + flags;
        if (width >= 0) directive += QString::number(width);
        if (precision >= 0) directive += QLatin1Char('.') + QString::number(precision);

        const FormatArg* arg = argument(position);
        switch (conv.unicode()) {
        case '@':
        case 's':
        case 'S': {
            QString text = arg ? arg->description() : QString();
            // The cut comes before the padding: "%5.2s" of "abcd" gives "ab" after three spaces.
            if (precision >= 0) text.truncate(precision);
            out += pad(text, width, left);
            break;
        }
        case 'd':
        case 'i':
        case 'D':
            out += QString::asprintf((directive + QStringLiteral("lld")).toLatin1().constData(),
                                     static_cast<long long>(arg ? arg->toInt() : 0));
            break;
        case 'u':
        case 'U':
        case 'x':
        case 'X':
        case 'o':
        case 'O': {
            // The capitals U and O are turned into the lower-case letters that follow "ll"; X
            // keeps its case, which selects capital hex digits.
            const char type = conv == QLatin1Char('U')   ? 'u'
                              : conv == QLatin1Char('O') ? 'o'
                                                         : char(conv.unicode());
            out += QString::asprintf(
                (directive + QStringLiteral("ll") + QLatin1Char(type)).toLatin1().constData(),
                static_cast<unsigned long long>(arg ? arg->toUInt() : 0));
            break;
        }
        case 'f':
        case 'F':
            // The platform rounds the exact binary value (0.625 gives "0.62"); Qt's own
            // formatting rounds its shortest decimal form instead.
            if (flags.isEmpty() || flags == QLatin1String("-")) {
                out += pad(fixed(arg ? arg->toDouble() : 0.0, precision < 0 ? 6 : precision)
                               .replace(u'.', decimalPoint),
                           width, left);
                break;
            }
            // Signs, zero filling and '#' are left to `asprintf`, which writes '.', so the decimal
            // point is replaced afterwards.
            out += QString::asprintf((directive + conv).toLatin1().constData(), arg ? arg->toDouble() : 0.0)
                       .replace(u'.', decimalPoint);
            break;
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // These forms keep '.' whatever `decimalPoint` is.
            out += QString::asprintf((directive + conv).toLatin1().constData(), arg ? arg->toDouble() : 0.0);
            break;
        case 'c':
        case 'C': {
            // A missing argument or a code of 0 gives no character, only the padding. Codes above
            // U+FFFF become two UTF-16 units, which `pad` counts as two places.
            const char32_t code = arg ? char32_t(arg->toUInt()) : 0;
            out += pad(code ? QString::fromUcs4(&code, 1) : QString(), width, left);
            break;
        }
        default:
            // Not a conversion: keep the text as written.
            out += format.mid(start, i - start);
            break;
        }
    }
    return out;
}

} // namespace vl
