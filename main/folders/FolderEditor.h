#pragma once

#include "library/FolderStore.h"

#include <QScrollArea>

#include <functional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vl {

class Library;

// The folder editor shown in place of the library window's content: name, symbol, colour, the
// number of items, and Delete, Cancel and Create or Save. It edits a copy of the folder; nothing
// reaches the store before Create or Save, and the items of a stored folder are never changed
// here. Serves the plug-in and the patch folders alike. Main thread.
class FolderEditor final : public QScrollArea {
    Q_OBJECT
public:
    FolderEditor(Library& lib, const PluginFolder& folder, const QString& store, std::function<void()> onDone,
                 QWidget* parent = nullptr);

    // The store holds no folder of this id (an unreadable store makes every folder new).
    bool isNew() const;
    const PluginFolder& folder() const { return m_folder; }

    void setName(const QString& name);
    void chooseIcon(const QString& icon);
    void chooseColor(int index);
    void create();
    void remove();
    void cancel();

    // For the pictures and the tests.
    QLabel* title() const { return m_title; }
    QLabel* previewName() const { return m_previewName; }
    QLabel* countLine() const { return m_count; }
    QLabel* hint() const { return m_hint; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* confirmButton() const { return m_confirm; }
    QLineEdit* nameField() const { return m_name; }
    // The colour circle that carries the ring, or -1.
    int ringedColor() const;

private:
    void sync();
    // Puts Delete beside Cancel, or on a row of its own when the three buttons do not fit the column.
    void placeDelete(bool shown);

    PluginFolder m_folder;
    QString m_store;
    std::function<void()> m_onDone;
    QWidget* m_content = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_tile = nullptr;
    QLabel* m_previewName = nullptr;
    QLineEdit* m_name = nullptr;
    QList<QPushButton*> m_icons;
    QList<QPushButton*> m_colors;
    QLabel* m_count = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
    QBoxLayout* m_deleteRow = nullptr;
    QBoxLayout* m_actionRow = nullptr;
    QLabel* m_hint = nullptr;
};

} // namespace vl
