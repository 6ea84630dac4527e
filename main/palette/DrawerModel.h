#pragma once

#include "library/LibPlugin.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace vl {

class Library;
class PatchLib;

// What the drawer shows for a key, computed from the models; the drawer's widgets only draw it.
namespace DrawerModel {

// One tile's height, for the height estimate.
inline constexpr double cardH = 153;

// The plug-ins shown for a key: the search's results once each, a folder's, or a category's.
QList<LibPlugin> plugins(Library& lib, const QString& key);

struct Header {
    QString icon;
    QColor color;
    QString title;
    int count = 0;
};
// The header of a plug-in content.
Header header(Library& lib, const QString& key, int count);
// The line shown when a plug-in content is empty.
QString emptyText(const QString& key);

struct StatusLine {
    QString text;
    QColor color;
};
// The patch library's message, else the insertion hint for the selected track, else none.
std::optional<StatusLine> statusLine(const QString& patchMessage, const QString& patchBusy,
                                     const QString& trackName);

// The height a key's content needs, at most `max`; `plugins` counts the key's plug-ins and is asked
// only for plug-in keys.
double boxHeight(const QString& key, double max, int columns, const PatchLib& plib,
                 const std::function<qsizetype()>& pluginCount);

// The brands drawer: the selected brand (the chosen one, else the first) and its plug-ins.
struct Brands {
    QList<std::pair<QString, int>> brands;
    std::optional<QString> selected;
    QList<LibPlugin> plugins;
};
Brands brands(Library& lib, const std::optional<QString>& chosen);
// The brands grid has one column fewer than the others, at least 2.
int brandColumns(int columns);

} // namespace DrawerModel
} // namespace vl
