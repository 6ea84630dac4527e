/*
 * Wraps a frameless Qt tool window whose content fills it and whose frame is converted between
 * Qt's coordinates and the platform's through ScreenSpace. Showing goes through `setVisible`,
 * which first builds any content deferred by `setContentOnFirstShow`. Keyboard and mouse behaviour
 * are window flags; changing one hides the window, so their setters bring a shown panel back with
 * `orderFront`.
 */
#include "FloatingPanel.h"

#include "ScreenSpace.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace vl {

FloatingPanel::FloatingPanel(QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The owner decides the panel's size, never the content's size hints.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
}

void FloatingPanel::setContent(QWidget* content) {
    // Drops a maker still waiting, which would otherwise replace this content at the next show.
    m_makeContent = nullptr;
    // Deleting the old widget also takes it out of the layout; pointers to it held elsewhere
    // dangle from here on.
    if (m_content) delete m_content;
    m_content = content;
    if (content) layout()->addWidget(content);
}

void FloatingPanel::setContentOnFirstShow(std::function<QWidget*()> make) {
    setContent(nullptr);
    m_makeContent = std::move(make);
}

void FloatingPanel::setVisible(bool visible) {
    // Made before the panel shows, so that it shows with the panel.
    if (visible && m_makeContent) setContent(std::exchange(m_makeContent, nullptr)());
    QWidget::setVisible(visible);
}

QRectF FloatingPanel::frame() const {
    return ScreenSpace::fromQt(QRectF(geometry()), ScreenSpace::axis());
}

void FloatingPanel::setFrame(const QRectF& frame) {
    setGeometry(ScreenSpace::toQt(frame, ScreenSpace::axis()).toRect());
}

bool FloatingPanel::setFrameIfDiffers(const QRectF& frame) {
    // Compared after rounding to whole pixels, so a change too small to move a rounded edge leaves
    // the window alone.
    const QRect target = ScreenSpace::toQt(frame, ScreenSpace::axis()).toRect();
    if (target == geometry()) return false;
    setGeometry(target);
    return true;
}

void FloatingPanel::orderFront() {
    if (!isVisible()) show();
    if (isMinimized()) showNormal();
    raise();
}

void FloatingPanel::orderOut() {
    if (isVisible()) hide();
}

bool FloatingPanel::onActiveSpace() const {
    return isVisible() && !isMinimized();
}

void FloatingPanel::setAcceptsKeyboard(bool accepts) {
    if (accepts == m_acceptsKeyboard) return;
    m_acceptsKeyboard = accepts;
    // Read before the flag changes, since `isVisible` is false afterwards.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
    // Changing a window flag hides the window.
    if (shown) orderFront();
}

void FloatingPanel::setAlpha(double alpha) {
    setWindowOpacity(alpha);
}

double FloatingPanel::alpha() const {
    return windowOpacity();
}

void FloatingPanel::setIgnoresMouse(bool ignores) {
    // Setting an unchanged flag would hide and show the window for nothing.
    if (ignoresMouse() == ignores) return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowTransparentForInput, ignores);
    if (shown) orderFront();
}

bool FloatingPanel::ignoresMouse() const {
    return windowFlags().testFlag(Qt::WindowTransparentForInput);
}

std::function<void()> FloatingPanel::letClicksThrough() {
    QList<QPointer<FloatingPanel>> changed;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* panel = qobject_cast<FloatingPanel*>(widget);
        // Panels that already ignore the mouse are left off the list, so the undo does not make
        // them take clicks.
        if (!panel || !panel->isVisible() || panel->ignoresMouse()) continue;
        panel->setIgnoresMouse(true);
        changed.append(panel);
    }
    // The guarded pointers turn null for panels deleted meanwhile; a panel hidden meanwhile gets
    // its flag back but stays hidden.
    return [changed] {
        for (const QPointer<FloatingPanel>& panel : changed)
            if (panel) panel->setIgnoresMouse(false);
    };
}

bool FloatingPanel::startMove() {
    QWindow* handle = windowHandle();
    // There is no window handle until the native window has been created.
    return handle && handle->startSystemMove();
}

void FloatingPanel::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    emit moved();
}

} // namespace vl

#include "moc_FloatingPanel.cpp"
