/*
 * Reads and writes string lists, sets and dictionaries in the current Defaults store, checking the
 * type of what comes back. A read first brings the stored variant to one container shape, then
 * checks each element, and a single element of the wrong type discards the whole value rather than
 * leaving a partial one. The writers build plain variant lists and maps that the matching readers
 * accept.
 */
#include "StoredValues.h"

#include "core/Defaults.h"

#include <QVariant>
#include <QVariantMap>

#include <algorithm>

namespace vl::StoredValues {

namespace {
bool isString(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

// Accepts the four integer types a store may hand back; a number kept as a double or as text is
// refused.
bool isInteger(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Brings both of Qt's string-keyed containers to one type; anything else, an invalid variant
// included, gives an empty map, so callers need no separate test for an absent key.
QVariantMap asMap(const QVariant& v) {
    if (v.typeId() == QMetaType::QVariantMap) return v.toMap();
    if (v.typeId() == QMetaType::QVariantHash) {
        QVariantMap map;
        const QVariantHash hash = v.toHash();
        for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    return {};
}
} // namespace

std::optional<QStringList> stringArray(const QString& key) {
    const Defaults& defaults = Defaults::current();
    if (!defaults.contains(key)) return std::nullopt;
    const QVariant v = defaults.value(key);
    if (!v.isValid()) return QStringList();
    if (v.typeId() == QMetaType::QStringList) return v.toStringList();
    if (isString(v)) return QStringList{v.toString()};
    if (v.typeId() == QMetaType::QVariantList) {
        const QVariantList list = v.toList();
        // Checked before the conversion because toStringList would turn numbers into text and hide
        // the wrong type.
        if (!std::all_of(list.begin(), list.end(), isString)) return std::nullopt;
        return v.toStringList();
    }
    return std::nullopt;
}

QSet<QString> stringSet(const QString& key) {
    // An absent key, a value of the wrong type and a stored empty list all end up as the same
    // empty set here; a caller that must tell the first two from the last needs stringArray.
    const QStringList list = stringArray(key).value_or(QStringList());
    return QSet<QString>(list.begin(), list.end());
}

QHash<QString, QString> stringMap(const QString& key) {
    const QVariantMap map = asMap(Defaults::current().value(key));
    QHash<QString, QString> out;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!isString(it.value())) return {};
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

QHash<QString, QList<int>> pathIndex(const QString& key) {
    const QVariantMap map = asMap(Defaults::current().value(key));
    QHash<QString, QList<int>> out;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.value().typeId() != QMetaType::QVariantList) return {};
        QList<int> positions;
        for (const QVariant& position : it.value().toList()) {
            // One bad position drops the paths already gathered as well, since a path with a
            // position left out would lead to another menu item.
            if (!isInteger(position)) return {};
            positions.append(position.toInt());
        }
        out.insert(it.key(), positions);
    }
    return out;
}

void setStringSet(const QString& key, const QSet<QString>& set) {
    QStringList list(set.begin(), set.end());
    // A QSet has no stable order, so sorting makes equal sets give the same stored list.
    list.sort();
    Defaults::current().setValue(key, list);
}

void setStringMap(const QString& key, const QHash<QString, QString>& map) {
    QVariantMap value;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        value.insert(it.key(), it.value());
    Defaults::current().setValue(key, value);
}

void setPathIndex(const QString& key, const QHash<QString, QList<int>>& index) {
    QVariantMap value;
    for (auto it = index.constBegin(); it != index.constEnd(); ++it) {
        QVariantList positions;
        for (const int p : it.value())
            positions.append(p);
        value.insert(it.key(), positions);
    }
    Defaults::current().setValue(key, value);
}

} // namespace vl::StoredValues
