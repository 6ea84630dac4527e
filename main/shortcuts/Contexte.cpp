/*
 * Implements a named group of shortcuts as a plain value and converts it to and from JSON. Reading
 * is all or nothing: the first missing or mistyped key ends the decoding, and a failure in one
 * item or context refuses the whole list. `toJson` writes the same four keys that `fromJson`
 * requires, so a key changed in one must change in the other. Keywords are stored as typed and
 * split again at each call.
 */
#include "Contexte.h"

#include "DecodeError.h"

namespace vl {

namespace {
// Other white space, such as a line break or a non-breaking space, stays part of the keyword.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
} // namespace

Contexte::Contexte(QString name_, QString motsCles_, QList<Raccourci> items_, QUuid id_)
    : id(id_), name(std::move(name_)), motsCles(std::move(motsCles_)), items(std::move(items_)) {}

// Compares the raw keyword text, so "a,b" and "a, b" differ although they give the same keywords.
bool Contexte::operator==(const Contexte& o) const {
    return id == o.id && name == o.name && motsCles == o.motsCles && items == o.items;
}

QStringList Contexte::keywords() const {
    QStringList result;
    // " mixer , ,piano roll" gives "mixer" and "piano roll". The middle piece holds a space, so
    // the split keeps it and the length test after trimming drops it; spaces inside a keyword
    // remain.
    for (const QString& piece : motsCles.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        qsizetype begin = 0;
        qsizetype end = piece.size();
        while (begin < end && isBlank(piece[begin]))
            ++begin;
        while (end > begin && isBlank(piece[end - 1]))
            --end;
        if (end > begin) result << piece.mid(begin, end - begin);
    }
    return result;
}

QJsonObject Contexte::toJson() const {
    QJsonArray itemArray;
    for (const Raccourci& item : items)
        itemArray.append(item.toJson());
    QJsonObject o;
    o.insert(QStringLiteral("id"), uuidText(id));
    o.insert(QStringLiteral("items"), itemArray);
    o.insert(QStringLiteral("motsCles"), motsCles);
    o.insert(QStringLiteral("name"), name);
    return o;
}

std::optional<Contexte> Contexte::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        setDecodeError(error, QStringLiteral("contexte : objet attendu"));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    Contexte c;
    auto wrong = [&](const char* key) {
        setDecodeError(error,
                       QStringLiteral("contexte, clé « %1 » manquante ou refusée").arg(QLatin1String(key)));
        return std::nullopt;
    };
    // A missing key reads as an undefined value, so the one type test covers both absence and a
    // wrong type.
    const QJsonValue id = o.value(QStringLiteral("id"));
    const auto uuid = id.isString() ? uuidFromText(id.toString()) : std::nullopt;
    if (!uuid) return wrong("id");
    c.id = *uuid;

    const QJsonValue items = o.value(QStringLiteral("items"));
    if (!items.isArray()) return wrong("items");
    for (const QJsonValue& v : items.toArray()) {
        auto item = Raccourci::fromJson(v, error);
        // The item decoder was given `error` itself, so no message is written over it here.
        if (!item) return std::nullopt;
        c.items << *item;
    }

    const QJsonValue motsCles = o.value(QStringLiteral("motsCles"));
    if (!motsCles.isString()) return wrong("motsCles");
    c.motsCles = motsCles.toString();

    const QJsonValue name = o.value(QStringLiteral("name"));
    if (!name.isString()) return wrong("name");
    c.name = name.toString();
    return c;
}

QJsonArray Contexte::listToJson(const QList<Contexte>& contexts) {
    QJsonArray array;
    for (const Contexte& c : contexts)
        array.append(c.toJson());
    return array;
}

std::optional<QList<Contexte>> Contexte::listFromJson(const QJsonValue& value, QString* error) {
    if (!value.isArray()) {
        setDecodeError(error, QStringLiteral("liste de contextes attendue"));
        return std::nullopt;
    }
    QList<Contexte> result;
    for (const QJsonValue& v : value.toArray()) {
        auto c = fromJson(v, error);
        if (!c) return std::nullopt;
        result << *c;
    }
    // An empty array gives an empty list, which callers can tell from the nullopt of a failure.
    return result;
}

} // namespace vl
