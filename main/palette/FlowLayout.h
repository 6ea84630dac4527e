#pragma once

#include <QLayout>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace vl {

// Lays its items left to right and starts a new row when the next one does not fit; the same
// spacing separates items in a row and the rows. The first item of a row never wraps, so an item
// wider than the row overflows it alone.
class FlowLayout final : public QLayout {
    Q_OBJECT
public:
    explicit FlowLayout(double spacing = 6, QWidget* parent = nullptr);
    ~FlowLayout() override;

    // The size the items need within `width` (10000 pt when none): the given width, or the last row's
    // width with one trailing spacing; the rows' heights with the spacing between them.
    static QSizeF sizeThatFits(const QList<QSizeF>& sizes, std::optional<double> width, double spacing);
    // Where each item's top-left corner goes within `bounds`.
    static QList<QPointF> place(const QList<QSizeF>& sizes, const QRectF& bounds, double spacing);

    double flowSpacing() const { return m_spacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    QList<QSizeF> sizes() const;

    double m_spacing;
    QList<QLayoutItem*> m_items;
};

} // namespace vl
