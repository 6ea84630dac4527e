/*
 * Keeps two JSON files of records in the application's data folder: the texts of players whose
 * sound had no readable name, and instrument fingerprints with the name given to them. Each
 * addition reads and decodes the whole file, changes the list in memory, trims it and rewrites the
 * file through a single writer. The decoders and encoders work on bytes alone and never touch the
 * disk. Nothing is cached between calls, so one addition must end before the next begins.
 */
#include "Amelioration.h"

#include "core/Clock.h"
#include "core/ExactJson.h"
#include "core/Folders.h"
#include "core/JsonFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

namespace vl::Amelioration {

namespace {

using ExactJson::Value;

constexpr int maxParJoueur = 3;
constexpr int maxNonLus = 200;
constexpr int maxTexts = 150;
constexpr int maxEmpreintes = 2000;

// The pattern comes first because Qt::ISODate also accepts other forms, such as a date with an
// offset or without a zone. It checks digits, not ranges: "2024-13-01T00:00:00Z" passes it and is
// then refused by isValid().
std::optional<QDateTime> date(const Value* v) {
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    if (!v || v->type != Value::Type::String || !form.match(v->text).hasMatch()) return std::nullopt;
    QDateTime d = QDateTime::fromString(v->text, Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    return d.toUTC();
}

std::optional<QString> text(const Value* v) {
    if (!v || v->type != Value::Type::String) return std::nullopt;
    return v->text;
}

// The array's elements, or nothing when the text is no JSON array.
std::optional<std::vector<Value>> array(const QByteArray& bytes) {
    std::optional<Value> root = ExactJson::parse(bytes);
    if (!root || root->type != Value::Type::Array) return std::nullopt;
    return std::move(root->array);
}

// The quoted 'Z' is a literal letter, so the conversion to UTC must come first for it to be true.
// Fractions of a second are dropped.
QByteArray dateText(const QDateTime& d) {
    return ExactJson::stringLiteral(d.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'")));
}

// One object per record, members already sorted by key, in Qt's pretty layout.
QByteArray arrayOf(const QList<QList<std::pair<const char*, QByteArray>>>& objects) {
    if (objects.isEmpty()) return "[\n]\n";
    QByteArray out = "[\n";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        out += "    {\n";
        const auto& members = objects[i];
        for (qsizetype m = 0; m < members.size(); ++m) {
            // Keys are written without escaping and values are taken as finished JSON, so callers
            // pass plain names and text that is already encoded.
            out += "        \"" + QByteArray(members[m].first) + "\": " + members[m].second;
            out += m + 1 < members.size() ? ",\n" : "\n";
        }
        out += i + 1 < objects.size() ? "    },\n" : "    }\n";
    }
    return out + "]\n";
}

// The brackets' indent matches a member's depth in `arrayOf`, which also adds the comma or line
// end after the closing one.
QByteArray list(const QList<QByteArray>& items) {
    if (items.isEmpty()) return "[\n        ]";
    QByteArray out = "[\n";
    for (qsizetype i = 0; i < items.size(); ++i)
        out += "            " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    return out + "        ]";
}

// A missing file and one that cannot be opened both give empty bytes; `exists` tells them apart,
// so that the writer keeps the second one aside.
QByteArray readFile(const QString& path, bool& exists) {
    QFile file(path);
    exists = file.exists();
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The single writer of both files: atomic, and a file there that does not decode is kept aside
// first, so that one bad record or an interrupted write never costs the whole history.
void ecrire(const QByteArray& bytes, const QString& path, bool existingDecodes) {
    QDir().mkpath(dossier());
    // This must come before commit(), which replaces whatever is at `path`.
    if (!existingDecodes && QFile::exists(path)) keepAside(path);
    // The bytes go to a temporary file that takes the place of `path` only at commit(). An early
    // return or a failed write leaves `path` as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(bytes);
    file.commit();
}

// The files store whole seconds, so the fraction goes here and a record equals itself once written
// and read back: 1700000000.9 becomes 1700000000.
QDateTime now() {
    return QDateTime::fromSecsSinceEpoch(qint64(std::floor(Clock::current().wallTime())), Qt::UTC);
}

} // namespace

QString dossier() {
    return QDir(Folders::current().appData()).filePath(QStringLiteral("ameliorations"));
}

QString fichierNonLus() {
    return QDir(dossier()).filePath(QStringLiteral("instruments-non-lus.json"));
}

QString fichierEmpreintes() {
    return QDir(dossier()).filePath(QStringLiteral("empreintes-kontakt.json"));
}

// One bad item fails the whole list. The empty optional differs from an empty list, and
// `noterNonLu` relies on that to have the file kept aside. Members with other keys are ignored
// here, so the next rewrite drops them.
std::optional<QList<NonLu>> decodeNonLus(const QByteArray& bytes) {
    const auto items = array(bytes);
    if (!items) return std::nullopt;
    QList<NonLu> out;
    for (const Value& item : *items) {
        if (item.type != Value::Type::Object) return std::nullopt;
        const auto lecteur = text(item.member(u"lecteur"));
        const auto d = date(item.member(u"date"));
        const Value* textes = item.member(u"textes");
        if (!lecteur || !d || !textes || textes->type != Value::Type::Array) return std::nullopt;
        NonLu r{*lecteur, *d, {}};
        for (const Value& t : textes->array) {
            if (t.type != Value::Type::String) return std::nullopt;
            r.textes << t.text;
        }
        out.append(r);
    }
    return out;
}

std::optional<QList<Empreinte>> decodeEmpreintes(const QByteArray& bytes) {
    const auto items = array(bytes);
    if (!items) return std::nullopt;
    QList<Empreinte> out;
    for (const Value& item : *items) {
        if (item.type != Value::Type::Object) return std::nullopt;
        const auto lecteur = text(item.member(u"lecteur"));
        const auto nom = text(item.member(u"nom"));
        const Value* values = item.member(u"empreinte");
        if (!lecteur || !nom || !values || values->type != Value::Type::Array) return std::nullopt;
        Empreinte r{*lecteur, *nom, {}};
        for (const Value& v : values->array) {
            // A double holds integers exactly only up to 2^53, so the 64-bit values are read as
            // unsigned integers, and a number that does not convert fails the file.
            const auto n = v.type == Value::Type::Number ? v.toUnsigned() : std::nullopt;
            if (!n) return std::nullopt;
            r.empreinte.push_back(*n);
        }
        out.append(r);
    }
    return out;
}

QByteArray encode(const QList<NonLu>& records) {
    QList<QList<std::pair<const char*, QByteArray>>> objects;
    for (const NonLu& r : records) {
        QList<QByteArray> textes;
        for (const QString& t : r.textes)
            textes << ExactJson::stringLiteral(t);
        // `arrayOf` writes members in the order given, so a new key must be inserted here at its
        // alphabetical place.
        objects.append({{"date", dateText(r.date)},
                        {"lecteur", ExactJson::stringLiteral(r.lecteur)},
                        {"textes", list(textes)}});
    }
    return arrayOf(objects);
}

QByteArray encode(const QList<Empreinte>& records) {
    QList<QList<std::pair<const char*, QByteArray>>> objects;
    for (const Empreinte& r : records) {
        QList<QByteArray> values;
        for (const std::uint64_t v : r.empreinte)
            values << ExactJson::integerLiteral(v);
        objects.append({{"empreinte", list(values)},
                        {"lecteur", ExactJson::stringLiteral(r.lecteur)},
                        {"nom", ExactJson::stringLiteral(r.nom)}});
    }
    return arrayOf(objects);
}

QList<NonLu> nonLus() {
    bool exists = false;
    return decodeNonLus(readFile(fichierNonLus(), exists)).value_or(QList<NonLu>{});
}

QList<Empreinte> empreintes() {
    bool exists = false;
    return decodeEmpreintes(readFile(fichierEmpreintes(), exists)).value_or(QList<Empreinte>{});
}

void noterNonLu(const QString& lecteur, const QStringList& textes) {
    if (textes.isEmpty()) return;
    bool exists = false;
    const auto decoded = decodeNonLus(readFile(fichierNonLus(), exists));
    QList<NonLu> records = decoded.value_or(QList<NonLu>{});
    records.append({lecteur, now(), textes.mid(0, maxTexts)});
    QHash<QString, int> counts;
    QList<NonLu> kept;
    // Walks from the newest record to the oldest, and prepending restores the file's order. With
    // A1 A2 B1 A3 A4, player A's fourth from the end, A1, is dropped and A2 B1 A3 A4 stay.
    for (auto it = records.crbegin(); it != records.crend(); ++it)
        if (++counts[it->lecteur] <= maxParJoueur) kept.prepend(*it);
    // The oldest are at the front: with 203 kept, mid(3) leaves the newest 200.
    if (kept.size() > maxNonLus) kept = kept.mid(kept.size() - maxNonLus);
    // A missing file yields no list either; `!exists` tells the writer that there is nothing to
    // keep aside.
    ecrire(encode(kept), fichierNonLus(), decoded.has_value() || !exists);
}

void noterEmpreinte(const QString& lecteur, const QString& nom, const std::vector<std::uint64_t>& empreinte) {
    if (empreinte.empty() || nom.isEmpty()) return;
    bool exists = false;
    const auto decoded = decodeEmpreintes(readFile(fichierEmpreintes(), exists));
    QList<Empreinte> records = decoded.value_or(QList<Empreinte>{});
    // Only the name is compared, so the same name under another player replaces the earlier
    // record. Appending afterwards makes the renewed record the newest, the last to be trimmed.
    records.removeIf([&](const Empreinte& r) { return r.nom == nom; });
    records.append({lecteur, nom, empreinte});
    if (records.size() > maxEmpreintes) records = records.mid(records.size() - maxEmpreintes);
    ecrire(encode(records), fichierEmpreintes(), decoded.has_value() || !exists);
}

} // namespace vl::Amelioration
