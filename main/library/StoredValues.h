#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Typed reads of the library's user-defaults values: a value of another type reads as absent, so
// that its member takes its start value (and replaces the value at its next change).
namespace vl::StoredValues {

// An array of strings (an INI store gives a one-element array back as a string, and an empty one
// as an invalid value); nothing when absent or of another type.
std::optional<QStringList> stringArray(const QString& key);
QSet<QString> stringSet(const QString& key);
// A dictionary of strings to strings; empty when absent or any value is not a string.
QHash<QString, QString> stringMap(const QString& key);
// A dictionary of strings to arrays of integers; empty otherwise.
QHash<QString, QList<int>> pathIndex(const QString& key);

void setStringSet(const QString& key, const QSet<QString>& set);
void setStringMap(const QString& key, const QHash<QString, QString>& map);
void setPathIndex(const QString& key, const QHash<QString, QList<int>>& index);

} // namespace vl::StoredValues
