#pragma once

#include "shortcuts/Raccourci.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace vl {

class Live;
class ShortcutRow;
class Store;

// The foot of the rack panel: "Shortcuts and macros" with the editor's pencil, the rows of every
// "always" context, then the current context's title and rows, and the last run's status line.
// Rebuilt when the contexts, the pinned or the detected context change.
class RackShortcuts final : public QWidget {
    Q_OBJECT
public:
    using OnRun = std::function<void(const Raccourci&)>;

    RackShortcuts(Store& store, Live& live, OnRun onRun, std::function<void()> onEdit,
                  QWidget* parent = nullptr);

    // The rows shown, in order; `title` is the current context's title ("" when none).
    QList<ShortcutRow*> rows() const;
    QString title() const;
    QString status() const;

private:
    void rebuild();
    void statusChanged();

    Store& m_store;
    Live& m_live;
    OnRun m_onRun;
    QWidget* m_list;
    QVBoxLayout* m_rows;
    QLabel* m_title = nullptr;
    QLabel* m_status;
};

} // namespace vl
