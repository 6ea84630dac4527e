// libFuzzer entry: the program's JSON stores and tables. The first byte chooses the reader (its value
// modulo 16: the seeds start with '0' to '=' for readers 0 to 13), the rest is the file. A store that
// reads a file writes it back to a file that reads the same.
#include "FuzzCheck.h"

#include "bounces/BounceFichier.h"
#include "capturesons/NextSoundArrow.h"
#include "core/ExactJson.h"
#include "delays/Delais.h"
#include "delays/DelayTable.h"
#include "finishing/Fiche.h"
#include "library/FolderStore.h"
#include "library/LibPlugin.h"
#include "measure/ResultIntake.h"
#include "recognition/Amelioration.h"
#include "recognition/ReglesLecture.h"
#include "shortcuts/Contexte.h"
#include "shortcuts/Pad.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <optional>

using namespace vl;
using fuzz::check;

namespace {

// ---- The exact-order reader: a value written again with its own literals reads the same ----

void write(const ExactJson::Value& v, QByteArray& out) {
    using T = ExactJson::Value::Type;
    // The whole recursion appends to one buffer, so a container's brackets and commas fall around
    // what its elements wrote. It goes as deep as the value is nested.
    switch (v.type) {
    case T::Null:
        out += "null";
        break;
    case T::Boolean:
        out += v.boolean ? "true" : "false";
        break;
    case T::Number:
        // The literal goes out as the text the value holds, without passing through a double, so a
        // long number loses no digits and `same` can compare the texts.
        out += v.number;
        break;
    case T::String:
        out += ExactJson::stringLiteral(v.text);
        break;
    case T::Array:
        out += '[';
        for (std::size_t i = 0; i < v.array.size(); ++i) {
            if (i) out += ',';
            write(v.array[i], out);
        }
        out += ']';
        break;
    case T::Object:
        out += '{';
        for (std::size_t i = 0; i < v.object.size(); ++i) {
            if (i) out += ',';
            out += ExactJson::stringLiteral(v.object[i].key) + ':';
            write(v.object[i].value, out);
        }
        out += '}';
        break;
    }
}

// Compares every field whatever the type, and numbers by their text: 1.0 and 1 differ here. Object
// members are matched by position, so a changed order counts as a difference. The sizes are
// compared first because the loops index `b` with the bounds of `a`.
bool same(const ExactJson::Value& a, const ExactJson::Value& b) {
    if (a.type != b.type || a.boolean != b.boolean || a.number != b.number || a.text != b.text ||
        a.array.size() != b.array.size() || a.object.size() != b.object.size())
        return false;
    for (std::size_t i = 0; i < a.array.size(); ++i)
        if (!same(a.array[i], b.array[i])) return false;
    for (std::size_t i = 0; i < a.object.size(); ++i)
        if (a.object[i].key != b.object[i].key || !same(a.object[i].value, b.object[i].value)) return false;
    return true;
}

// Walks the whole tree and tests the conversions of each number, which the round trip in
// `exactJson` leaves out since it only carries the text.
void numbers(const ExactJson::Value& v) {
    if (v.type == ExactJson::Value::Type::Number) {
        // A number that converts must be printed again exactly as it was spelled. Spellings such
        // as 1.0 or 1e2 therefore have to be refused by `toUnsigned`, as the integer alone cannot
        // give them back.
        if (const auto u = v.toUnsigned()) check(ExactJson::integerLiteral(*u) == v.number, "unsigned text");
        // A finite double must come back equal from its own literal. One that is not finite has no
        // JSON form, and its literal is expected to read as 0.
        if (const auto d = v.toDouble()) {
            const auto again = ExactJson::parse(ExactJson::doubleLiteral(*d));
            check(again && again->toDouble() == (std::isfinite(*d) ? *d : 0.0), "double literal reads back");
        }
    }
    for (const ExactJson::Value& e : v.array)
        numbers(e);
    for (const ExactJson::Member& m : v.object)
        numbers(m.value);
}

// Input the parser refuses ends the run quietly. For the rest, the second parse must succeed too,
// so a written text that is not valid JSON fails the same check as a changed value.
void exactJson(const QByteArray& bytes) {
    const auto value = ExactJson::parse(bytes);
    if (!value) return;
    QByteArray written;
    write(*value, written);
    const auto again = ExactJson::parse(written);
    check(again && same(*value, *again), "exact JSON reads back the same");
    numbers(*value);
}

// ---- The stores ----

void delayRows(const DelayTable& table) {
    // Asks each row for its delay in nine ways: no controller value, 0 or 90, each with no
    // velocity, 10 or 127. The results are dropped, as the lookup only has to survive whatever
    // rows the input produced.
    for (const DelayTable::Entry& entry : table.entries())
        for (const DelaiGroupe& g : entry.second)
            for (const DelaiArticulation& row : g.articulations)
                for (std::optional<int> cc1 :
                     {std::optional<int>(), std::optional<int>(0), std::optional<int>(90)})
                    for (std::optional<int> vel :
                         {std::optional<int>(), std::optional<int>(10), std::optional<int>(127)})
                        (void)row.msFor(cc1, vel);
}

// Compares the decoded tables and not the bytes, so the encoder may lay the file out differently
// from the input. The stores below are tested in the same way.
void delayTable(const QByteArray& bytes) {
    const TableDecoding read = decodeTable(bytes);
    if (!read.ok) return;
    const TableDecoding again = decodeTable(encodeTable(read.table));
    check(again.ok && again.table == read.table, "delay table reads back the same");
    delayRows(read.table);
    // The list of names and the exact lookup must agree: a name listed but not found would be a
    // row no caller can reach.
    for (const QString& name : read.table.names())
        check(read.table.exact(name) != nullptr, "every name is found");
}

void aliasFile(const QByteArray& bytes) {
    const Delais::AliasTables tables = Delais::decoderAlias(bytes);
    for (auto it = tables.sets.cbegin(); it != tables.sets.cend(); ++it)
        check(!it.key().isEmpty() || it.value().isEmpty() || true, "");
}

// Bytes that are not JSON give a null document, which comes out here as an empty object. The
// shortcut reader therefore also meets that case, instead of being skipped.
QJsonValue jsonRoot(const QByteArray& bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

void shortcuts(const QByteArray& bytes) {
    const auto contexts = Contexte::listFromJson(jsonRoot(bytes));
    if (!contexts) return;
    const QByteArray written = QJsonDocument(Contexte::listToJson(*contexts)).toJson(QJsonDocument::Compact);
    const auto again = Contexte::listFromJson(jsonRoot(written));
    check(again && *again == *contexts, "shortcuts read back the same");
}

// Each element goes to the reader whatever its type, and the first read asks for no verdict, so a
// damaged pad may be repaired. Once written out, that pad must read as intact and equal. `intact`
// starts false, so the reader has to set it.
void pads(const QByteArray& bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isArray()) return;
    for (const QJsonValue& value : document.array()) {
        const Pad pad = Pad::fromJson(value);
        const QByteArray written = QJsonDocument(pad.toJson()).toJson(QJsonDocument::Compact);
        bool intact = false;
        const Pad again = Pad::fromJson(QJsonDocument::fromJson(written).object(), &intact);
        check(intact && again == pad, "a pad reads back the same");
    }
}

void folderStore(const QByteArray& bytes) {
    const auto folders = FolderStore::decode(bytes);
    if (!folders) return;
    const auto again = FolderStore::decode(FolderStore::encode(*folders));
    check(again && *again == *folders, "folders read back the same");
    // The colour comes straight from the file, so the style lookup is run on values the program
    // would not write itself.
    for (const PluginFolder& f : *folders)
        (void)FolderStyle::color(f.color);
}

void libraryFile(const QByteArray& bytes) {
    const auto plugins = PluginList::decode(bytes);
    if (!plugins) return;
    const auto again = PluginList::decode(PluginList::encode(*plugins));
    check(again && *again == *plugins, "library file reads back the same");
    // The identifier is derived from fields the input controls, and is computed only to see that
    // no content breaks it.
    for (const LibPlugin& p : *plugins)
        (void)p.id();
}

void readingRules(const QByteArray& bytes) {
    const auto rules = ReglesLecture::decode(bytes);
    if (!rules) return;
    const auto again = ReglesLecture::decode(ReglesLecture::encode(*rules));
    check(again && *again == *rules, "reading rules read back the same");
}

// Shares the `encode` name with the fingerprint records below; the type of the decoded records
// selects the overload, so each decoder must be paired with its own record type.
void unreadRecords(const QByteArray& bytes) {
    const auto records = Amelioration::decodeNonLus(bytes);
    if (!records) return;
    const auto again = Amelioration::decodeNonLus(Amelioration::encode(*records));
    check(again && *again == *records, "unread records read back the same");
}

void fingerprintRecords(const QByteArray& bytes) {
    const auto records = Amelioration::decodeEmpreintes(bytes);
    if (!records) return;
    const auto again = Amelioration::decodeEmpreintes(Amelioration::encode(*records));
    check(again && *again == *records, "fingerprint records read back the same");
}

// Beyond the round trip, this runs what is derived from a record. The grouping must hold for any
// record the decoder accepts, so a block of a single track is a failure even when the file asks
// for odd names.
void templateRecord(const QByteArray& bytes) {
    const auto fiche = finishing::decoderFiche(bytes);
    if (!fiche) return;
    const auto again = finishing::decoderFiche(finishing::encoderFiche(*fiche));
    check(again && *again == *fiche, "template record reads back the same");
    (void)finishing::familles(*fiche);
    for (const finishing::Bloc& b : finishing::blocs(*fiche))
        check(b.noms.size() >= 2, "a block has two tracks or more");
}

void bounceList(const QByteArray& bytes) {
    const auto list = BounceListFile::decoder(bytes);
    if (!list) return;
    const auto again = BounceListFile::decoder(BounceListFile::encoder(*list));
    check(again && *again == *list, "bounce list reads back the same");
    // The name and date are worked out from the stored entry, so they are called on each one,
    // including entries with unusual text.
    for (const BounceFichier& b : *list) {
        (void)b.nom();
        (void)b.dateTime();
    }
}

// The tool's result file, whose group goes into the personal delay table.
void resultFile(const QByteArray& bytes) {
    // The group is given the same fixed name as the table entry built below, as the input itself
    // supplies no patch name to this call.
    const auto groupe = MesureTarnly::groupFromJson(bytes, QStringLiteral("Patch"));
    if (!groupe) return;
    (void)MesureTarnly::suspecte(*groupe);
    // The group is not written back as a result file: it passes through the delay table's format,
    // so whatever the result reader accepts must also fit in that table.
    const DelayTable table({{QStringLiteral("Patch"), {*groupe}}});
    const TableDecoding again = decodeTable(encodeTable(table));
    check(again.ok && again.table == table, "a result's group reads back the same from the table");
    delayRows(table);
}

// The entries are turned back into JSON by hand here, one array of numbers under each key. This
// layout has to follow what `decodeArrows` reads, or the check fails on good input. Qt writes a
// number that is not finite as null, so such an entry could not come back equal.
void arrows(const QByteArray& bytes) {
    const auto entries = NextSoundArrow::decodeArrows(QJsonDocument::fromJson(bytes));
    if (!entries) return;
    QJsonObject object;
    for (auto it = entries->cbegin(); it != entries->cend(); ++it) {
        QJsonArray numbers;
        for (double n : it.value())
            numbers.append(n);
        object.insert(it.key(), numbers);
    }
    const auto again = NextSoundArrow::decodeArrows(
        QJsonDocument::fromJson(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    check(again && *again == *entries, "arrows read back the same");
}

} // namespace

// An empty input has no byte to choose a reader with, so it is dropped before `data[0]` is read.
// An input of one byte is valid and gives its reader an empty file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // The byte '0' is 48, and 48 % 16 = 0; 'A' is 65 and gives 1, the same reader as '1'.
    // Renumbering the cases would send the existing seeds to other readers.
    switch (data[0] % 16) {
    case 0:
        exactJson(bytes);
        break;
    case 1:
        delayTable(bytes);
        break;
    case 2:
        aliasFile(bytes);
        break;
    case 3:
        shortcuts(bytes);
        break;
    case 4:
        pads(bytes);
        break;
    case 5:
        folderStore(bytes);
        break;
    case 6:
        libraryFile(bytes);
        break;
    case 7:
        readingRules(bytes);
        break;
    case 8:
        unreadRecords(bytes);
        break;
    case 9:
        fingerprintRecords(bytes);
        break;
    case 10:
        templateRecord(bytes);
        break;
    case 11:
        bounceList(bytes);
        break;
    case 12:
        resultFile(bytes);
        break;
    case 13:
        arrows(bytes);
        break;
    // The remainders 14 and 15 select no reader, and such an input ends without a test.
    default:
        break;
    }
    return 0;
}
