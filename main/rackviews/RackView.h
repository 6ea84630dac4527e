#pragma once

#include "panels/ColumnPanels.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QTabBar;
class QToolButton;

namespace vl {

class ColumnLayout;
class LatencyLine;
class Latency;
class Live;
class PadStore;
class Rack;
class RackShortcuts;
class RackSlotList;
class Store;

// What other subsystems put in the rack column; unset parts are left out.
struct RackViewParts {
    // The column's grip moves the column through the layout.
    ColumnLayout* layout = nullptr;
    // The Delays section of a track, and the track it shows afterwards.
    std::function<QWidget*(const QString& track)> delaisView;
    std::function<void(QWidget* view, const QString& track)> delaisTrack;
    // The pads under the slot list.
    PadStore* pads = nullptr;
};

// The rack column: the grip, the header (logo and buttons, output tabs, the strip's name, counts,
// latency line and, for a track, its Delays section), the slot list, the pads and the shortcuts
// of the context Logic shows. It never talks to Logic: it shows the rack, the shortcuts and the
// latencies and hands every action to the rack or to the delegate's actions. A change of target
// reads the strip afresh once; a change of slots asks for their latencies.
class RackView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double gridCard = 97;
    static inline const QString gridKey = QStringLiteral("rackGridV2");

    RackView(Rack& rack, Store& store, Live& live, ColumnPanels::RackActions actions, Latency& lat,
             RackViewParts parts = {}, QWidget* parent = nullptr);
    ~RackView() override;

    // Compact cards on two columns ("rackGridV2", false when never written).
    bool grid() const { return m_grid; }
    void setGrid(bool grid);

    // The tabs' values: "" for the selected track, then the outputs shown.
    QStringList tabValues() const;
    QStringList tabTitles() const;
    // The overflow button and its menu's outputs (none with fewer than 3 outputs).
    bool hasOverflow() const;
    // Chooses a tab as a click would.
    void chooseTab(int index);
    // "Forget Output Tabs".
    void forgetOutputs();

    QString nameText() const;
    QString countsText() const;
    // The Delays section, present while the selected track is on show.
    QWidget* delaysSection() const;

    LatencyLine* latencyLine() const { return m_latencyLine; }
    RackSlotList* slotList() const { return m_list; }
    RackShortcuts* shortcuts() const { return m_shortcuts; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QToolButton* button(const QString& name) const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* header();
    void refreshTabs();
    void refreshSummary();
    void refreshDelays();
    void requestLatencies();
    void followScroll();

    Rack& m_rack;
    Store& m_store;
    Live& m_live;
    ColumnPanels::RackActions m_actions;
    Latency& m_lat;
    RackViewParts m_parts;
    bool m_grid = false;
    bool m_shown = false;
    QToolButton* m_gridButton = nullptr;
    QTabBar* m_tabs = nullptr;
    QToolButton* m_overflow = nullptr;
    QStringList m_tabValues;
    QLabel* m_name = nullptr;
    QLabel* m_counts = nullptr;
    LatencyLine* m_latencyLine = nullptr;
    QPointer<QWidget> m_delais;
    QWidget* m_summary = nullptr;
    QScrollArea* m_scroll = nullptr;
    RackSlotList* m_list = nullptr;
    RackShortcuts* m_shortcuts = nullptr;
    QWidget* m_edge = nullptr;
};

// The rack column's content in its floating panel: the root view, laid over the whole panel, and
// a click on it acts at once even while Logic is the active application (the panel never takes
// the keyboard from Logic, and the host takes no focus on a click).
class RackHost final : public QWidget {
    Q_OBJECT
public:
    explicit RackHost(RackView* rootView, QWidget* parent = nullptr);
    RackView* rootView() const { return m_root; }

private:
    RackView* m_root;
};

} // namespace vl
