/*
 * Checks that JSON text is written and read back without loss: strings and numbers go through
 * their literal and the parser and must come back equal, and objects keep order and repeats. The
 * parser gives an empty result for invalid text, so the tests assert that there is one before
 * looking into it.
 */
#include "core/ExactJson.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vl;
using ExactJson::Value;

TEST(ExactJson, StringsRoundTrip) {
    // The null string comes back as an empty one, which QString compares as equal. The control
    // character has to be written as an escape, since the parser refuses it raw.
    for (const QString& s : {QString(), QStringLiteral("a/b"), QStringLiteral("tab\tnl\n\"q\" \\ \x01"),
                             QStringLiteral("\U0001F3BB Violon")}) {
        SCOPED_TRACE(s.toStdString());
        const auto v = ExactJson::parse(ExactJson::stringLiteral(s));
        ASSERT_TRUE(v);
        EXPECT_EQ(v->type, Value::Type::String);
        EXPECT_EQ(v->text, s);
    }
    const auto escaped = ExactJson::parse(R"("\ud83c\udfbb \u00e9 \/")");
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->text, QStringLiteral("\U0001F3BB \u00e9 /"));
}

TEST(ExactJson, NumbersRoundTripExactly) {
    // The last two are the smallest positive and the largest finite double. They are compared
    // without tolerance, so the literal must carry enough digits.
    for (double d : {0.0, 1.0 / 3.0, 1712345678.123456789, -62135769600.0, 5e-324, 1.7976931348623157e308}) {
        SCOPED_TRACE(d);
        const auto v = ExactJson::parse(ExactJson::doubleLiteral(d));
        ASSERT_TRUE(v);
        EXPECT_EQ(v->toDouble(), d);
    }
    // The middle value is 2^53 + 1, the first whole number a double cannot hold; a detour through
    // double would turn it into 2^53.
    for (std::uint64_t u :
         {std::uint64_t(0), std::uint64_t(1) << 53 | 1, std::numeric_limits<std::uint64_t>::max()}) {
        SCOPED_TRACE(u);
        const auto v = ExactJson::parse(ExactJson::integerLiteral(u));
        ASSERT_TRUE(v);
        EXPECT_EQ(v->toUnsigned(), u);
    }
    // JSON has no way to write infinity, so zero takes its place.
    EXPECT_EQ(ExactJson::doubleLiteral(std::numeric_limits<double>::infinity()), "0");
}

TEST(ExactJson, UnsignedOnlyForPlainDigitsThatFit) {
    struct Case {
        const char* json;
        std::optional<std::uint64_t> expected;
    };
    // Each text is valid JSON and parses; the refusal comes from toUnsigned alone. Even "1.0", a
    // whole number, is refused for the way it is written.
    const Case cases[] = {
        {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
        {"0", 0},
        {"18446744073709551616", std::nullopt}, // one past 64 bits
        {"-1", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"\"12\"", std::nullopt}, // a string, not a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto v = ExactJson::parse(c.json);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->toUnsigned(), c.expected);
    }
}

// Objects keep their members in file order, repeats included; member() answers the last one.
TEST(ExactJson, ObjectsKeepFileOrder) {
    const auto v = ExactJson::parse(R"({"z": 1, "a": [true, null], "m": {"k": "x"}, "a": false})");
    ASSERT_TRUE(v);
    ASSERT_EQ(v->type, Value::Type::Object);
    QStringList keys;
    for (const ExactJson::Member& m : v->object)
        keys.append(m.key);
    EXPECT_EQ(keys, (QStringList{"z", "a", "m", "a"}));
    const Value* a = v->member(u"a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->type, Value::Type::Boolean);
    EXPECT_FALSE(a->boolean);
    // The first "a" can only be reached by its position, as looking it up by name gives the later
    // one.
    const Value& array = v->object[1].value;
    ASSERT_EQ(array.array.size(), 2u);
    EXPECT_EQ(array.array[0].type, Value::Type::Boolean);
    EXPECT_TRUE(array.array[0].boolean);
    EXPECT_EQ(array.array[1].type, Value::Type::Null);
    ASSERT_TRUE(v->member(u"m"));
    EXPECT_EQ(v->member(u"m")->member(u"k")->text, "x");
    EXPECT_EQ(v->member(u"missing"), nullptr);
    EXPECT_EQ(v->object[0].value.number, "1"); // the number's text as written
}

TEST(ExactJson, RejectsInvalidText) {
    struct Case {
        QByteArray json;
        const char* reason;
    };
    const Case cases[] = {
        {"\"\x01\"", "control character in a string"},
        {"\"\\x\"", "unknown escape"},
        {"\"open", "unterminated string"},
        {"01", "leading zero"},
        {"1.", "no digit after the point"},
        {"-", "sign alone"},
        {"+1", "plus sign"},
        {"tru", "truncated literal"},
        {"[1,]", "trailing comma"},
        {"{\"a\"}", "member without a value"},
        {"{\"a\":1} x", "text after the document"},
        {"", "empty text"},
        {QByteArray(258, '[') + QByteArray(258, ']'), "nested too deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_FALSE(ExactJson::parse(c.json));
    }
    // With the 258 levels refused above, this places the depth limit between the two without
    // fixing its exact value.
    EXPECT_TRUE(ExactJson::parse(QByteArray(200, '[') + QByteArray(200, ']')));
}
