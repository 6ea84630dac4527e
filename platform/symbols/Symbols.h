#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

namespace vl::Symbols {

// The program's symbols, by the names the views use ("pencil", "chevron.up"…), drawn from the
// system's Material Design icon font. One table; a view asking for a name it lacks gets an empty
// text.
QString glyph(const QString& name);
// Whether the table knows `name`.
bool known(const QString& name);

// The icon font at `pointSize`, registered on first use; the default font when the font file is
// missing.
QFont font(double pointSize);
// The symbol as an icon of `pointSize`, in `color`.
QIcon icon(const QString& name, double pointSize, const QColor& color);
// Whether the icon font file was found and loaded.
bool available();

} // namespace vl::Symbols
