#pragma once

#include <QHash>
#include <QString>

namespace vl {

// The running program's identity and its localisation tables, as a bundle gives them.
// The tables are JSON objects (key → text) in the resources, one per language:
// ":/localisation/<language>.json". A text that depends on a count is an object of plural forms
// under the same key, {"one": …, "other": …}; its plain lookup gives the "other" form.
namespace Bundle {

// The bundle identifier; empty until the program sets it.
QString identifier();
void setIdentifier(const QString& identifier);

// The text of `key` in the table of `language` ("en", "fr", "es"), or `fallback` when the table
// lacks it (a missing table counts as empty).
QString localizedString(const QString& key, const QString& language, const QString& fallback);

// The table of `language`, loaded once.
const QHash<QString, QString>& table(const QString& language);

enum class Plural { one, other };

// The plural category of `count` in `language`: "one" for 1 in English and Spanish, for 0 and 1
// in French; "other" otherwise.
Plural pluralOf(const QString& language, long long count);

// The form of `key` for `count` in the table of `language`: its "one" form when the count asks
// for it and the table has one, else the plain lookup.
QString localizedPlural(const QString& key, const QString& language, long long count,
                        const QString& fallback);

// The keys of `language`'s table that carry plural forms, with their "one" form.
const QHash<QString, QString>& singularForms(const QString& language);

} // namespace Bundle
} // namespace vl
