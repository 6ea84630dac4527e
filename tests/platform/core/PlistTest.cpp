/*
 * Checks reading and writing of property lists in XML and binary form, and the resolving of keyed
 * archives. Most checks write a PlistValue and compare what reads back. Input that the writer
 * would not produce is built by hand, either byte by byte with binaryPlist or as XML text. Input
 * that cannot be read is expected to give an empty optional, and a value that cannot be written an
 * empty byte array. The last part builds archives as tables of objects that refer to each other by
 * index, and compares the resolved tree.
 */
#include "TestEnv.h"

#include "core/Plist.h"

#include <QDir>
#include <QTimeZone>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

namespace vl {
// Failures show the value in its XML form.
void PrintTo(const PlistValue& value, std::ostream* os) {
    *os << (value.isNull() ? QByteArray("null") : writePlist(value, PlistFormat::Xml)).toStdString();
}
} // namespace vl

using namespace vl;

namespace {

const PlistFormat kFormats[] = {PlistFormat::Xml, PlistFormat::Binary};

const char* formatName(PlistFormat format) {
    return format == PlistFormat::Xml ? "xml" : "binary";
}

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

// The parameter type makes a braced list an array, even an empty one, where the same braces could
// also stand for a dictionary.
PlistValue array(PlistValue::Array items) {
    return PlistValue(std::move(items));
}

// A binary property list built byte by byte (objects given with their marker; references 4 bytes wide).
QByteArray binaryPlist(const std::vector<QByteArray>& objects, std::uint64_t top = 0) {
    // The layout is an 8-byte header, the objects, a table with the offset of each object, and a
    // 32-byte trailer. With the single object 0x09, the object lies at offset 8, the table at 9
    // holds the four bytes 0 0 0 8, and the whole list is 9 + 4 + 32 = 45 bytes long.
    QByteArray out("bplist00");
    std::vector<std::uint32_t> offsets;
    for (const QByteArray& object : objects) {
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        out += object;
    }
    // Appends the lowest size bytes of v, the highest of them first, as all numbers in the binary
    // form are big-endian.
    const auto be = [&out](std::uint64_t v, int size) {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
            out.append(static_cast<char>(v >> shift));
    };
    const std::uint64_t table = out.size();
    for (std::uint32_t offset : offsets)
        be(offset, 4);
    // The trailer: six zero bytes, the width of an offset and of a reference (4 each), then the
    // object count, the index of the root and the offset of the table as 8-byte numbers. The
    // counts and indexes are written unchecked, so a test can name a root that does not exist.
    out += QByteArray(6, 0);
    be(4, 1);
    be(4, 1);
    be(objects.size(), 8);
    be(top, 8);
    be(table, 8);
    return out;
}

QByteArray object(std::initializer_list<int> bytes) {
    QByteArray out;
    for (int b : bytes)
        out.append(static_cast<char>(b));
    return out;
}

// An array object of up to 14 references.
QByteArray arrayObject(std::initializer_list<int> refs) {
    // The low half of the marker holds the count. The value 15 there means that a separate length
    // follows, hence the limit of 14. Each reference takes four bytes, to match the width given in
    // the trailer of binaryPlist.
    QByteArray out(1, static_cast<char>(0xA0 | refs.size()));
    for (int r : refs)
        out += object({r >> 24, (r >> 16) & 0xff, (r >> 8) & 0xff, r & 0xff});
    return out;
}

} // namespace

TEST(PlistTest, EveryKindOfValueRoundTripsInBothFormats) {
    const PlistValue::Dictionary nested{
        {"Name", "Cello"},
        {"Output", array({PlistValue::Dictionary{{"MB1", 24}, {"Status", "Note ON"}}, array({})})},
        {"Flags", array({true, 1.5, PlistValue::Dictionary{}})},
    };
    const struct {
        const char* name;
        PlistValue value;
    } cases[] = {
        {"ascii string", "Sustain"},
        {"empty string", ""},
        {"japanese string", QStringLiteral("チェロ・スタッカート")},
        {"accented string", QStringLiteral("Détaché à l’archet")},
        {"zero", 0},
        {"minus one", -1},
        {"int64 min", PlistValue(std::numeric_limits<qint64>::min())},
        {"int64 max", PlistValue(std::numeric_limits<qint64>::max())},
        {"int64 max + 1 unsigned", PlistValue::unsignedInteger(std::uint64_t(INT64_MAX) + 1)},
        {"uint64 max", PlistValue::unsignedInteger(UINT64_MAX)},
        {"small real", 0.1},
        {"negative tiny real", -2.5e-300},
        {"huge real", 1e300},
        {"true", true},
        {"false", false},
        {"date", utc(2024, 3, 5, 10, 20, 30)},
        {"date just before 2001", utc(2000, 12, 31, 23, 59, 59)},
        // Seconds since 2001 beyond the int32 range libplist's date setters take.
        {"date 1850", utc(1850, 6, 1, 12)},
        {"date 2200", utc(2200, 1, 1)},
        {"data", QByteArray("\x00\x01\xff\xfe text", 9)},
        {"empty data", QByteArray()},
        {"uid 0", PlistValue::uid(0)},
        {"uid large", PlistValue::uid(0x12345678)},
        {"empty dictionary", PlistValue::Dictionary{}},
        {"empty array", array({})},
        {"nested containers", PlistValue::Dictionary{{QStringLiteral("日本語キー"), nested},
                                                     {"list", array({nested, array({array({})})})}}},
    };
    for (PlistFormat format : kFormats) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(formatName(format)) + ": " + c.name);
            // A scalar root and the same value inside a container.
            for (const PlistValue& value : {c.value, PlistValue(PlistValue::Dictionary{{"v", c.value}})}) {
                // An empty result means that the value could not be written, so it is ruled out
                // before the bytes are read back.
                const QByteArray bytes = writePlist(value, format);
                ASSERT_FALSE(bytes.isEmpty());
                EXPECT_EQ(bytes.startsWith("bplist00"), format == PlistFormat::Binary);
                EXPECT_EQ(readPlist(bytes), std::optional(value));
            }
        }
    }
}

TEST(PlistTest, SixtyFourBitIntegersKeepTheirSignInEitherFormat) {
    const struct {
        const char* name;
        PlistValue value;
        const char* xmlText;
        bool isUnsigned;
        qint64 asInt64;
        // The readers are called with the fallback 7, so a 7 in these two columns means that the
        // number does not fit the type. For example, -1 gives 7 as unsigned, and INT64_MAX + 1
        // gives 7 as signed, while INT64_MAX fits both and counts as signed.
        std::uint64_t asUInt64;
    } cases[] = {
        {"int64 min", PlistValue(std::numeric_limits<qint64>::min()),
         "<integer>-9223372036854775808</integer>", false, std::numeric_limits<qint64>::min(), 7},
        {"minus one", -1, "<integer>-1</integer>", false, -1, 7},
        {"int64 max", PlistValue(std::numeric_limits<qint64>::max()),
         "<integer>9223372036854775807</integer>", false, std::numeric_limits<qint64>::max(), INT64_MAX},
        {"int64 max + 1", PlistValue::unsignedInteger(std::uint64_t(INT64_MAX) + 1),
         "<integer>9223372036854775808</integer>", true, 7, std::uint64_t(INT64_MAX) + 1},
        {"uint64 max", PlistValue::unsignedInteger(UINT64_MAX), "<integer>18446744073709551615</integer>",
         true, 7, UINT64_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(writePlist(c.value, PlistFormat::Xml).contains(c.xmlText));
        for (PlistFormat format : kFormats) {
            SCOPED_TRACE(formatName(format));
            const std::optional<PlistValue> read = readPlist(writePlist(c.value, format));
            ASSERT_TRUE(read);
            EXPECT_EQ(read->isUnsigned(), c.isUnsigned);
            EXPECT_EQ(read->toInt64(7), c.asInt64);
            EXPECT_EQ(read->toUInt64(7), c.asUInt64);
        }
    }
}

TEST(PlistTest, IntegersWrittenByOtherProgramsReadWithTheirSign) {
    // Eight 0xff bytes are -1 as an 8-byte integer, but UINT64_MAX as the low half of a 16-byte
    // one whose high half is zero. The low digit of the marker gives the width as a power of two:
    // 0x13 is 8 bytes, 0x14 is 16 and 0x10 is one. A single byte 0xff reads as 255, not as -1.
    const QByteArray ones(8, '\xff');
    const struct {
        const char* name;
        QByteArray bytes;
        PlistValue expected;
    } cases[] = {
        {"xml negative", "<plist version=\"1.0\"><integer>-1</integer></plist>", -1},
        {"xml above signed range", "<plist version=\"1.0\"><integer>18446744073709551615</integer></plist>",
         PlistValue::unsignedInteger(UINT64_MAX)},
        {"binary 8-byte negative", binaryPlist({object({0x13}) + ones}), -1},
        {"binary 16-byte unsigned", binaryPlist({object({0x14}) + QByteArray(8, 0) + ones}),
         PlistValue::unsignedInteger(UINT64_MAX)},
        {"binary 1-byte", binaryPlist({object({0x10, 0xff})}), 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readPlist(c.bytes), std::optional(c.expected));
    }
}

TEST(PlistTest, DatesKeepMillisecondsInBinaryAndSecondsInXml) {
    // The binary form stores seconds since 2001 as a double. The fractions .125 and .750 are exact
    // in binary, so the dates can be compared for equality.
    for (const QDateTime& date : {utc(2024, 3, 5, 10, 20, 30, 125), utc(2000, 12, 31, 23, 59, 58, 750)}) {
        SCOPED_TRACE(date.toString(Qt::ISODateWithMs).toStdString());
        EXPECT_EQ(readPlist(writePlist(date, PlistFormat::Binary)), std::optional(PlistValue(date)));
    }
    // In XML the fraction of a second is dropped: the date is rounded down, before 2001 as after.
    const struct {
        QDateTime date;
        const char* text;
        QDateTime read;
    } xmlCases[] = {
        {utc(2024, 3, 5, 10, 20, 30, 125), "<date>2024-03-05T10:20:30Z</date>", utc(2024, 3, 5, 10, 20, 30)},
        {utc(1999, 6, 1, 12, 0, 0, 400), "<date>1999-06-01T12:00:00Z</date>", utc(1999, 6, 1, 12)},
        {utc(2000, 12, 31, 23, 59, 59, 999), "<date>2000-12-31T23:59:59Z</date>",
         utc(2000, 12, 31, 23, 59, 59)},
        {utc(1850, 6, 1, 12, 0, 0, 1), "<date>1850-06-01T12:00:00Z</date>", utc(1850, 6, 1, 12)},
        {utc(1999, 6, 1, 12), "<date>1999-06-01T12:00:00Z</date>", utc(1999, 6, 1, 12)},
    };
    for (const auto& c : xmlCases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODateWithMs).toStdString());
        const QByteArray xml = writePlist(c.date, PlistFormat::Xml);
        EXPECT_TRUE(xml.contains(c.text)) << xml.toStdString();
        EXPECT_EQ(readPlist(xml), std::optional(PlistValue(c.read)));
    }
}

TEST(PlistTest, XmlAndBinaryOfARealFileReadTheSame) {
    VL_REQUIRE_FIXTURES(QStringLiteral("articulation-sets"));
    const std::optional<PlistValue> xml =
        readPlistFile(test::fixtures(QStringLiteral("articulation-sets/Synchron Strings (Cello).plist")));
    ASSERT_TRUE(xml);
    const QByteArray binary = writePlist(*xml, PlistFormat::Binary);
    // Both sides are optionals, so a failed read shows as a difference and not as a crash. The
    // next check dereferences the same read, and turns the binary form back into XML to close the
    // circle.
    EXPECT_EQ(readPlist(binary), xml);
    EXPECT_EQ(readPlist(writePlist(*readPlist(binary), PlistFormat::Xml)), xml);
}

TEST(PlistTest, ArticulationSetsReadWithTheirArticulationsAndOutputs) {
    VL_REQUIRE_FIXTURES(QStringLiteral("articulation-sets"));
    const struct {
        const char* file;
        const char* name;
        std::size_t count;
        const char* lastName;
        int firstOutputs;
        int lastMB1;
    } cases[] = {
        {"Cinematic Studio Strings.plist", "Cinematic Studio Strings", 9, "Pizzicato", 1, 31},
        {"Synchron Strings (Cello).plist", "Synchron Strings (Cello)", 17, "Custom 4", 2, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::optional<PlistValue> set =
            readPlistFile(test::fixtures(QStringLiteral("articulation-sets/") + c.file));
        ASSERT_TRUE(set);
        EXPECT_EQ((*set)["Name"].toString(), QString::fromUtf8(c.name));
        EXPECT_TRUE((*set)["MultipleOutputsActive"].toBool());
        EXPECT_TRUE((*set)["Switches"].isArray());
        const PlistValue& articulations = (*set)["Articulations"];
        ASSERT_EQ(articulations.size(), c.count);
        const PlistValue& first = articulations.at(0);
        EXPECT_EQ(first["Name"].toString(), QStringLiteral("(default)"));
        // The fallback -1 tells a stored 0 from a missing or unreadable ID. The check of ValueLow
        // below does the same.
        EXPECT_EQ(first["ID"].toInt64(-1), 0);
        EXPECT_EQ(first["Output"].size(), std::size_t(c.firstOutputs));
        EXPECT_EQ(first["Output"].at(0)["Status"].toString(), QStringLiteral("Note ON"));
        const PlistValue& last = articulations.at(c.count - 1);
        EXPECT_EQ(last["Name"].toString(), QString::fromUtf8(c.lastName));
        // In these sets the ID of the last articulation is its ArticulationID plus 1000, while the
        // first one, the default, has the ID 0.
        EXPECT_EQ(last["ID"].toInt64(), 1000 + last["ArticulationID"].toInt64());
        EXPECT_EQ(last["Output"].at(0)["MB1"].toInt64(), c.lastMB1);
        EXPECT_EQ(last["Output"].at(0)["ValueLow"].toInt64(-1), 0);
    }
}

TEST(PlistTest, DamagedInputGivesNothing) {
    // A sound binary list with a dictionary, an array, a string, a real and data. The cases below
    // and the loop at the end cut it short at different places.
    const QByteArray valid = writePlist(
        PlistValue::Dictionary{{"a", array({1, "two", 3.0})}, {"b", QByteArray("xyz")}}, PlistFormat::Binary);
    // In the binary key cases, object 0 is a dictionary (0xD1) with one pair: its key is object 1
    // and its value object 2. The key is then an ASCII text (0x53), a UTF-16 text (0x63) or an
    // integer (0x10). The XML case with a raw NUL passes its length of 76, as a QByteArray made
    // from a plain literal would end at the NUL.
    const struct {
        const char* reason;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"not a plist", "garbage that is not a property list"},
        {"unclosed xml", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>"},
        {"mismatched xml tags", "<plist version=\"1.0\"><array><string>x</string></plist>"},
        {"magic only", "bplist00"},
        {"binary without trailer", valid.left(valid.size() - 32)},
        {"binary cut in the middle", valid.left(valid.size() / 2)},
        {"binary root past the objects", binaryPlist({object({0x09})}, 5)},
        {"binary reference past the objects", binaryPlist({arrayObject({7})})},
        {"binary array containing itself", binaryPlist({arrayObject({0})})},
        {"binary cycle through two arrays", binaryPlist({arrayObject({1}), arrayObject({0})})},
        // libplist aborts the program on a dictionary key holding a NUL.
        {"binary key holding a NUL", binaryPlist({object({0xD1, 0, 0, 0, 1, 0, 0, 0, 2}),
                                                  object({0x53, 'a', 0, 'b'}), object({0x10, 1})})},
        {"binary UTF-16 key holding a NUL",
         binaryPlist({object({0xD1, 0, 0, 0, 1, 0, 0, 0, 2}), object({0x63, 0, 'a', 0, 0, 0, 'b'}),
                      object({0x10, 1})})},
        {"binary key that is no text",
         binaryPlist({object({0xD1, 0, 0, 0, 1, 0, 0, 0, 2}), object({0x10, 7}), object({0x10, 1})})},
        {"xml key holding a reference to NUL",
         "<plist version=\"1.0\"><dict><key>a&#0;b</key><integer>1</integer></dict></plist>"},
        {"xml key holding a hexadecimal reference to NUL",
         "<plist version=\"1.0\"><dict><key>a&#x00;b</key><integer>1</integer></dict></plist>"},
        {"xml holding a NUL byte",
         QByteArray("<plist version=\"1.0\"><dict><key>a\0b</key><integer>1</integer></dict></plist>", 76)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(readPlist(c.bytes), std::nullopt);
    }
    // Every proper prefix must be refused, from no bytes at all to all but the last one. The full
    // length is left out, as that is the valid list.
    for (qsizetype n = 0; n < valid.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(readPlist(valid.left(n)), std::nullopt);
    }
}

// libplist parses containers recursively; a deeply nested file used to overflow its stack.
TEST(PlistTest, NestingIsBoundedBeforeParsing) {
    // Puts depth opening tags before as many closing ones, so the innermost array is empty and
    // each other one holds a single child.
    const auto xmlNesting = [](int depth) {
        return "<plist version=\"1.0\">" + QByteArray("<array>").repeated(depth) +
               QByteArray("</array>").repeated(depth) + "</plist>";
    };
    // Builds a chain in which object i is an array that refers only to object i + 1, and the last
    // one is empty. A depth of 3 gives [1], [2], []. The references are four bytes wide, so even
    // 200000 objects can be numbered.
    const auto binaryNesting = [](int depth) {
        std::vector<QByteArray> objects;
        for (int i = 0; i + 1 < depth; ++i)
            objects.push_back(arrayObject({i + 1}));
        objects.push_back(arrayObject({}));
        return binaryPlist(objects);
    };
    // The cases pin the limit between 500 and 600 levels for both forms, without fixing the exact
    // number. The very deep ones must come back as refused and not end the test program.
    const struct {
        const char* name;
        QByteArray bytes;
        bool reads;
    } cases[] = {
        {"xml 500 deep", xmlNesting(500), true},
        {"xml 600 deep", xmlNesting(600), false},
        {"xml a million deep", xmlNesting(1'000'000), false},
        {"binary 500 deep", binaryNesting(500), true},
        {"binary 600 deep", binaryNesting(600), false},
        {"binary 200000 deep", binaryNesting(200'000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PlistValue> read = readPlist(c.bytes);
        ASSERT_EQ(read.has_value(), c.reads);
        if (read) {
            // The outermost array has exactly one child, the next level.
            EXPECT_EQ(read->size(), 1u);
        }
    }
}

// A shared object referenced from many places is fine as long as the graph has no deep chain.
TEST(PlistTest, SharedBinaryObjectsAreNotMistakenForCycles) {
    // 0: [1, 1, 2]; 1: [2, 2]; 2: "x"
    const QByteArray bytes = binaryPlist({arrayObject({1, 1, 2}), arrayObject({2, 2}), object({0x51, 'x'})});
    // Object 2 is reached five times, twice through each of the two uses of object 1 and once
    // directly. Only a path that leads back into itself is a cycle, so a check that refused any
    // object seen before would fail here. Each use reads as a full value of its own.
    EXPECT_EQ(readPlist(bytes), std::optional(array({array({"x", "x"}), array({"x", "x"}), "x"})));
}

TEST(PlistTest, ValuesWithoutPlistFormAreLeftOut) {
    EXPECT_TRUE(writePlist(PlistValue(), PlistFormat::Binary).isEmpty());
    EXPECT_TRUE(writePlist(PlistValue(), PlistFormat::Xml).isEmpty());
    // A null and an invalid date have no property list form. In a dictionary the whole entry goes,
    // in an array the element, so the elements behind it move up: the 1 at index 1 reads back at
    // index 0.
    const PlistValue withNulls =
        PlistValue::Dictionary{{"gone", PlistValue()}, {"kept", array({PlistValue(), 1, QDateTime()})}};
    for (PlistFormat format : kFormats) {
        SCOPED_TRACE(formatName(format));
        EXPECT_EQ(readPlist(writePlist(withNulls, format)),
                  std::optional(PlistValue(PlistValue::Dictionary{{"kept", array({1})}})));
    }
}

// libplist takes texts to their first NUL; such a value is not written rather than written cut short.
TEST(PlistTest, TextsHoldingANulAreNotWrittenCutShort) {
    const QString withNul = QStringLiteral("Note") + QChar(u'\0') + QStringLiteral("On");
    // The NUL is tried as the root, deep inside containers and as a key. In each place it must
    // stop the whole write, unlike a null, which is just left out.
    const PlistValue values[] = {
        PlistValue(withNul),
        PlistValue::Dictionary{{"Status", array({1, withNul})}},
        PlistValue::Dictionary{{withNul, 1}},
    };
    for (PlistFormat format : kFormats) {
        SCOPED_TRACE(formatName(format));
        for (const PlistValue& value : values)
            EXPECT_TRUE(writePlist(value, format).isEmpty());
        // The same shape without the NUL is written and read, so the refusals above come from the
        // NUL alone.
        EXPECT_FALSE(readPlist(writePlist(PlistValue::Dictionary{{"Status", "Note On"}}, format))->isNull());
    }
}

TEST(PlistTest, NumberReadersConvertOnlyInRange) {
    // The fallbacks are -99, 99, -1.0 and false, and a column holding one of them means that the
    // value has no such reading. 1e19 lies between the signed limit of about 9.2e18 and the
    // unsigned one of about 1.8e19, so only the unsigned reader takes it. Reals are cut towards
    // zero, -2.5 to -2. A boolean is not a number, but a number is true unless it is zero, and a
    // text is never converted.
    const struct {
        const char* name;
        PlistValue value;
        qint64 asInt64;
        std::uint64_t asUInt64;
        double asDouble;
        bool asBool;
    } cases[] = {
        {"integer", 42, 42, 42, 42.0, true},
        {"negative integer", -3, -3, 99, -3.0, true},
        {"unsigned above signed range", PlistValue::unsignedInteger(UINT64_MAX), -99, UINT64_MAX,
         18446744073709551615.0, true},
        {"real truncates", 2.75, 2, 2, 2.75, true},
        {"negative real", -2.5, -2, 99, -2.5, true},
        {"real beyond int64", 1e19, -99, 10'000'000'000'000'000'000u, 1e19, true},
        {"real beyond uint64", 1e20, -99, 99, 1e20, true},
        {"nan", std::nan(""), -99, 99, std::nan(""), true},
        {"zero", 0, 0, 0, 0.0, false},
        {"boolean", true, -99, 99, -1.0, true},
        {"string", "12", -99, 99, -1.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.toInt64(-99), c.asInt64);
        EXPECT_EQ(c.value.toUInt64(99), c.asUInt64);
        // NaN is not equal even to itself, so it needs a check of its own.
        if (std::isnan(c.asDouble)) {
            EXPECT_TRUE(std::isnan(c.value.toDouble(-1)));
        } else {
            EXPECT_EQ(c.value.toDouble(-1), c.asDouble);
        }
        EXPECT_EQ(c.value.toBool(false), c.asBool);
    }
}

class PlistFileTest : public test::EnvTest {};

TEST_F(PlistFileTest, WritesAtomicallyAndReadsBack) {
    const QString path = QDir(env.root()).filePath(QStringLiteral("set.plist"));
    const PlistValue value = PlistValue::Dictionary{{"Name", QStringLiteral("Violons 1ers")}, {"ID", 1001}};
    // Both passes use the same path, so the second one replaces a file that exists.
    for (PlistFormat format : kFormats) {
        SCOPED_TRACE(formatName(format));
        ASSERT_TRUE(writePlistFile(path, value, format));
        EXPECT_EQ(readPlistFile(path), std::optional(value));
        // The pattern also matches names that begin with set.plist, so a temporary file left
        // beside the target under such a name would show.
        EXPECT_EQ(QDir(env.root()).entryList({QStringLiteral("set.plist*")}, QDir::Files),
                  QStringList{QStringLiteral("set.plist")});
    }
    // The folder is not created on the way: writing below a missing one fails.
    EXPECT_FALSE(writePlistFile(QDir(env.root()).filePath(QStringLiteral("missing/dir/set.plist")), value,
                                PlistFormat::Xml));
    EXPECT_FALSE(writePlistFile(path, PlistValue(), PlistFormat::Xml));
    EXPECT_EQ(readPlistFile(path), std::optional(value)); // the failed write left the file alone
    EXPECT_EQ(readPlistFile(QDir(env.root()).filePath(QStringLiteral("absent.plist"))), std::nullopt);
}

// ---- Keyed archives --------------------------------------------------------------------------------

namespace {

PlistValue archivedClass(const char* name, std::initializer_list<const char*> supers) {
    // The list of classes begins with the class itself, followed by its parents.
    // archivedClass("NSSet", {"NSObject"}) gives the $classes NSSet, NSObject.
    PlistValue::Array classes{name};
    for (const char* s : supers)
        classes.emplace_back(s);
    return PlistValue::Dictionary{{"$classname", name}, {"$classes", array(classes)}};
}

// Wraps a table of objects and its entry points in the outer dictionary of a keyed archive. A UID
// is an index into objects, so the order of that list is part of its meaning.
PlistValue keyedArchive(PlistValue::Array objects, PlistValue::Dictionary top) {
    return PlistValue::Dictionary{{"$archiver", "NSKeyedArchiver"},
                                  {"$version", 100000},
                                  {"$top", std::move(top)},
                                  {"$objects", array(std::move(objects))}};
}

// Names object 1 as the root, since index 0 is taken by the "$null" entry.
const PlistValue::Dictionary kRootTop{{"root", PlistValue::uid(1)}};

} // namespace

TEST(PlistTest, UnarchiveResolvesAKeyedArchiveWrittenAsBinary) {
    using U = PlistValue;
    // The UIDs count entries from 0, so an entry added in the middle shifts all references behind
    // it. The root pairs its keys 2, 3 and 12 with the objects 4, 5 and 0: Name gets the text at
    // 4, Articulations the array at 5, and Output the null. The class descriptions stand at 9, 10,
    // 11, 14 and 15.
    const PlistValue archive = keyedArchive(
        {
            "$null",
            // 1: the root dictionary
            PlistValue::Dictionary{{"NS.keys", array({U::uid(2), U::uid(3), U::uid(12)})},
                                   {"NS.objects", array({U::uid(4), U::uid(5), U::uid(0)})},
                                   {"$class", U::uid(9)}},
            "Name",
            "Articulations",
            QStringLiteral("Cordes — スタッカート"),
            // 5: an array of two articulations, a set and a null
            PlistValue::Dictionary{{"NS.objects", array({U::uid(6), U::uid(7), U::uid(13), U::uid(0)})},
                                   {"$class", U::uid(10)}},
            // 6: an object of some class with an inline field, a mutable string and a reference to itself
            PlistValue::Dictionary{{"ArticulationID", 7},
                                   {"name", U::uid(8)},
                                   {"self", U::uid(6)},
                                   {"bits", PlistValue::unsignedInteger(UINT64_MAX)},
                                   {"$class", U::uid(11)}},
            // 7: the same string object shared
            PlistValue::Dictionary{{"label", U::uid(8)}, {"$class", U::uid(11)}},
            PlistValue::Dictionary{{"NS.string", "Legato"}, {"$class", U::uid(14)}},
            archivedClass("NSMutableDictionary", {"NSDictionary", "NSObject"}),
            archivedClass("NSArray", {"NSObject"}),
            archivedClass("Articulation", {"NSObject"}),
            "Output",
            // 13: a set
            PlistValue::Dictionary{{"NS.objects", array({U::uid(4)})}, {"$class", U::uid(15)}},
            archivedClass("NSMutableString", {"NSString", "NSObject"}),
            archivedClass("NSSet", {"NSObject"}),
        },
        kRootTop);
    // Resolving drops the $class entries and turns the set into an array and the mutable string
    // into plain text. A reference to an object still being resolved, as self in object 6, becomes
    // null. Nulls keep their place here, in the array as in the dictionary, unlike when a property
    // list is written.
    const PlistValue expected = PlistValue::Dictionary{
        {"Name", QStringLiteral("Cordes — スタッカート")},
        {"Articulations", array({PlistValue::Dictionary{{"ArticulationID", 7},
                                                        {"name", "Legato"},
                                                        {"self", PlistValue()},
                                                        {"bits", PlistValue::unsignedInteger(UINT64_MAX)}},
                                 PlistValue::Dictionary{{"label", "Legato"}},
                                 array({QStringLiteral("Cordes — スタッカート")}), PlistValue()})},
        {"Output", PlistValue()},
    };
    // Going through bytes also checks that UIDs are still UIDs after writing and reading.
    const QByteArray bytes = writePlist(archive, PlistFormat::Binary);
    ASSERT_TRUE(bytes.startsWith("bplist00"));
    EXPECT_EQ(unarchive(bytes), std::optional(expected));
    // The XML form carries UIDs as "CF$UID" dictionaries and resolves the same.
    EXPECT_EQ(unarchive(writePlist(archive, PlistFormat::Xml)), std::optional(expected));
}

TEST(PlistTest, UnarchiveFindsTheRootOrGivesNothing) {
    using U = PlistValue;
    const PlistValue::Array objects{"$null", "first", "second"};
    // An archive without a usable entry point gives nothing at all, while a root that points past
    // the objects gives a null value. Without an entry named root the first one in key order
    // counts: of b and a, given in that order, a is taken, which leads to "second".
    const struct {
        const char* name;
        PlistValue archive;
        std::optional<PlistValue> expected;
    } cases[] = {
        {"root entry", keyedArchive(objects, {{"a", U::uid(2)}, {"root", U::uid(1)}}), PlistValue("first")},
        {"first top entry without root", keyedArchive(objects, {{"b", U::uid(1)}, {"a", U::uid(2)}}),
         PlistValue("second")},
        {"reference past the objects", keyedArchive(objects, {{"root", U::uid(9)}}), PlistValue()},
        {"empty top", keyedArchive(objects, {}), std::nullopt},
        {"plain dictionary", PlistValue::Dictionary{{"Name", "x"}}, std::nullopt},
        {"objects not an array",
         PlistValue::Dictionary{{"$objects", "x"}, {"$top", PlistValue::Dictionary(kRootTop)}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unarchive(c.archive), c.expected);
    }
    EXPECT_EQ(unarchive(QByteArray("not a plist")), std::nullopt);
}

// Each level refers twice to the level below: resolved naively the tree doubles 40 times.
TEST(PlistTest, UnarchiveRefusesArchivesThatExplode) {
    // Objects 1 to 40 form the levels, and each array names the next level twice. Fully resolved,
    // level 40 alone would appear 2^39 times, about 550 billion, although the archive has only 41
    // objects.
    PlistValue::Array objects{"$null"};
    for (int level = 1; level <= 40; ++level)
        objects.emplace_back(PlistValue::Dictionary{
            {"NS.objects",
             level == 40 ? array({}) : array({PlistValue::uid(level + 1), PlistValue::uid(level + 1)})}});
    EXPECT_EQ(unarchive(keyedArchive(objects, kRootTop)), std::nullopt);
    // Keeps the null entry and levels 1 to 9. Level 9 referred to object 10, which is now gone, so
    // it is replaced by an empty array. The tree then has 2^9 - 1 = 511 arrays and is small enough
    // to resolve, which shows that sharing by itself is not refused.
    objects.resize(10);
    objects.back() = PlistValue::Dictionary{{"NS.objects", array({})}};
    const std::optional<PlistValue> small = unarchive(keyedArchive(objects, kRootTop));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), 2u);
}
