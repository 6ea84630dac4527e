#pragma once

#include <QAbstractButton>
#include <QPointer>

#include <functional>

namespace vl {

// The compact layout's vertical "Library" tab: 24 x 112, blue, its right corners rounded; a
// chevron pointing left while the library is open, right while it is closed. A click runs
// `action`.
class LibraryTab final : public QAbstractButton {
    Q_OBJECT
public:
    LibraryTab(bool open, std::function<void()> action, QWidget* parent = nullptr);
    bool open() const { return m_open; }
    QSize sizeHint() const override { return {24, 112}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_open;
    std::function<void()> m_action;
};

// The tab panel's content: hosts one `LibraryTab`, replaced whole when its state changes.
class TabHost final : public QWidget {
    Q_OBJECT
public:
    explicit TabHost(LibraryTab* rootView, QWidget* parent = nullptr);
    LibraryTab* rootView() const { return m_root; }
    void setRootView(LibraryTab* rootView);

private:
    QPointer<LibraryTab> m_root;
};

} // namespace vl
