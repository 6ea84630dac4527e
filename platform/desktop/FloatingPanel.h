#pragma once

#include <QRectF>
#include <QWidget>

#include <functional>

namespace vl {

// A floating panel beside the application in use: frameless, above ordinary windows, shown
// without taking the keyboard from the frontmost application, and taking the first click at
// once. It takes the keyboard only when asked (a search field). Its frame is read and set in the
// platform's screen coordinates (see ScreenSpace). Main thread.
class FloatingPanel : public QWidget {
    Q_OBJECT
public:
    explicit FloatingPanel(QWidget* parent = nullptr);

    // The panel's content, laid out over the whole panel; the panel owns it.
    void setContent(QWidget* content);
    // The content made by `make` just before the panel is first shown, for a panel a launch may
    // never show; until then `content()` is null.
    void setContentOnFirstShow(std::function<QWidget*()> make);
    QWidget* content() const { return m_content; }
    void setVisible(bool visible) override;

    // In the platform's screen coordinates.
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    // Sets the frame only when it differs at the window system's precision (whole pixels);
    // returns whether it did.
    bool setFrameIfDiffers(const QRectF& frame);

    // Ordered in without activating the program.
    void orderFront();
    void orderOut();
    // Shown and not minimised.
    bool onActiveSpace() const;

    // Whether the panel may take the keyboard (a search field in it needs it).
    void setAcceptsKeyboard(bool accepts);
    bool acceptsKeyboard() const { return m_acceptsKeyboard; }

    // 0 (transparent) ... 1.
    void setAlpha(double alpha);
    double alpha() const;
    // Mouse events pass through the panel to what lies beneath.
    void setIgnoresMouse(bool ignores);
    bool ignoresMouse() const;
    // Makes every shown panel of the program that takes clicks let them through, and gives back
    // what puts those panels back (the ones still there). For a click posted to what lies beneath.
    static std::function<void()> letClicksThrough();

    // Moves the panel with the mouse until the button is released (the system's window drag).
    // False when the system cannot.
    bool startMove();

signals:
    // The panel's position changed, by the user or by the program.
    void moved();

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    QWidget* m_content = nullptr;
    std::function<QWidget*()> m_makeContent;
    bool m_acceptsKeyboard = false;
};

} // namespace vl
