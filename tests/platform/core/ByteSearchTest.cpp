/*
 * Compares findBytes with QByteArray::indexOf on generated input, then with results worked out by
 * hand for the edge cases.
 */
#include "core/ByteSearch.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace vl;

// The vectorised search against the plain one, across block boundaries and near the end.
TEST(ByteSearch, AgreesWithThePlainSearch) {
    // A fixed seed gives the same inputs on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps, which the generator relies on.
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 129 and needles from 1 to 6 bytes, so empty haystacks and needles
        // longer than the haystack can come up too.
        const qsizetype n = next() % 130;
        QByteArray haystack(n, '\0');
        for (char& c : haystack)
            c = char('a' + next() % 3); // a small alphabet: many partial matches
        const qsizetype m = 1 + next() % 6;
        QByteArray needle(m, '\0');
        for (char& c : needle)
            c = char('a' + next() % 3);
        SCOPED_TRACE(haystack.toStdString() + " / " + needle.toStdString());
        ASSERT_EQ(findBytes(haystack, needle), haystack.indexOf(needle));
    }
}

TEST(ByteSearch, EdgesOfTheHaystack) {
    const QByteArray tail = QByteArray(100, 'x') + "<?xml";
    // The end moves through the needle: from 95 to 104 bytes it is absent or cut short, and only
    // at 105 is it found, at 100.
    for (qsizetype cut = 95; cut <= tail.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(findBytes(tail.first(cut), "<?xml"), cut == tail.size() ? 100 : -1);
    }
    struct Case {
        const char* name;
        QByteArray haystack;
        QByteArray needle;
        qsizetype expected;
    };
    const Case cases[] = {
        {"empty haystack", "", "a", -1},
        {"empty needle", "abc", "", 0},
        {"needle longer than the haystack", "ab", "abc", -1},
        {"whole haystack", "<?xml", "<?xml", 0},
        {"zero bytes inside", QByteArray("a\0b\0c", 5), QByteArray("\0c", 2), 3},
        {"first and last bytes match, middle does not", QByteArray(64, 'a') + "axxa" + "abca", "abca", 68},
        {"bytes above 0x7f", QByteArray(40, '\x80') + "\xff\xfe", "\xff\xfe", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findBytes(c.haystack, c.needle), c.expected);
    }
}
