#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace vl::patchviews {

// A font of `points` points (the views' sizes are in points, drawn one point a pixel).
QFont pointFont(double points, QFont::Weight weight = QFont::Normal);
QColor withAlpha(QColor color, double alpha);
// The first two characters of a text, upper-cased: the stand-in of a missing logo.
QString initials(const QString& text);
// An image drawn into `box`, scaled to fit and centred.
void drawFitted(QPainter& p, const QImage& image, const QRectF& box);
// The few symbols the patch views use, drawn as shapes: "checkmark.circle.fill", "chevron.right",
// "plus.rectangle", "magnifyingglass", "hand.draw.fill", "folder.fill"; others as a small square.
void drawSymbol(QPainter& p, const QString& name, const QRectF& box, const QColor& color);

// A symbol drawn in a small square widget.
class SymbolView final : public QWidget {
public:
    SymbolView(const QString& name, const QColor& color, int size, QWidget* parent = nullptr);
    void set(const QString& name, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QColor m_color;
};

} // namespace vl::patchviews
