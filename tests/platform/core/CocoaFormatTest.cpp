/*
 * Runs formatCocoa over rows of format, arguments and expected text: printf-style codes, the %@
 * code that takes strings and numbers alike, then what happens when arguments are missing or a
 * code is unknown.
 */
#include "core/CocoaFormat.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vl;

TEST(CocoaFormat, FormatsEachCode) {
    // Exact ties go to the even digit: 2.25 gives 2.2 and 2.5 gives 2. A width pads on the left,
    // or on the right after a minus sign. Positions such as %2$ld count from one, so 10 and 3 come
    // out as "3 of 10".
    const struct {
        const char* format;
        std::vector<FormatArg> args;
        const char* expected;
    } cases[] = {
        {"%@ on “%@”", {QStringLiteral("Split"), QStringLiteral("Violins")}, "Split on “Violins”"},
        {"%d", {-42}, "-42"},
        {"%ld tracks", {3L}, "3 tracks"},
        {"%lld", {std::numeric_limits<long long>::min()}, "-9223372036854775808"},
        {"%llu", {std::numeric_limits<unsigned long long>::max()}, "18446744073709551615"},
        {"%.1f ms", {12.345}, "12.3 ms"},
        {"%.1f", {-0.06}, "-0.1"},
        {"%f", {1.5}, "1.500000"},
        // The exact binary value is rounded: 0.625 is a tie, 0.615 lies below 0.615.
        {"(%.2f, %.2f)", {0.625, 0.615}, "(0.62, 0.61)"},
        {"%-6.1f|%.0f", {2.25, 2.5}, "2.2   |2"},
        {"%5.2f|", {3.14159}, " 3.14|"},
        {"%03d", {7}, "007"},
        {"%x", {255}, "ff"},
        {"%@", {42}, "42"},
        {"%@", {1.5}, "1.5"},
        {"%5@|%-5@|", {QStringLiteral("ab"), QStringLiteral("cd")}, "   ab|cd   |"},
        {"100%% sure", {1}, "100% sure"},
        {"%2$@ %1$@", {QStringLiteral("world"), QStringLiteral("hello")}, "hello world"},
        {"%2$ld of %1$ld", {10L, 3L}, "3 of 10"},
        {"%c", {int(U'é')}, "é"},
        {"%s", {"plain"}, "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(formatCocoa(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected));
    }
}

TEST(CocoaFormat, MissingArgumentsGiveEmptyValues) {
    EXPECT_EQ(formatCocoa(QStringLiteral("%@ and %@"), {QStringLiteral("one")}), QStringLiteral("one and "));
    EXPECT_EQ(formatCocoa(QStringLiteral("%ld"), {}), QStringLiteral("0"));
    // A position past the last argument counts as missing, so a text code gives nothing.
    EXPECT_EQ(formatCocoa(QStringLiteral("%3$@"), {1, 2}), QString());
}

TEST(CocoaFormat, UnknownOrTrailingPercentIsKept) {
    // The argument is left unused; the percent sign has no code after it and stands for itself.
    EXPECT_EQ(formatCocoa(QStringLiteral("50%"), {1}), QStringLiteral("50%"));
    EXPECT_EQ(formatCocoa(QStringLiteral("a %k b"), {1}), QStringLiteral("a %k b"));
}
