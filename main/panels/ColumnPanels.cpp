/*
 * Creates the floating windows of the rack, the library, the drawer and the compact layout's tab,
 * and places them relative to one another. `buildRack` starts the chain: rack, library, drawer
 * and, in compact mode, the tab, after which the hiding service receives access to all four. The
 * rack and library are attached to the column layout, which restores their remembered frames; the
 * drawer and tab are positioned from the current frames of those columns. Palette and action hooks
 * are optional, and most reads of them have a fallback.
 */
#include "ColumnPanels.h"

#include "ColumnLayout.h"
#include "Furtif.h"
#include "LibraryTab.h"
#include "PanelGeometry.h"
#include "ScreenAreas.h"
#include "core/Defaults.h"
#include "desktop/ScreenSpace.h"
#include "library/Library.h"
#include "rack/Rack.h"

#include <cmath>

namespace vl {

namespace {

// The screen whose frame holds the centre of `frame`, else the first it touches.
std::optional<PanelGeometry::ScreenArea> screenOf(const QRectF& frame) {
    const QList<PanelGeometry::ScreenArea> screens = screenAreas();
    // A column straddling two displays belongs to the one holding its centre. The second pass
    // serves a centre that lies on no screen, for example a panel pushed mostly past an edge.
    for (const auto& s : screens)
        if (s.frame.contains(frame.center())) return s;
    for (const auto& s : screens)
        if (s.frame.intersects(frame)) return s;
    return std::nullopt;
}

} // namespace

ColumnPanels::ColumnPanels(Library& library, ColumnLayout& layout, Furtif& furtif, QObject* parent)
    : QObject(parent), m_library(library), m_layout(layout), m_furtif(furtif),
      m_drawerHide(drawerHideDelay, [this] {
          // A category may have opened during the delay, in which case the drawer has to stay.
          if (openCat() || !m_drawerPanel) return;
          m_drawerPanel->setAlpha(0);
          // While the library is visible the drawer window is kept, fully transparent, so it must
          // let clicks through; `placeDrawer` undoes both settings.
          m_drawerPanel->setIgnoresMouse(true);
          if (!m_libraryPanel || !m_libraryPanel->isVisible()) m_drawerPanel->orderOut();
      }) {}

ColumnPanels::~ColumnPanels() {
    // The panels are created without a parent, so they are deleted here; deleting a null pointer
    // does nothing for those never built or already gone.
    for (FloatingPanel* p :
         {m_rackPanel.data(), m_libraryPanel.data(), m_drawerPanel.data(), m_tabPanel.data()})
        delete p;
}

bool ColumnPanels::compact() const {
    // Decided at the first call and then kept, so the columns' sides, the tab and the hiding
    // service agree for the life of this object even if the setting or the screen changes.
    if (!m_compact) {
        if (m_palette.compact)
            m_compact = m_palette.compact();
        else {
            const QList<PanelGeometry::ScreenArea> screens = screenAreas();
            const double width =
                screens.isEmpty() ? PanelGeometry::noScreen().width() : screens.first().frame.width();
            m_compact = PanelGeometry::compactLayout(
                Defaults::current().stringValue(QStringLiteral("layoutMode")), width);
        }
    }
    return *m_compact;
}

std::optional<QString> ColumnPanels::openCat() const {
    return m_palette.openCat ? m_palette.openCat() : std::nullopt;
}

double ColumnPanels::drawerW(const std::optional<QString>& cat) const {
    // One column of tiles.
    return m_palette.drawerW ? m_palette.drawerW(cat) : 202 + 32 + 14;
}

double ColumnPanels::drawerH() const {
    return m_palette.drawerH ? m_palette.drawerH() : 520;
}

double ColumnPanels::boxH() const {
    return m_palette.boxH ? m_palette.boxH() : 0;
}

void ColumnPanels::toggleLibrary() {
    if (m_actions.toggleLibrary) m_actions.toggleLibrary();
}

bool ColumnPanels::rackOccupee() const {
    // The rack counts as in use while a category is open, a library or patch search has text, or
    // the library window is active; the hiding service asks this through a callback.
    if (openCat() || !m_library.search().isEmpty()) return true;
    if (m_palette.patchQuery && !m_palette.patchQuery().isEmpty()) return true;
    return m_libraryPanel && m_libraryPanel->isActiveWindow();
}

FloatingPanel* ColumnPanels::makePanel(QWidget* content) {
    auto* panel = new FloatingPanel;
    panel->setContent(content);
    return panel;
}

void ColumnPanels::buildRack() {
    // A second call does nothing, the library included, since `buildLibrary` is reached from here.
    if (m_built) return;
    m_built = true;
    const QRectF V = PanelGeometry::firstVisible(screenAreas());
    if (m_content.rackView) {
        QWidget* view = m_content.rackView(m_actions.rack);
        if (view) {
            m_rackPanel = makePanel(view);
            // A starting frame at the left edge; `attach` replaces it when one is remembered that
            // still yields a target.
            m_rackPanel->setFrame({V.x(), V.y(), Rack::columnWidth, V.height()});
            m_layout.attach(m_rackPanel, QStringLiteral("rackFrame"), false, m_actions.tick);
        }
    }
    buildLibrary();
}

void ColumnPanels::buildLibrary() {
    const QRectF V = PanelGeometry::firstVisible(screenAreas());
    if (m_content.libraryView && !m_libraryPanel) {
        // The column is often hidden at launch: its view is made when it first shows.
        m_libraryPanel = makePanel(nullptr);
        m_libraryPanel->setContentOnFirstShow(
            [this] { return m_content.libraryView([this] { toggleLibrary(); }); });
        m_libraryPanel->setAcceptsKeyboard(true);
        const double w = m_library.panelWidth();
        // Compact puts the library beside the rack, otherwise it sits at the right edge: with a
        // visible area from 0 to 1440 and a width of 300, x is 1140.
        const double x = compact() ? V.x() + Rack::columnWidth : V.x() + V.width() - w;
        m_libraryPanel->setFrame({x, V.y(), w, V.height()});
        // Outside compact mode the column is anchored right, so a change of width keeps its right
        // edge in place.
        m_layout.attach(m_libraryPanel, QStringLiteral("libFrame"), !compact(), m_actions.tick);
    }
    buildDrawer();
    // The unique connection keeps a repeated call from making the slot run twice per change.
    connect(&m_library, &Library::panelWidthChanged, this, &ColumnPanels::libraryWidthChanged,
            Qt::UniqueConnection);
    if (compact() && (m_rackPanel || m_libraryPanel)) buildTab();
    // Hiding a column closes the palette's category, which hides the drawer.
    m_furtif.setServices({{}, [this] {
                              if (m_palette.closeCategory) m_palette.closeCategory();
                          }});
    // The panels are passed as functions, so the service sees the pointer as it is when it asks,
    // including null for a panel that was not built.
    m_furtif.configurer([this] { return m_rackPanel.data(); }, [this] { return m_libraryPanel.data(); },
                        [this] { return m_tabPanel.data(); }, [this] { return m_drawerPanel.data(); },
                        [this] { return rackOccupee(); }, compact());
    m_library.indexDisk();
}

void ColumnPanels::libraryWidthChanged() {
    if (!m_libraryPanel) return;
    const QRectF f = m_libraryPanel->frame();
    // Skips the frame change when the panel already has the library's width.
    if (f.width() == m_library.panelWidth()) return;
    m_libraryPanel->setFrame(PanelGeometry::libraryWidthFrame(f, m_library.panelWidth(), compact()));
}

void ColumnPanels::buildDrawer() {
    if (!m_content.drawerView || m_drawerPanel) return;
    // Shown only once a category opens.
    m_drawerPanel = makePanel(nullptr);
    m_drawerPanel->setContentOnFirstShow([this] { return m_content.drawerView(); });
    // Starts transparent; the first `placeDrawer` with an open category and a visible library
    // gives it its place and shows it.
    m_drawerPanel->setAlpha(0);
    m_drawerPanel->setFrame({0, 0, drawerW(std::nullopt), drawerH()});
}

void ColumnPanels::buildTab() {
    if (m_tabPanel) return;
    m_tabHost = new TabHost(
        new LibraryTab(m_actions.libraryOn && m_actions.libraryOn(), [this] { toggleLibrary(); }));
    m_tabPanel = makePanel(m_tabHost);
    m_tabPanel->setFrame({0, 0, 24, 112});
}

void ColumnPanels::placeDrawer(const std::optional<QString>& cat, double anchorY) {
    FloatingPanel* D = m_drawerPanel;
    FloatingPanel* B = m_libraryPanel;
    if (!D || !B) return;
    if (!cat || !B->isVisible()) {
        // Hiding is delayed, and the cancel below stops it, so going straight from one category to
        // another does not make the drawer vanish in between.
        m_drawerHide.trigger();
        return;
    }
    m_drawerHide.cancel();
    const QRectF L = B->frame();
    const auto screen = screenOf(L);
    // With no screen under the library, its own frame serves as the bounds.
    const QRectF V = screen ? screen->visible : L;
    // The drawer is no taller than the box: a drawer height of 520 with a box height of 430 gives
    // 430.
    const double H = std::min(drawerH(), boxH());
    const QRectF frame = PanelGeometry::drawerFrame(compact(), L, V, drawerW(cat), H, anchorY);
    D->setAlpha(1);
    D->setIgnoresMouse(false);
    // Positioned before it is ordered to the front, so it does not first appear at its old place.
    D->setFrameIfDiffers(frame);
    if (!D->isVisible()) D->orderFront();
}

void ColumnPanels::placeCompact(bool showRack, bool showLib) {
    if (!compact() || !m_tabPanel || !m_rackPanel || !m_libraryPanel) return;
    const QRectF rack = m_rackPanel->frame();
    const auto screen = screenOf(rack);
    const QList<PanelGeometry::ScreenArea> screens = screenAreas();
    const QRectF V = screen ? screen->visible : screens.isEmpty() ? QRectF() : screens.first().visible;
    // The library starts at the rack's right edge, or at the left of the visible area when the
    // rack is hidden.
    const double edge = showRack ? rack.x() + rack.width() : V.x();
    const QRectF lib = m_libraryPanel->frame();
    // A library the user has placed is left alone. Otherwise differences up to half a unit are
    // ignored: with an edge of 320, a library at 320.3 stays and one at 340 is moved.
    if (!ColumnLayout::isCustom(QStringLiteral("libFrame")) && std::abs(lib.x() - edge) > 0.5)
        m_libraryPanel->setFrame({edge, lib.y(), lib.width(), lib.height()});
    // The tab's view is replaced only when its open state no longer matches, not on each call.
    if (m_tabHost && (!m_tabHost->rootView() || m_tabHost->rootView()->open() != showLib))
        m_tabHost->setRootView(new LibraryTab(showLib, [this] { toggleLibrary(); }));
    if (showRack) {
        // The tab hangs on the outermost visible column: the library if shown, else the rack.
        const FloatingPanel* anchor = showLib ? m_libraryPanel.data() : m_rackPanel.data();
        m_tabPanel->setFrameIfDiffers(PanelGeometry::tabFrame(anchor->frame(), V));
        // A tab that is visible but on another space is also brought forward, so it turns up on
        // the active one.
        if (!m_tabPanel->isVisible() || !m_tabPanel->onActiveSpace()) m_tabPanel->orderFront();
    } else
        m_tabPanel->orderOut();
}

void ColumnPanels::resetLayout() {
    if (!m_rackPanel || !m_libraryPanel) return;
    // The remembered frames go first, since otherwise the next `imposer` could put the columns
    // back where they were. The widths are kept below; only position and height return to the
    // default.
    m_layout.reset();
    const QRectF V = PanelGeometry::firstVisible(screenAreas());
    const QRectF rack = m_rackPanel->frame();
    const QRectF lib = m_libraryPanel->frame();
    m_rackPanel->setFrame({V.x(), V.y(), rack.width(), V.height()});
    const double x = compact() ? V.x() + rack.width() : V.x() + V.width() - lib.width();
    m_libraryPanel->setFrame({x, V.y(), lib.width(), V.height()});
    if (m_actions.tick) m_actions.tick();
}

} // namespace vl

#include "moc_ColumnPanels.cpp"
