/*
 * Converts delay tables between JSON bytes and memory, and indexes them for lookup. Decoding
 * checks the encoding, parses the document, then walks names, groups and rows; the first failure
 * records its path and returns false up through each level, which ends the walk. A DelayTable is
 * built only once the whole document has passed, and its constructor settles repeated names and
 * fills both indexes. Encoding writes the same member names that decoding looks for, so the two
 * must change together.
 */
#include "DelayTable.h"

#include "core/ExactJson.h"
#include "logic/LogicAX.h"

#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace vl {

// Both indexes hold positions in m_entries rather than pointers, so they stay valid when a table
// is copied or moved. Entries A=1, B=2, A=3 give A=3, B=2.
DelayTable::DelayTable(std::vector<Entry> entries) {
    m_entries.reserve(entries.size());
    for (Entry& entry : entries) {
        const auto found = m_exact.constFind(entry.first);
        if (found != m_exact.constEnd()) {
            // Only the groups are replaced: the name, its position and therefore its key are
            // unchanged, so neither index needs an update.
            m_entries[size_t(*found)].second = std::move(entry.second);
            continue;
        }
        const qsizetype at = qsizetype(m_entries.size());
        m_exact.insert(entry.first, at);
        const QString key = LogicAX::key(entry.first);
        // Different names can share a key; keeping the first position is what makes byKey() follow
        // table order.
        if (!m_firstByKey.contains(key)) m_firstByKey.insert(key, at);
        // The move comes last because it empties entry.first, which both indexes read above.
        m_entries.push_back(std::move(entry));
    }
}

QStringList DelayTable::names() const {
    QStringList names;
    names.reserve(size());
    for (const Entry& entry : m_entries)
        names.append(entry.first);
    return names;
}

// The pointer leads into this table's own storage, so it must not be used after the table is
// destroyed or assigned to.
const QList<DelaiGroupe>* DelayTable::exact(const QString& name) const {
    const auto found = m_exact.constFind(name);
    return found == m_exact.constEnd() ? nullptr : &m_entries[size_t(*found)].second;
}

// The key is looked up as given, so the caller must already have passed the name through
// LogicAX::key().
const QList<DelaiGroupe>* DelayTable::byKey(const QString& key) const {
    const auto found = m_firstByKey.constFind(key);
    return found == m_firstByKey.constEnd() ? nullptr : &m_entries[size_t(*found)].second;
}

namespace {

using ExactJson::Value;
using Type = Value::Type;

// Each reading method returns false once it has recorded an error. Its output may be partly filled
// by then, so callers drop it.
class Decoder {
public:
    TableError error;

    // Returns false so that a check can record its error and leave in one statement.
    bool fail(const QString& where, const QString& reason) {
        error = {where, reason};
        return false;
    }

    // An integer: a number with no fractional part that fits 64 bits ("12", "-3", "1.0", "1e2").
    static std::optional<qint64> integer(const Value& v) {
        if (v.type != Type::Number) return std::nullopt;
        // The digits are tried as an integer first, which keeps large values exact:
        // 9007199254740993 would become 9007199254740992 as a double.
        bool ok = false;
        const qint64 n = v.number.toLongLong(&ok);
        if (ok) return n;
        const std::optional<double> d = v.toDouble();
        // This path serves forms such as "1e2", which gives 100. "1.5" is refused because
        // truncation changes it to 1.
        if (!d || !std::isfinite(*d) || std::trunc(*d) != *d) return std::nullopt;
        // The bounds lie just inside the 64-bit limit of about 9.223e18, since converting a double
        // beyond that limit is undefined.
        if (*d < -9.2e18 || *d > 9.2e18) return std::nullopt;
        return qint64(*d);
    }

    bool text(const Value& object, const char* key, const QString& at, QString& out) {
        const Value* v = object.member(QString::fromLatin1(key));
        if (!v) return fail(at + QLatin1Char('.') + QLatin1String(key), QStringLiteral("missing"));
        // A required text may be empty but not null: null is a value of another type here, unlike
        // in the optional readers.
        if (v->type != Type::String)
            return fail(at + QLatin1Char('.') + QLatin1String(key), QStringLiteral("not a text"));
        out = v->text;
        return true;
    }

    bool optionalText(const Value& object, const char* key, const QString& at, std::optional<QString>& out) {
        const Value* v = object.member(QString::fromLatin1(key));
        // The output is left untouched, so it reads as absent only because callers pass a freshly
        // made row or group.
        if (!v || v->type == Type::Null) return true;
        if (v->type != Type::String)
            return fail(at + QLatin1Char('.') + QLatin1String(key), QStringLiteral("not a text"));
        out = v->text;
        return true;
    }

    bool optionalInteger(const Value& object, const char* key, const QString& at,
                         std::optional<qint64>& out) {
        const Value* v = object.member(QString::fromLatin1(key));
        if (!v || v->type == Type::Null) return true;
        const std::optional<qint64> n = integer(*v);
        if (!n) return fail(at + QLatin1Char('.') + QLatin1String(key), QStringLiteral("not an integer"));
        out = n;
        return true;
    }

    bool optionalIntegers(const Value& object, const char* key, const QString& at,
                          std::optional<QList<qint64>>& out) {
        const Value* v = object.member(QString::fromLatin1(key));
        if (!v || v->type == Type::Null) return true;
        const QString where = at + QLatin1Char('.') + QLatin1String(key);
        if (v->type != Type::Array) return fail(where, QStringLiteral("not an array"));
        // Values are gathered locally and handed over only when all are good. A null inside the
        // array is an error, while an empty array gives a present but empty list.
        QList<qint64> values;
        for (size_t i = 0; i < v->array.size(); ++i) {
            const std::optional<qint64> n = integer(v->array[i]);
            if (!n) return fail(where + QStringLiteral("[%1]").arg(i), QStringLiteral("not an integer"));
            values.append(*n);
        }
        out = std::move(values);
        return true;
    }

    bool row(const Value& v, const QString& at, DelaiArticulation& out) {
        if (v.type != Type::Object) return fail(at, QStringLiteral("not an object"));
        if (!text(v, "nom", at, out.nom)) return false;
        const Value* ms = v.member(u"ms");
        if (!ms) return fail(at + QStringLiteral(".ms"), QStringLiteral("missing"));
        const std::optional<qint64> n = integer(*ms);
        if (!n) return fail(at + QStringLiteral(".ms"), QStringLiteral("not an integer"));
        out.ms = *n;
        // The chain stops at the first failure, so a later member cannot overwrite the recorded
        // error.
        return optionalText(v, "detail", at, out.detail) && optionalInteger(v, "m64", at, out.m64) &&
               optionalInteger(v, "m110", at, out.m110) && optionalIntegers(v, "t64", at, out.t64) &&
               optionalIntegers(v, "t110", at, out.t110);
    }

    bool groupe(const Value& v, const QString& at, DelaiGroupe& out) {
        if (v.type != Type::Object) return fail(at, QStringLiteral("not an object"));
        if (!text(v, "banque", at, out.banque) || !text(v, "instrument", at, out.instrument) ||
            !optionalText(v, "chemin", at, out.chemin))
            return false;
        const Value* rows = v.member(u"articulations");
        const QString where = at + QStringLiteral(".articulations");
        if (!rows) return fail(where, QStringLiteral("missing"));
        if (rows->type != Type::Array) return fail(where, QStringLiteral("not an array"));
        out.articulations.reserve(qsizetype(rows->array.size()));
        for (size_t i = 0; i < rows->array.size(); ++i) {
            // A new row for each element keeps optional values of one row from appearing in the
            // next.
            DelaiArticulation r;
            if (!row(rows->array[i], where + QStringLiteral("[%1]").arg(i), r)) return false;
            out.articulations.append(std::move(r));
        }
        return true;
    }
};

// The key is written without escaping, so it must be a plain literal; the text goes through
// stringLiteral(). No comma is added, as the caller places separators.
void appendText(QByteArray& out, const char* key, const QString& text) {
    out += '"';
    out += key;
    out += "\":";
    out += ExactJson::stringLiteral(text);
}

void appendInteger(QByteArray& out, const char* key, qint64 n) {
    out += '"';
    out += key;
    out += "\":";
    out += QByteArray::number(n);
}

void appendIntegers(QByteArray& out, const char* key, const QList<qint64>& values) {
    out += '"';
    out += key;
    out += "\":[";
    for (qsizetype i = 0; i < values.size(); ++i) {
        // The comma goes before each value but the first, so 3 and 5 give [3,5] and an empty list
        // gives [].
        if (i) out += ',';
        out += QByteArray::number(values[i]);
    }
    out += ']';
}

} // namespace

TableDecoding decodeTable(const QByteArray& bytes) {
    TableDecoding result;
    // decode() returns a lazy object, and converting it to QString is what runs the decoder;
    // without that, hasError() would have nothing to report. The text is dropped because the
    // parser takes the bytes.
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)QString(utf8.decode(bytes));
    if (utf8.hasError()) {
        result.error = {QString(), QStringLiteral("invalid UTF-8")};
        return result;
    }
    const std::optional<Value> document = ExactJson::parse(bytes);
    if (!document) {
        result.error = {QString(), QStringLiteral("not valid JSON")};
        return result;
    }
    if (document->type != Type::Object) {
        result.error = {QString(), QStringLiteral("not a JSON object")};
        return result;
    }
    Decoder decoder;
    std::vector<DelayTable::Entry> entries;
    entries.reserve(document->object.size());
    for (const ExactJson::Member& member : document->object) {
        if (member.value.type != Type::Array) {
            result.error = {member.key, QStringLiteral("not an array")};
            return result;
        }
        QList<DelaiGroupe> groupes;
        for (size_t i = 0; i < member.value.array.size(); ++i) {
            DelaiGroupe g;
            // The path grows on the way down: "Violins[0]" here, then ".articulations[2]" in
            // groupe(), then ".ms" in row().
            if (!decoder.groupe(member.value.array[i], member.key + QStringLiteral("[%1]").arg(i), g)) {
                result.error = decoder.error;
                return result;
            }
            groupes.append(std::move(g));
        }
        // Repeated names are passed on as they come; the DelayTable constructor merges them.
        entries.emplace_back(member.key, std::move(groupes));
    }
    // Set last, so every earlier return leaves ok false and the table empty.
    result.ok = true;
    result.table = DelayTable(std::move(entries));
    return result;
}

QByteArray encodeTable(const DelayTable& table) {
    QByteArray out = "{";
    bool firstEntry = true;
    for (const DelayTable::Entry& entry : table.entries()) {
        if (!firstEntry) out += ',';
        firstEntry = false;
        out += ExactJson::stringLiteral(entry.first);
        out += ":[";
        for (qsizetype g = 0; g < entry.second.size(); ++g) {
            const DelaiGroupe& groupe = entry.second[g];
            if (g) out += ',';
            out += '{';
            appendText(out, "banque", groupe.banque);
            out += ',';
            appendText(out, "instrument", groupe.instrument);
            // An absent path is omitted rather than written as null, and decoding gives back an
            // absent value.
            if (groupe.chemin) {
                out += ',';
                appendText(out, "chemin", *groupe.chemin);
            }
            out += ",\"articulations\":[";
            for (qsizetype r = 0; r < groupe.articulations.size(); ++r) {
                const DelaiArticulation& row = groupe.articulations[r];
                if (r) out += ',';
                // A row with ms -120 and m64 -100 becomes {"nom":"Legato","ms":-120,"m64":-100}.
                // The name and ms are written for every row, so each optional member can start
                // with its comma without checking what came before.
                out += '{';
                appendText(out, "nom", row.nom);
                out += ',';
                appendInteger(out, "ms", row.ms);
                if (row.detail) {
                    out += ',';
                    appendText(out, "detail", *row.detail);
                }
                if (row.m64) {
                    out += ',';
                    appendInteger(out, "m64", *row.m64);
                }
                if (row.m110) {
                    out += ',';
                    appendInteger(out, "m110", *row.m110);
                }
                // The test is for presence, not content: an empty list is written as [] and stays
                // distinct from an absent one after decoding.
                if (row.t64) {
                    out += ',';
                    appendIntegers(out, "t64", *row.t64);
                }
                if (row.t110) {
                    out += ',';
                    appendIntegers(out, "t110", *row.t110);
                }
                out += '}';
            }
            out += "]}";
        }
        out += ']';
    }
    // An empty table gives "{}", which decodeTable() accepts as a table without names.
    out += '}';
    return out;
}

} // namespace vl
