#pragma once

#include "LibPlugin.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vl::Visibility {

// The plug-ins' own state that decides what the library shows. `ids` holds each plug-in's id, in
// list order.
struct Inputs {
    const QList<LibPlugin>& plugins;
    const QStringList& ids;
    const QSet<QString>& missing;
    bool showMissing = false;
    const QSet<QString>& hidden;
    const QSet<QString>& forceShow;
    const QHash<QString, QString>& catOverride;
};

// The user's category for the name, else the plug-in's own.
QString effectiveCategory(const LibPlugin& plugin, const QHash<QString, QString>& catOverride);

// Positions in `plugins` of the entries not hidden automatically (all of them with showMissing).
QList<qsizetype> available(const Inputs& in);
// Distinct names among the available entries, leaving out names hidden by hand and the copies of
// Logic's Favorites and Recent submenus.
qsizetype visibleCount(const Inputs& in);
// The entries hidden by hand or automatically (kept ones aside), of one category or all, once per
// name, in the Finder's order of names.
QList<LibPlugin> hiddenPlugins(const Inputs& in, const std::optional<QString>& category);
// The names of Logic's Favorites copies not imported yet, once each, in list order.
QStringList favoritesToImport(const QList<LibPlugin>& plugins, const QSet<QString>& seen);

// The search text's words, folded: trimmed of spaces and tabs, split at spaces.
QStringList searchWords(const QString& search);
// A plug-in's folded search text: name, category and brand.
QString searchText(const QString& name, const QString& category, const QString& brand);
// Whether a folded search text holds every folded word.
bool matchesWords(const QString& text, const QStringList& words);

} // namespace vl::Visibility
