#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace vl {

// The shortcut editor's window: one titled 960 x 700 window "VelmorTarnly", created on first
// use around the editor's view and centred once; closing only hides it, so the same window and
// the state of its view come back next time. Main thread.
class EditorWindow final : public QObject {
    Q_OBJECT
public:
    // Makes the editor's view; unset while there is no editor: opening then does nothing.
    using ViewFactory = std::function<QWidget*()>;

    explicit EditorWindow(ViewFactory view = {}, QObject* parent = nullptr);
    ~EditorWindow() override;

    void setViewFactory(ViewFactory view) { m_view = std::move(view); }

    // Shows the window in front, with the keyboard. False when there is no editor view.
    bool open();
    QWidget* window() const { return m_window; }
    // Times the window was centred.
    int centred() const { return m_centred; }

private:
    ViewFactory m_view;
    QPointer<QWidget> m_window;
    int m_centred = 0;
};

} // namespace vl
