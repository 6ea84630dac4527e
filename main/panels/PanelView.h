#pragma once

#include "shortcuts/Contexte.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QToolButton;
class QVBoxLayout;

namespace vl {

class EdgeGrip;
class Live;
class ShortcutRow;
class Store;
struct Raccourci;

// The content of the shortcut panel: a header (move grip, logo, context menu, remember-position,
// edit and fold buttons) over the buttons of the always contexts, then those of the current
// context under its title, then the empty and status lines. Exactly `Live::width` wide, as tall
// as its content; both side edges resize it. Everything it shows comes from `Store` and `Live`:
// it rebuilds at once on their changes and keeps no state of its own. The rows it drops are
// deleted later, so a row's own click may lead to a rebuild.
class PanelView final : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        // A button was pressed.
        std::function<void(const Raccourci&)> onRun;
        // The edit button.
        std::function<void()> onEdit;
        // The measured size, after each change of the content or the width.
        std::function<void(QSizeF)> onResize;
        // The remember-position button: the sentence for the status line. Unset: the button
        // does nothing.
        std::function<QString()> rememberSpot;
    };

    PanelView(Store& store, Live& live, Callbacks callbacks, QWidget* parent = nullptr);

    // The context shown under the always contexts.
    static std::optional<Contexte> current(const Store& store, const Live& live);
    // The contexts shown everywhere, in store order.
    static QList<Contexte> always(const Store& store);
    // No always context has items, and there is no current context with items.
    static bool isEmpty(const Store& store, const Live& live);

    // The height the content needs at `width`.
    int measuredHeight(int width) const;

    // What the header and the list show now.
    QString menuTitle() const;
    bool pinShown() const { return m_pinShown; }
    QList<QAction*> menuEntries();
    QList<ShortcutRow*> rows() const { return m_rows; }
    QString title() const;
    bool emptyShown() const;
    QString statusText() const;
    QToolButton* foldButton() const { return m_fold; }
    QToolButton* menuButton() const { return m_menuButton; }
    QToolButton* editButton() const { return m_edit; }
    QToolButton* rememberButton() const { return m_remember; }
    EdgeGrip* leftGrip() const { return m_leftGrip; }
    EdgeGrip* rightGrip() const { return m_rightGrip; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    void rebuild();
    void fillMenu();
    void followWidth();
    void reportSize();

    Store& m_store;
    Live& m_live;
    Callbacks m_callbacks;
    QWidget* m_header = nullptr;
    QWidget* m_logo = nullptr;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    QToolButton* m_remember = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_fold = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QList<ShortcutRow*> m_rows;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_empty;
    QPointer<QLabel> m_status;
    EdgeGrip* m_leftGrip = nullptr;
    EdgeGrip* m_rightGrip = nullptr;
    bool m_pinShown = false;
};

} // namespace vl
