#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainterPath>
#include <QString>
#include <QTransform>

class QPainter;
class QPaintDevice;

namespace vl::Symbols {

// The program's symbols, by the names the views use ("pencil", "chevron.up"…), drawn from the
// system's Material Design icon font. One table; a view asking for a name it lacks gets an empty
// text. What the font has no glyph of (a guitar, a drum, a crown, a metronome) is a shape of our
// own: its glyph is empty, and `draw` paints it.
QString glyph(const QString& name);
// Whether `name` is a glyph of the table or a shape of our own.
bool known(const QString& name);
// Whether `name` is a shape of our own.
bool drawnShape(const QString& name);
// The shape on the font's grid (24 units a side, as the font's own glyphs), empty for a glyph.
QPainterPath shape(const QString& name);
// From the grid to where `drawText(rect, Qt::AlignCenter, …)` with `font` on `device` draws a glyph.
QTransform grid(const QRectF& rect, const QFont& font, QPaintDevice* device = nullptr);
// The symbol in `rect` as `drawText(rect, Qt::AlignCenter, glyph(name))` with `font` would draw it,
// a shape of our own filled in the pen's colour. Every view that draws a symbol it does not know
// in advance draws it so.
void draw(QPainter& painter, const QRectF& rect, const QString& name, const QFont& font);

// The icon font at `pointSize`, registered on first use; the default font when the font file is
// missing.
QFont font(double pointSize);
// The symbol as an icon of `pointSize`, in `color`.
QIcon icon(const QString& name, double pointSize, const QColor& color);
// Whether the icon font file was found and loaded.
bool available();

} // namespace vl::Symbols
