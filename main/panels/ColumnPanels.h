#pragma once

#include "Debounce.h"
#include "LibraryTab.h"
#include "desktop/FloatingPanel.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace vl {

class ColumnLayout;
class Furtif;
class Library;
struct Raccourci;

// The four floating panels of the columns, built once at launch and never closed: the rack and
// library columns (full height, placed by the column layout), the palette drawer beside the
// library, and in the compact layout the "Library" tab on the right edge of the column. Each
// panel's content comes from its owner through a factory; a panel without one is not built and
// every operation needing it does nothing. The main loop shows and hides the columns; this places
// the drawer and, in the compact layout, the library column and the tab. Main thread.
class ColumnPanels final : public QObject {
    Q_OBJECT
public:
    // What the rack view's buttons do.
    struct RackActions {
        std::function<void()> onHide;
        std::function<void(const Raccourci&)> onRun;
        std::function<void()> onEdit;
        std::function<void()> onLibrary;
    };
    // The panels' views, from their owners (unset: the panel is not built).
    struct Content {
        std::function<QWidget*(const RackActions&)> rackView;
        std::function<QWidget*(std::function<void()> onClose)> libraryView;
        std::function<QWidget*()> drawerView;
    };
    // The palette's state, from its owner. Unset: the normal or compact layout by the
    // "layoutMode" rule, no open category, no patch search, drawer 248 x 520.
    struct Palette {
        std::function<bool()> compact;
        std::function<std::optional<QString>()> openCat;
        std::function<void()> closeCategory;
        std::function<double()> boxH;
        std::function<double(const std::optional<QString>&)> drawerW;
        std::function<double()> drawerH;
        std::function<QString()> patchQuery;
    };
    // The delegate's commands.
    struct Actions {
        RackActions rack;
        std::function<void()> toggleLibrary;
        std::function<bool()> libraryOn;
        // One pass of the main loop.
        std::function<void()> tick;
    };

    ColumnPanels(Library& library, ColumnLayout& layout, Furtif& furtif, QObject* parent = nullptr);
    ~ColumnPanels() override;

    void setContent(Content content) { m_content = std::move(content); }
    const Content& content() const { return m_content; }
    void setPalette(Palette palette) { m_palette = std::move(palette); }
    void setActions(Actions actions) { m_actions = std::move(actions); }

    // Builds the rack column, then the rest (buildLibrary). Once.
    void buildRack();
    // The library column, the drawer, the width synchronisation, the tab (compact layout), stealth
    // mode's columns, and the library's disk index.
    void buildLibrary();
    void buildDrawer();
    void buildTab();

    // Places, shows or hides the drawer for the open category; a closed category hides it 0.11 s
    // later unless one opened meanwhile. The palette's owner calls it on each change.
    void placeDrawer(const std::optional<QString>& openCat, double anchorY);
    // The compact layout's library column and tab for this pass of the main loop.
    void placeCompact(bool showRack, bool showLib);
    // Forgets the remembered column frames and puts the columns back to the layout's start.
    void resetLayout();

    // Decided once per launch.
    bool compact() const;
    // The library is busy: a category open, a search text, or its panel has the keyboard.
    bool rackOccupee() const;

    FloatingPanel* rackPanel() const { return m_rackPanel; }
    FloatingPanel* libraryPanel() const { return m_libraryPanel; }
    FloatingPanel* drawerPanel() const { return m_drawerPanel; }
    FloatingPanel* tabPanel() const { return m_tabPanel; }
    TabHost* tabHost() const { return m_tabHost; }

    static constexpr double drawerHideDelay = 0.11;

private:
    FloatingPanel* makePanel(QWidget* content);
    void libraryWidthChanged();
    std::optional<QString> openCat() const;
    double drawerW(const std::optional<QString>& cat) const;
    double drawerH() const;
    double boxH() const;
    void toggleLibrary();

    Library& m_library;
    ColumnLayout& m_layout;
    Furtif& m_furtif;
    Content m_content;
    Palette m_palette;
    Actions m_actions;
    mutable std::optional<bool> m_compact;
    bool m_built = false;
    QPointer<FloatingPanel> m_rackPanel;
    QPointer<FloatingPanel> m_libraryPanel;
    QPointer<FloatingPanel> m_drawerPanel;
    QPointer<FloatingPanel> m_tabPanel;
    QPointer<TabHost> m_tabHost;
    Debounce m_drawerHide;
};

} // namespace vl
