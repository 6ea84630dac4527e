#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace vl {

// One row of a browser column (a vendor, a bank, a section, "All"), 30 points high: a click runs its
// action (with Shift, its Shift action when it has one); resting the pointer on a row with hover-select
// chooses it after 0.08 s unless the palette is scrolling.
class BrowserRow final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString label = {};
        std::optional<int> count = {};
        QImage logo = {};
        bool showLogo = false;
        bool selected = false;
        bool hoverSelect = false;
        std::function<void()> onShiftClick = {};
        std::function<void()> action = {};
    };

    static constexpr double hoverDelay = 0.08;

    explicit BrowserRow(Options options, QWidget* parent = nullptr);
    ~BrowserRow() override;

    const Options& options() const { return m_options; }
    bool hovered() const { return m_hover; }
    QSize sizeHint() const override;

    // The pointer entered or left (what the events call; tests call them directly).
    void hoverEntered();
    void hoverLeft();
    void clicked(Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void cancelHover();

    Options m_options;
    bool m_hover = false;
    std::uint64_t m_hoverWake = 0;
};

} // namespace vl
