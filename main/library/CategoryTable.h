#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace vl {

namespace CategoryTable {

// The default categories, "Autres" last.
const QStringList& allTypes();
// "Favoris": the group of favourite plug-ins; not one of allTypes.
QString favName();
// The category a plug-in's name suggests: the first keyword found in its folded name, rows and
// keywords tried in table order. Nothing when no keyword occurs.
std::optional<QString> guessType(const QString& name);
// guessType, or "Autres".
QString typeOf(const QString& name);

} // namespace CategoryTable

// The symbol and colour each category is drawn with. Views draw the symbol through the symbols
// layer; this is only its name.
namespace CategoryStyle {

struct Style {
    QString icon;
    QColor color;
};

// The category's row, or nothing ("Autres" and unknown names have none).
std::optional<Style> find(const QString& category);
// The symbol name, "questionmark.square" without a row.
QString icon(const QString& category);
// The colour, the theme's muted colour without a row.
QColor color(const QString& category);

} // namespace CategoryStyle
} // namespace vl
