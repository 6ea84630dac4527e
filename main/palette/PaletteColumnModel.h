#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vl {

class Library;
class PatchLib;
class PaletteState;

// What the palette column shows, computed from the models; the column's widgets only draw it.
namespace PaletteColumnModel {

// The page of the classic presentation: the category list, the category order or the hidden
// plug-ins.
enum class Mode { list, order, hidden };

// The stored "paletteShow", an unknown value read as "all".
QString show(const QString& stored);
bool showsPatches(const QString& show);
bool showsPlugins(const QString& show);

// The column's width for the presentation: 320 pt for the classic one, else 230 pt.
double targetWidth(bool classic, Mode mode);

enum class Page { folderEditor, classic, palette };
Page page(bool editingFolder, bool classic, Mode mode);

// "12 plugins", "1 patch", "3 patches": one localised text for the count, unit and ending.
QString countLine(int count, const QString& unit);
QString rowTooltip(const QString& label, const QString& unit);

// One palette row.
struct Row {
    QString key;
    QString label;
    QString icon;
    QColor color;
    int count = 0;
    QString unit;
    int hiddenCount = 0;
    // The group key of a patch group row, for its order menu.
    QString group;
};

// The patch groups that hold patches, in the user's order: `PatchLib::list` once per group.
QList<Row> patchRows(const PatchLib& plib, const PaletteState& pal);
// The brands row, then one row per category of the library: `hiddenPlugins` once per category.
QList<Row> pluginRows(Library& lib);
// One row per folder of the store, in stored order; none when the store holds none or is unreadable.
QList<Row> folderRows(const QString& store, Library& lib, const PatchLib& plib);

// The header's status line colour: green for a success ("✓" first), amber otherwise.
QColor messageColor(const QString& message);

// The drawer size submenu: the stored value and the title ("✓ " before the stored one).
struct SizeItem {
    QString value;
    QString title;
};
QList<SizeItem> drawerSizeItems(const QString& stored);
// The item toggling the inactive plug-ins, with their number.
QString inactiveTitle(bool showMissing, int missing);

// The footer: the product line and the version, "?" without one.
QString footer(const QString& version);

} // namespace PaletteColumnModel
} // namespace vl
