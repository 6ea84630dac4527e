#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>

class QMenu;
class QSystemTrayIcon;
class QToolButton;
class QWidget;

namespace vl {

// The program's item in the status area of the desktop, with its menu. When the desktop has no
// status area, the same menu opens from a small window of its own, so that the program is never
// out of reach. Main thread.
class StatusItem final : public QObject {
    Q_OBJECT
public:
    enum class Mode { automatic, tray, window };

    explicit StatusItem(Mode mode = Mode::automatic, QObject* parent = nullptr);
    ~StatusItem() override;

    // Whether the desktop offers a status area.
    static bool trayAvailable();

    void setIcon(const QIcon& icon);
    // The item's description for assistive technologies and its tool tip.
    void setAccessibleName(const QString& name);
    // The menu is not owned; it must outlive the item or be replaced first.
    void setMenu(QMenu* menu);
    QMenu* menu() const;

    bool isTray() const { return m_tray != nullptr; }
    // The window that carries the menu when there is no status area, else null.
    QWidget* window() const { return m_window; }

private:
    void buildWindow();

    QPointer<QMenu> m_menu;
    QSystemTrayIcon* m_tray = nullptr;
    QWidget* m_window = nullptr;
    QToolButton* m_button = nullptr;
};

} // namespace vl
