/*
 * Builds a Qt menu from a list of menu rows and reports the user's choices as command strings. The
 * constructor walks the rows recursively, stores each item's command on its action and files the
 * actions that carry a `keptIn` name in `m_kept`. A single connection on the top menu reads the
 * command back and emits `chosen`. `observe` finds its items through `m_kept`, so it affects just
 * those the rows named at construction; the rows themselves are not stored.
 */
#include "StatusMenuView.h"

#include "ShellSwitches.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace vl {

namespace {
// The command lives in a dynamic property because the action's data already carries the
// represented code.
const char* const actionProperty = "vlAction";
}

StatusMenuView::StatusMenuView(const QList<MenuEntry>& entries, QObject* parent)
    : QObject(parent), m_menu(std::make_unique<QMenu>()) {
    m_menu->setToolTipsVisible(true);
    fill(m_menu.get(), entries);
    // Submenus report their items through the top menu too.
    connect(m_menu.get(), &QMenu::triggered, this, [this](QAction* item) {
        const QString action = actionOf(item);
        // An item whose row names no command reads back as an empty string and is not reported.
        if (!action.isEmpty()) emit chosen(action, item);
    });
}

StatusMenuView::~StatusMenuView() = default;

void StatusMenuView::fill(QMenu* menu, const QList<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::separator:
            menu->addSeparator();
            break;
        case MenuEntry::Kind::section: {
            // A titled header, as the status menus of the platform show it.
            QAction* header = menu->addAction(entry.title);
            // Disabled, so the header cannot be chosen and never triggers.
            header->setEnabled(false);
            QFont font = header->font();
            font.setBold(true);
            font.setPointSizeF(font.pointSizeF() * 0.9);
            header->setFont(font);
            break;
        }
        case MenuEntry::Kind::submenu: {
            QMenu* sub = menu->addMenu(entry.title);
            sub->setToolTipsVisible(true);
            // Nested rows go into the same `m_kept`, so a kept name is found whatever its depth.
            fill(sub, entry.children);
            // A submenu is kept through the action that stands for it in its parent menu.
            if (!entry.keptIn.isEmpty()) m_kept[entry.keptIn].append(sub->menuAction());
            break;
        }
        case MenuEntry::Kind::item: {
            // Menus here have no indentation levels: four spaces a level.
            QAction* item = menu->addAction(QString(4 * entry.indentation, QLatin1Char(' ')) + entry.title);
            item->setProperty(actionProperty, entry.action);
            item->setData(entry.represented);
            if (!entry.toolTip.isEmpty()) item->setToolTip(entry.toolTip);
            // Qt maps Ctrl to the Command key on macOS, so "q" gives Command-Q there.
            if (!entry.key.isEmpty()) item->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + entry.key));
            // An absent value leaves the item uncheckable, while false makes it checkable and
            // unticked. Qt flips a checkable item before it emits `triggered`, so receivers of
            // `chosen` see the new state.
            if (entry.checked) {
                item->setCheckable(true);
                item->setChecked(*entry.checked);
            }
            if (!entry.keptIn.isEmpty()) m_kept[entry.keptIn].append(item);
            break;
        }
        }
    }
}

// An action deleted in the meantime reads as null through its QPointer and is skipped. An unknown
// name gives an empty list.
QList<QAction*> StatusMenuView::kept(const QString& name) const {
    QList<QAction*> list;
    for (const QPointer<QAction>& item : m_kept.value(name))
        if (item) list.append(item);
    return list;
}

QAction* StatusMenuView::keptItem(const QString& name) const {
    const QList<QAction*> list = kept(name);
    return list.isEmpty() ? nullptr : list.first();
}

void StatusMenuView::observe(const ShellSwitches& switches) {
    const auto follow = [&](const char* name, void (ShellSwitches::*signal)(),
                            bool (*checked)(const ShellSwitches&)) {
        QAction* item = keptItem(QString::fromLatin1(name));
        if (!item) return;
        const ShellSwitches* source = &switches;
        // Qt ignores `setChecked(true)` on an item that is not checkable, so the row must have
        // been built with a `checked` value.
        item->setChecked(checked(switches));
        // The item is the context: the connection ends with the menu.
        connect(source, signal, item, [item, source, checked] { item->setChecked(checked(*source)); });
    };
    // Inverted: the item is ticked while `hiddenByUser` is false.
    follow("showItem", &ShellSwitches::hiddenByUserChanged,
           [](const ShellSwitches& s) { return !s.hiddenByUser(); });
    follow("rackItem", &ShellSwitches::rackOnChanged, [](const ShellSwitches& s) { return s.rackOn(); });
    follow("libraryItem", &ShellSwitches::libraryOnChanged,
           [](const ShellSwitches& s) { return s.libraryOn(); });
    follow("pinItem", &ShellSwitches::pinnedChanged, [](const ShellSwitches& s) { return s.pinned(); });
}

QString StatusMenuView::actionOf(const QAction* item) {
    return item ? item->property(actionProperty).toString() : QString();
}

QIcon StatusMenuView::icon() {
    QPixmap pixmap(44, 44);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x2a, 0x6f, 0xdb), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // Lines at heights 8, 18 and 28. The last one stops at x = 18 instead of 30 to leave room for
    // the check mark, which starts at x = 22.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(4, 8 + i * 10), QPointF(i == 2 ? 18 : 30, 8 + i * 10));
    p.drawPolyline(QPolygonF({QPointF(22, 32), QPointF(29, 39), QPointF(41, 22)}));
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace vl

#include "moc_StatusMenuView.cpp"
