#pragma once

#include <QList>
#include <QWidget>

namespace vl {

// Cells in as many equal columns as fit the width, each at least `minimum` wide, `spacing` apart,
// filled row by row; the rows take the height their cells ask for the column width.
class AdaptiveGrid final : public QWidget {
    Q_OBJECT
public:
    AdaptiveGrid(double minimum, double spacing, QWidget* parent = nullptr);

    // The grid takes `cell` as a child.
    void addCell(QWidget* cell);
    const QList<QWidget*>& cells() const { return m_cells; }

    // The number of columns for a width.
    static int columns(double width, double minimum, double spacing);
    int columnCount() const { return columns(width(), m_minimum, m_spacing); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int place(int width, bool apply) const;

    double m_minimum;
    double m_spacing;
    QList<QWidget*> m_cells;
};

} // namespace vl
