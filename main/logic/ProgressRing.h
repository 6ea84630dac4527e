#pragma once

#include <QWidget>

namespace vl {

// A small indeterminate progress indicator of the task windows: an open ring, drawn still.
class ProgressRing final : public QWidget {
public:
    explicit ProgressRing(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vl
