#pragma once

#include "DrawerModel.h"

#include <QWidget>

#include <optional>

namespace vl {

// The drawer's header line: symbol, title, count, and the status line at its right end.
class DrawerHeader final : public QWidget {
    Q_OBJECT
public:
    explicit DrawerHeader(QWidget* parent = nullptr);

    void set(const DrawerModel::Header& header, const std::optional<DrawerModel::StatusLine>& status);
    const DrawerModel::Header& header() const { return m_header; }
    const std::optional<DrawerModel::StatusLine>& status() const { return m_status; }
    QSize sizeHint() const override { return {300, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DrawerModel::Header m_header;
    std::optional<DrawerModel::StatusLine> m_status;
};

} // namespace vl
