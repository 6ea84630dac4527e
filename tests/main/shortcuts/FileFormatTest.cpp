// The shortcut item and context records and their stored JSON form.
#include "TestEnv.h"

#include "shortcuts/Contexte.h"
#include "shortcuts/Raccourci.h"
#include "shortcuts/UserKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

using namespace vl;
using K = Raccourci::Kind;

namespace {

// Parses a literal into the value that the readers take. A parse error is a non-fatal EXPECT, so
// the test is marked failed but goes on, and the broken text comes back as an empty object. Only
// objects and arrays can be the top level here, which is why a bare string has to be wrapped in an
// array.
QJsonValue json(const char* text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Written in lower case on purpose: identifiers are written in upper case, so a comparison against
// this text shows whether the case was really changed.
const char* const someId = "6f1c2b9e-0d4a-4f6e-9b1a-3c5d7e9f0a12";

} // namespace

// A null key and a missing key must read alike: kind keys, empty texts and lists, zero for the
// numbers and a delay of 0.15. Present values are kept as they are, so 65535 passes as the highest
// key code, 3.0 reads as 3, and a delay of -1 is not corrected by the reader.
TEST(RaccourciFormat, ReadsLenientlyWithTheDefaultOfEveryMissingOrNullKey) {
    const struct {
        const char* name;
        const char* text;
        K kind;
        QString label;
        QStringList menuPath;
        std::uint16_t keyCode;
        std::uint64_t modifiers;
        QString keyLabel;
        int steps;
        double delay;
    } cases[] = {
        {"empty object", "{}", K::keys, "", {}, 0, 0, "", 0, 0.15},
        {"every key null",
         R"({"delay":null,"id":null,"keyCode":null,"keyLabel":null,"kind":null,"label":null,"menuPath":null,
             "modifiers":null,"steps":null})",
         K::keys,
         "",
         {},
         0,
         0,
         "",
         0,
         0.15},
        {"menu item",
         R"({"kind":"menu","label":"Mixer","menuPath":["Window","Open Mixer"]})",
         K::menu,
         "Mixer",
         {"Window", "Open Mixer"},
         0,
         0,
         "",
         0,
         0.15},
        {"key item",
         R"({"kind":"keys","keyCode":65535,"modifiers":1179648,"keyLabel":"⌥⌘R"})",
         K::keys,
         "",
         {},
         65535,
         0x120000,
         "⌥⌘R",
         0,
         0.15},
        {"whole number written as a decimal",
         R"({"keyCode":3.0,"modifiers":131072.0})",
         K::keys,
         "",
         {},
         3,
         0x20000,
         "",
         0,
         0.15},
        {"macro with nested steps",
         R"({"kind":"sequence","delay":0.4,"steps":[{"label":"a"},{"kind":"cleanup"}]})",
         K::sequence,
         "",
         {},
         0,
         0,
         "",
         2,
         0.4},
        {"negative delay is kept (the runner raises it)",
         R"({"delay":-1})",
         K::keys,
         "",
         {},
         0,
         0,
         "",
         0,
         -1},
        {"open plug-ins of the output",
         R"({"kind":"openPlugins","menuPath":["master"]})",
         K::openPlugins,
         "",
         {"master"},
         0,
         0,
         "",
         0,
         0.15},
        {"unknown keys are ignored",
         R"({"colour":"red","kind":"cleanup","label":"x"})",
         K::cleanup,
         "x",
         {},
         0,
         0,
         "",
         0,
         0.15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto r = Raccourci::fromJson(json(c.text), &error);
        // Stops the test at the first case that does not read, because the lines below dereference
        // the result. The reader's own message is printed to tell which value it refused.
        ASSERT_TRUE(r) << error.toStdString();
        // The expected id cannot be in the table: none of the cases gives a usable one, so it is
        // only checked that the reader filled it in.
        EXPECT_FALSE(r->id.isNull());
        EXPECT_EQ(r->kind, c.kind);
        EXPECT_EQ(r->label, c.label);
        EXPECT_EQ(r->menuPath, c.menuPath);
        EXPECT_EQ(r->keyCode, c.keyCode);
        EXPECT_EQ(r->modifiers, c.modifiers);
        EXPECT_EQ(r->keyLabel, c.keyLabel);
        // Only the number of steps is compared. For the macro case, the step that has just a label
        // and the one that has just a kind both count, giving 2.
        EXPECT_EQ(r->steps.size(), c.steps);
        EXPECT_DOUBLE_EQ(r->delay, c.delay);
    }
}

// A fixed or null fallback id would make two items read from the same text share one identity, so
// the ids must differ even for identical input.
TEST(RaccourciFormat, ItemsWithoutIdGetAFreshIdEachTime) {
    const auto a = Raccourci::fromJson(json("{}"));
    const auto b = Raccourci::fromJson(json("{}"));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->id, b->id);
}

// The same identifier is read in lower and in upper case, and both must come out of uuidText in
// upper case. The object is built directly, as the text varies from one pass to the next.
TEST(RaccourciFormat, ReadsIdentifiersInEitherCase) {
    const QString upper = QString::fromLatin1(someId).toUpper();
    for (const QString& text : {QString::fromLatin1(someId), upper}) {
        SCOPED_TRACE(text.toStdString());
        const auto r = Raccourci::fromJson(QJsonObject{{"id", text}});
        ASSERT_TRUE(r);
        EXPECT_EQ(uuidText(r->id), upper);
    }
}

// Leniency stops at missing and null keys: a present value of the wrong type or range refuses the
// whole item instead of falling back to a default. The limits are tried just outside, such as
// 65536 and -1 for the key code, and a bad step refuses the item that holds it.
TEST(RaccourciFormat, RefusesAWrongValueAnywhereInTheItem) {
    const struct {
        const char* reason;
        const char* text;
    } cases[] = {
        {"not an object", R"(["kind"])"},
        {"unknown kind", R"({"kind":"macro"})"},
        {"kind is not a string", R"({"kind":1})"},
        {"kind differs in case", R"({"kind":"Menu"})"},
        {"key code above 65535", R"({"keyCode":65536})"},
        {"negative key code", R"({"keyCode":-1})"},
        {"fractional key code", R"({"keyCode":1.5})"},
        {"key code as text", R"({"keyCode":"12"})"},
        {"negative modifiers", R"({"modifiers":-1})"},
        {"fractional modifiers", R"({"modifiers":0.5})"},
        {"identifier that does not parse", R"({"id":"not-a-uuid"})"},
        {"identifier in braces", R"({"id":"{6f1c2b9e-0d4a-4f6e-9b1a-3c5d7e9f0a12}"})"},
        {"identifier as a number", R"({"id":5})"},
        {"label as a number", R"({"label":5})"},
        {"key label as a Boolean", R"({"keyLabel":true})"},
        {"menu path as text", R"({"menuPath":"File"})"},
        {"menu path holding a number", R"({"menuPath":["File",2]})"},
        {"steps as an object", R"({"steps":{}})"},
        {"step that is not an object", R"({"steps":[5]})"},
        {"step with an unknown kind", R"({"steps":[{"kind":"bad"}]})"},
        {"delay as text", R"({"delay":"0.2"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // A text that starts with a bracket stands for its first element, since json() cannot
        // return a bare string. The first case therefore hands the reader the string "kind", which
        // is not an object.
        const QJsonValue value = c.text[0] == '[' ? json(c.text).toArray().first() : json(c.text);
        QString error;
        EXPECT_FALSE(Raccourci::fromJson(value, &error));
        // A refusal must also explain itself: the message is what a caller has to show, so an
        // empty one counts as a failure.
        EXPECT_FALSE(error.isEmpty());
    }
}

// Contexts are stricter than items: id, items, motsCles and name must all be present and of the
// right type, and null counts as missing. The items inside keep their own leniency, so {} is
// accepted as an item, while a key code of 70000 refuses the context around it.
TEST(ContexteFormat, NeedsAllFourKeysAndRefusesAnyBadItem) {
    const QString id = QString::fromLatin1(someId);
    // Puts the fixed id in front of the given keys, so a case shows only what varies. The
    // two-argument arg() fills both places in one pass, so a percent sign and digit inside the
    // inserted text would not be replaced in turn.
    const auto context = [&](const char* rest) {
        return json(
            QStringLiteral(R"({"id":"%1",%2})").arg(id, QString::fromUtf8(rest)).toUtf8().constData());
    };
    const struct {
        const char* name;
        QJsonValue value;
        bool ok;
    } cases[] = {
        {"complete, no items", context(R"("items":[],"motsCles":"","name":"Toujours")"), true},
        {"complete with items", context(R"("items":[{},{"kind":"menu"}],"motsCles":"mixer","name":"M")"),
         true},
        {"without items", context(R"("motsCles":"","name":"A")"), false},
        {"items null", context(R"("items":null,"motsCles":"","name":"A")"), false},
        {"without name", context(R"("items":[],"motsCles":"")"), false},
        {"name null", context(R"("items":[],"motsCles":"","name":null)"), false},
        {"keywords as a number", context(R"("items":[],"motsCles":5,"name":"A")"), false},
        {"one bad item", context(R"("items":[{},{"keyCode":70000}],"motsCles":"","name":"A")"), false},
        {"without id", json(R"({"items":[],"motsCles":"","name":"A"})"), false},
        {"id that does not parse", json(R"({"id":"x","items":[],"motsCles":"","name":"A"})"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each value is read twice: alone, then in a list behind a good context. The list must
        // succeed exactly when the value does, so one bad context is neither skipped nor read as a
        // partial list.
        EXPECT_EQ(bool(Contexte::fromJson(c.value)), c.ok);
        // A context that does not read makes the whole file unreadable.
        EXPECT_EQ(bool(Contexte::listFromJson(
                      QJsonArray{context(R"("items":[],"motsCles":"","name":"B")"), c.value})),
                  c.ok);
    }
    EXPECT_FALSE(Contexte::listFromJson(json(R"({"id":"x"})"))) << "an object is not a list";
    // An empty list is a valid result, distinct from a failed read. Calling value() here also
    // relies on that, as there would be nothing to take from a failure.
    EXPECT_TRUE(Contexte::listFromJson(QJsonArray{}).value().isEmpty());
}

// The trip goes through real bytes rather than only through the JSON objects, so number formatting
// and non-ASCII text are covered as well. Equality includes the ids, so these must survive too.
TEST(ContexteFormat, WritingThenReadingGivesEqualContexts) {
    // The same step is put into the macro twice below, id included, so the trip must neither merge
    // repeated steps nor give them new ids.
    const Raccourci step(QStringLiteral("Étape"), K::menu,
                         {QStringLiteral("Fichier"), QStringLiteral("Nettoyer…")});
    // The values are picked to be easy to lose: a delay of 0.0 must not turn into the 0.15 of a
    // missing key, and modifiers with bits 62 and 0 both set need more than the 53 significant
    // bits of a double. Keywords made only of commas go in as raw text.
    const QList<Contexte> contexts{
        Contexte(QStringLiteral("Toujours"), QString(), UserKeys::v1()),
        Contexte(QStringLiteral("Mix"), QStringLiteral("mixer, table"),
                 {Raccourci(QStringLiteral("Macro"), K::sequence, {}, 0, 0, {}, {step, step}, 0.5),
                  Raccourci(QStringLiteral("Master"), K::openPlugins, {QStringLiteral("master")}),
                  Raccourci(QStringLiteral("Clean"), K::cleanup, {}, 12, 0x100000 | 0x8, QStringLiteral("x"),
                            {}, 0.0),
                  Raccourci(QStringLiteral("High bits"), K::keys, {}, 65535, (std::uint64_t(1) << 62) | 1)}),
        Contexte(QStringLiteral("Vide"), QStringLiteral(",, ,")),
    };
    const QByteArray bytes = QJsonDocument(Contexte::listToJson(contexts)).toJson();
    // Bytes that failed to parse would give an empty array here, which reads as an empty list. The
    // comparison with the three contexts below would then fail.
    const auto back = Contexte::listFromJson(QJsonDocument::fromJson(bytes).array());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, contexts);
}

// Although the reader accepts missing keys, the writer leaves none out: an item built from just a
// label and a kind still has its empty steps, key label and menu path written.
TEST(ContexteFormat, WritesEveryKeyAndUpperCaseIdentifiers) {
    const Contexte c(QStringLiteral("A"), QString(), {Raccourci(QStringLiteral("b"), K::keys)});
    const QJsonObject o = c.toJson();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical, and comparing
    // whole lists catches an extra key as well as a missing one.
    EXPECT_EQ(o.keys(), (QStringList{"id", "items", "motsCles", "name"}));
    const QJsonObject item = o.value("items").toArray().first().toObject();
    EXPECT_EQ(item.keys(), (QStringList{"delay", "id", "keyCode", "keyLabel", "kind", "label", "menuPath",
                                        "modifiers", "steps"}));
    // Anchored at both ends, so braces around the identifier or any lower-case digit make the
    // match fail.
    static const QRegularExpression upper(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(upper.match(o.value("id").toString()).hasMatch()) << o.value("id").toString().toStdString();
    EXPECT_TRUE(upper.match(item.value("id").toString()).hasMatch());
}

// Copies keep the id of their source, so each object starts out equal to the base and then differs
// in one respect only: the delay, the id or the steps.
TEST(RaccourciEquality, EveryFieldCounts) {
    const Raccourci base(QStringLiteral("a"), K::keys);
    Raccourci other = base;
    EXPECT_EQ(other, base);
    other.delay = 0.2;
    EXPECT_NE(other, base) << "items that differ only in delay";
    Raccourci copy = base;
    copy.id = QUuid::createUuid();
    EXPECT_NE(copy, base) << "equal fields, different ids";
    Raccourci stepped = base;
    stepped.steps << base;
    EXPECT_NE(stepped, base);
}

// Pieces left empty after trimming are dropped, but spaces inside a keyword stay, as in "Piano
// Roll". Nothing is folded or merged: two spellings that differ only in case remain two keywords.
TEST(ContexteKeywords, SplitAtCommasTrimmedOfSpacesAndTabs) {
    const struct {
        const char* motsCles;
        QStringList keywords;
    } cases[] = {
        {"mixer, table", {"mixer", "table"}},
        {",,  mixer ,,,", {"mixer"}},
        {"", {}},
        {" , ,\t, ", {}},
        {"\tPiano Roll\t,Score", {"Piano Roll", "Score"}},
        {"a\n, b", {"a\n", "b"}}, // line breaks are not trimmed
        {"Éditeur, ÉDITEUR", {"Éditeur", "ÉDITEUR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.motsCles);
        const Contexte context(QStringLiteral("x"), QString::fromUtf8(c.motsCles));
        EXPECT_EQ(context.keywords(), c.keywords);
        // A context counts as toujours when no keyword is left after splitting, not when the text
        // is empty: " , ,\t, " qualifies just as "" does.
        EXPECT_EQ(context.toujours(), c.keywords.isEmpty());
    }
}
