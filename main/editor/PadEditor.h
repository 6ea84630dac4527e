#pragma once

#include "input/KeyMonitor.h"
#include "logic/LogicAX.h"
#include "shortcuts/Raccourci.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vl {

class MenuRows;
class PadStore;
class Store;

// The content of a pad's editor: its name, its icon and its action, learned from the keyboard,
// picked from Logic's menus or from the user's own buttons. Nothing is written before Save.
class PadEditorView final : public QWidget {
    Q_OBJECT
public:
    enum class Mode { keys, menu, mine };
    // The segments' titles, shown untranslated.
    static QString rawValue(Mode mode);
    // The mode's tab in the UI language.
    static QString title(Mode mode);

    PadEditorView(int index, Store& store, std::function<void()> close, PadStore& ps,
                  QWidget* parent = nullptr);
    ~PadEditorView() override;

    int index() const { return m_index; }
    QString name() const { return m_name; }
    void setName(const QString& name);
    QString icon() const { return m_icon; }
    void setIcon(const QString& icon);
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    const std::optional<Raccourci>& action() const { return m_action; }
    bool recording() const { return m_recording; }
    const QList<MenuNode>& catalog() const { return m_catalog; }
    QString catalogNote() const { return m_catalogNote; }
    QString query() const { return m_query; }
    void setQuery(const QString& query);

    void load();
    void save();
    void stop();
    void loadCatalog();
    // Tests and the pictures: a catalogue as if read from Logic.
    void setCatalog(QList<MenuNode> catalog, QString note = {});
    void startRecording();
    // The catalogue entries whose path holds `query`, at most 300.
    QList<MenuNode> filtered() const;
    static constexpr int maxFiltered = 300;
    // A row of the menu or mine pane was pressed.
    void pickMenu(const MenuNode& entry);
    void pickMine(const Raccourci& item);
    // The footer's text.
    QString summary() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool keyDown(const KeyDown& key);
    void refresh();
    QWidget* keysPane();
    QWidget* menuPane();
    QWidget* minePane();
    void rebuildMenuList();
    void foldCatalog();
    void rebuildMineList();

    int m_index;
    Store& m_store;
    std::function<void()> m_close;
    PadStore& m_ps;
    QString m_name;
    QString m_icon;
    Mode m_mode = Mode::keys;
    std::optional<Raccourci> m_action;
    bool m_recording = false;
    KeyMonitor::Token m_monitor = 0;
    QList<MenuNode> m_catalog;
    // Each entry's path folded for the search, in catalogue order.
    QStringList m_folded;
    QString m_catalogNote;
    QString m_query;

    QLabel* m_tile = nullptr;
    QLineEdit* m_nameField = nullptr;
    QList<QPushButton*> m_iconButtons;
    QButtonGroup* m_modes = nullptr;
    QStackedWidget* m_panes = nullptr;
    QPushButton* m_record = nullptr;
    QLineEdit* m_queryField = nullptr;
    QLabel* m_note = nullptr;
    QListView* m_menuList = nullptr;
    MenuRows* m_menuRows = nullptr;
    QVBoxLayout* m_mineList = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_save = nullptr;
};

// The pad editor's one window: opening it for any pad closes the window open before, without
// saving. Main thread.
namespace PadEditor {
// Opens a 560 x 620 window "Pad N" (N from 1) for pad `index`.
void open(int index, Store& store, PadStore& ps);
// The window open last, or none.
QWidget* window();
} // namespace PadEditor

} // namespace vl
