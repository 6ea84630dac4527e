#pragma once

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace vl {

class ElidedLine;

// A title followed by a row of controls. The title gives way first (smaller, then cut); when even
// its smallest size cannot sit beside the controls, it takes a line of its own above them.
class TitleRow final : public QWidget {
    Q_OBJECT
public:
    // `stretch` is the title's share of the row's spare width while it sits in the row.
    TitleRow(ElidedLine* title, int stretch, QWidget* parent = nullptr);

    ElidedLine* title() const { return m_title; }
    // The row the controls go in, after the title.
    QHBoxLayout* row() const { return m_row; }
    // Whether the title sits on a line of its own.
    bool titleAlone() const;
    // Places the title again; called on a resize, and by owners that show or hide a control.
    void place();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ElidedLine* m_title;
    int m_stretch;
    QVBoxLayout* m_lines;
    QHBoxLayout* m_row;
};

} // namespace vl
