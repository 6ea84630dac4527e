/*
 * Builds the editor's window on the first successful open and afterwards only shows it again. With
 * no factory, or a factory that gives no view, open() returns false and keeps nothing, so a later
 * call tries again.
 */
#include "EditorWindow.h"

#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace vl {

EditorWindow::EditorWindow(ViewFactory view, QObject* parent) : QObject(parent), m_view(std::move(view)) {}

EditorWindow::~EditorWindow() {
    // The window has no parent to free it; the QPointer reads null if it is already gone.
    delete m_window;
}

bool EditorWindow::open() {
    if (!m_window) {
        if (!m_view) return false;
        QWidget* view = m_view();
        if (!view) return false;
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setWindowTitle(QStringLiteral("VelmorTarnly"));
        // Closing hides the window; it lives as long as this object.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window->resize(960, 700);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect r = window->geometry();
            r.moveCenter(screen->availableGeometry().center());
            window->setGeometry(r);
        }
        ++m_centred;
        m_window = window;
    }
    // The program is brought forward before its window is raised and given the keyboard.
    Workspace::current().activate(std::int32_t(QCoreApplication::applicationPid()));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return true;
}

} // namespace vl

#include "moc_EditorWindow.cpp"
