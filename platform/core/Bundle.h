#pragma once

#include <QHash>
#include <QString>

namespace vl {

// The running program's identity and its localisation tables, as a bundle gives them.
// The tables are JSON objects (key → text) in the resources, one per language:
// ":/localisation/<language>.json".
namespace Bundle {

// The bundle identifier; empty until the program sets it.
QString identifier();
void setIdentifier(const QString& identifier);

// The text of `key` in the table of `language` ("en", "fr", "es"), or `fallback` when the table
// lacks it (a missing table counts as empty).
QString localizedString(const QString& key, const QString& language, const QString& fallback);

// The table of `language`, loaded once.
const QHash<QString, QString>& table(const QString& language);

} // namespace Bundle
} // namespace vl
