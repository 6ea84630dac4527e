/*
 * Pins down the JSON form of a plug-in list and the identity of its entries. encode and decode
 * must undo each other, and decode gives either the whole list or no value, so a caller can tell a
 * damaged file from an empty list. Equality and hash must agree, because entries are compared
 * across the other library tests.
 */
#include "LibraryFixture.h"

using namespace vl;
using test::plugin;

TEST(LibPluginTest, TheListRoundTripsCompactWithItsKeysInOrder) {
    const QList<LibPlugin> list{plugin("Channel EQ", "EQ", {"Logic", "EQ", "Channel EQ"}),
                                plugin("Réverb \"Été\" / 2", "Reverb"), plugin("", "", {""})};
    const QByteArray bytes = PluginList::encode(list);
    // The keys must come out as name, category, path. QJsonObject sorts its keys and would put
    // category first.
    EXPECT_TRUE(
        bytes.startsWith(R"([{"name":"Channel EQ","category":"EQ","path":["Logic","EQ","Channel EQ"]},)"))
        << bytes.constData();
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_EQ(PluginList::decode(bytes), list);
    EXPECT_EQ(PluginList::decode("[]"), QList<LibPlugin>());
}

TEST(LibPluginTest, DecodingIsAllOrNothing) {
    // One bad element rejects its valid neighbours too. Empty input gives no value, unlike "[]",
    // which gives an empty list. The 100000 open brackets must end in a refusal, not in exhausted
    // stack space.
    struct Case {
        const char* why;
        QByteArray json;
    } cases[] = {
        {"not JSON", "[{"},
        {"not an array", R"({"name":"A","category":"B","path":[]})"},
        {"one element lacks its path",
         R"([{"name":"A","category":"B","path":[]},{"name":"C","category":"D"}])"},
        {"a number for a name", R"([{"name":1,"category":"B","path":[]}])"},
        {"a path of numbers", R"([{"name":"A","category":"B","path":[1]}])"},
        {"a path that is a string", R"([{"name":"A","category":"B","path":"x"}])"},
        {"an element that is not an object", R"([["A","B",[]]])"},
        {"null category", R"([{"name":"A","category":null,"path":[]}])"},
        {"invalid UTF-8", QByteArray("[{\"name\":\"A\xff\",\"category\":\"B\",\"path\":[]}]")},
        {"empty", ""},
        {"deep nesting", QByteArray(100000, '[')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(PluginList::decode(c.json).has_value());
    }
    // Other keys are ignored.
    const auto extra = PluginList::decode(R"([{"path":["X"],"extra":3,"category":"B","name":"A"}])");
    // The keys also come in another order here, which decode accepts.
    ASSERT_TRUE(extra);
    EXPECT_EQ(*extra, QList<LibPlugin>{plugin("A", "B", {"X"})});
}

TEST(LibPluginTest, EqualityAndHashCoverEveryField) {
    const LibPlugin a = plugin("A", "EQ", {"X", "Y"});
    struct Case {
        const char* what;
        LibPlugin other;
        bool equal;
    } cases[] = {
        {"same", plugin("A", "EQ", {"X", "Y"}), true},         {"name", plugin("B", "EQ", {"X", "Y"}), false},
        {"category", plugin("A", "Delay", {"X", "Y"}), false}, {"path", plugin("A", "EQ", {"X"}), false},
        {"path order", plugin("A", "EQ", {"Y", "X"}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(a == c.other, c.equal);
        // Only equal entries must share a hash; unequal ones may collide, so they are not
        // compared.
        if (c.equal) {
            EXPECT_EQ(qHash(a), qHash(c.other));
        }
    }
    // An empty last path element still has to count.
    EXPECT_NE(qHash(plugin("A", "B", {"C"})), qHash(plugin("A", "B", {"C", ""})));
}
