#pragma once

#include "StatusMenu.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QIcon;
class QMenu;

namespace vl {

class ShellSwitches;

// The status-bar menu as Qt shows it, built once from its rows. Choosing an item reports its
// command with the item itself (whose data is the represented text code).
class StatusMenuView final : public QObject {
    Q_OBJECT
public:
    explicit StatusMenuView(const QList<MenuEntry>& entries, QObject* parent = nullptr);
    ~StatusMenuView() override;

    QMenu* menu() const { return m_menu.get(); }
    // The items kept under `name` ("rackItem", "artSourceItems"…), in menu order.
    QList<QAction*> kept(const QString& name) const;
    QAction* keptItem(const QString& name) const;

    // Marks the switch items ("showItem", "rackItem", "libraryItem", "pinItem") with the values
    // of `switches`, now and at each of their changes.
    void observe(const ShellSwitches& switches);

    // The item's command ("toggleRack"…), or empty.
    static QString actionOf(const QAction* item);

    // The status item's picture: a list with a check mark.
    static QIcon icon();

signals:
    void chosen(const QString& action, QAction* item);

private:
    void fill(QMenu* menu, const QList<MenuEntry>& entries);

    std::unique_ptr<QMenu> m_menu;
    QHash<QString, QList<QPointer<QAction>>> m_kept;
};

} // namespace vl
