#pragma once

#include "library/LibPlugin.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vl {

class Library;

// What the classic card view shows, computed from the library and the view's state; its widgets
// only draw it.
namespace ClassicModel {

// ---- Options menu ----
enum class Option {
    sortMode,
    categoryOrder,
    hiddenPlugins,
    bounces,
    help,
    setup,
    inactive,
    resetCategories,
    palette,
    separator,
};
struct OptionItem {
    Option option;
    QString title;
};
// The items in menu order, separators included; "Remettre toutes les catégories d'origine" only
// while a category is overridden.
QList<OptionItem> options(Library& lib);

// ---- Banners ----
// Each present while its condition holds, in the order they stack.
struct Banners {
    std::optional<QString> selection;
    std::optional<QString> sortMode;
    std::optional<QString> inactive;
    // The inactive banner's button.
    QString inactiveButton;
    std::optional<QString> newPlugins;
};
Banners banners(Library& lib, qsizetype selected);
QString inactiveMenuTitle(bool showMissing, qsizetype missing);

// ---- Sections ----
// How many cards a section of `total` shows: all when unfolded or four or fewer, else four.
qsizetype shownCount(qsizetype total, bool unfolded);
bool unfolded(const QString& name, const QSet<QString>& expanded, const std::optional<QString>& only);
// The fold button shows for five or more plug-ins while the page is not narrowed.
bool hasFoldButton(qsizetype total, const std::optional<QString>& only);
QString foldTitle(bool expanded, qsizetype total);
QString foldSymbol(bool expanded);
// The hint of an empty section.
QString emptySection(const QString& name);
// The narrowing after a click on a category's chip or header: off when it was that category.
std::optional<QString> toggled(const std::optional<QString>& only, const QString& name);
QString headerTooltip(const std::optional<QString>& only, const QString& name);
QString headerSymbol(const std::optional<QString>& only, const QString& name);

// ---- Category order ----
// The list with the rows at `from` moved to `to`, counted in positions before removal.
QStringList moved(const QStringList& list, QList<int> from, int to);

// ---- Hidden plug-ins ----
struct Automatic {
    LibPlugin plugin;
    QString reason;
};
struct HiddenGroups {
    QStringList byHand;
    QList<Automatic> automatic;
    QStringList kept;
};
// By hand: with a category, the category's hidden plug-ins hidden by hand; without, every name
// hidden by hand. Automatic: the missing plug-ins of the category, number-aware order. Kept: every
// name kept visible. By hand and kept in plain Unicode order.
HiddenGroups hiddenGroups(Library& lib, const std::optional<QString>& category);
// What "Tout réafficher" leaves hidden.
QSet<QString> unhideAll(const QSet<QString>& hidden, const QStringList& byHand);

// ---- Brands ----
struct BrandRow {
    QString name;
    std::optional<int> count;
    bool selected = false;
    // The filter the row chooses.
    std::optional<QString> value;
};
// The literal "Toutes les marques" row, then each brand with its count.
QList<BrandRow> brandRows(Library& lib);
// The row to centre when the list opens: the chosen brand's, none without one.
std::optional<int> centredRow(const QList<BrandRow>& rows);
QString brandButtonTitle(const std::optional<QString>& filter);

} // namespace ClassicModel
} // namespace vl
