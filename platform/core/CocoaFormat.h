#pragma once

#include <QString>

#include <cstdint>
#include <type_traits>
#include <variant>
#include <vector>

namespace vl {

// One argument of a printf-style format in the platform's manner.
class FormatArg {
public:
    FormatArg(const QString& s) : m_value(s) {}
    FormatArg(const char* s) : m_value(QString::fromUtf8(s)) {}
    FormatArg(double d) : m_value(d) {}
    FormatArg(float f) : m_value(double(f)) {}
    template <typename I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    FormatArg(I i) {
        if constexpr (std::is_signed_v<I>)
            m_value = static_cast<std::int64_t>(i);
        else
            m_value = static_cast<std::uint64_t>(i);
    }
    FormatArg(bool b) : m_value(std::int64_t(b ? 1 : 0)) {}

    // The text %@ shows for this value.
    QString description() const;
    std::int64_t toInt() const;
    std::uint64_t toUInt() const;
    double toDouble() const;

private:
    std::variant<QString, std::int64_t, std::uint64_t, double> m_value;
};

// Formats `format` with `args` as the platform's string formatting does: %@ (any value as text),
// %d %i %ld %lld %u %x %o, %f %e %g with flags, width and precision, %c, %s, %%, and the positional
// forms ("%2$@"). A conversion without an argument gives nothing rather than failing. %f writes
// `decimalPoint` between its whole and decimal digits (a localized format's separator).
QString formatCocoa(const QString& format, const std::vector<FormatArg>& args, QChar decimalPoint = u'.');

} // namespace vl
