#pragma once

#include "EditorModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace vl {

class Live;
class Store;

// The shortcut editor's window content: the header, the Accessibility banner, the contexts
// column, the selected context's detail column with its add section, and the footer. It draws
// `EditorModel` and the shared store and live state, and keeps nothing of its own: every change
// of either redraws what it changed, leaving the field being typed in alone.
class EditorView final : public QWidget {
    Q_OBJECT
public:
    EditorView(Store& store, Live& live, QWidget* parent = nullptr);
    ~EditorView() override;

    EditorModel& model() { return m_model; }

    // The footer's version, the one About shows, and the day of this version.
    static QString appVersion() { return QCoreApplication::applicationVersion(); }
    static QDate appDate() { return QDate(2026, 11, 13); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Detail;

    void refresh();
    void rebuildZones();
    // The contexts column's rows as drawn last, in order: redrawn in place while the contexts
    // keep their order, rebuilt otherwise.
    struct ZoneRow {
        QUuid id;
        QWidget* row;
        QLabel* title;
        QLabel* subtitle;
        QLabel* count;
        bool green;
    };
    QList<ZoneRow> m_zones;

    Store& m_store;
    Live& m_live;
    EditorModel m_model;
    QWidget* m_banner = nullptr;
    QVBoxLayout* m_zoneRows = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QStackedWidget* m_right = nullptr;
    QLabel* m_placeholder = nullptr;
    QPointer<Detail> m_detail;
    bool m_refreshing = false;
};

} // namespace vl
