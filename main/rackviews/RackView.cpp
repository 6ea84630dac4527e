/*
 * Assembles the rack panel as one column: a fixed header, the scrolling slot list, the optional
 * pads and the shortcuts. The rack holds the state, and the widgets here follow its signals: a
 * click on a tab sets the rack's target, and the change signal then refreshes the tabs, the delays
 * section and the rack itself. The slot list listens to the rack on its own, so this class only
 * tells it the grid mode and which part of it is on screen. The header is built before the list,
 * so code shared by both has to cope with a list that is not there yet. RackHost wraps the
 * finished view in a widget that does not take the focus.
 */
#include "RackView.h"

#include "Latency.h"
#include "LatencyLine.h"
#include "RackCard.h"
#include "RackPanelRules.h"
#include "RackShortcuts.h"
#include "RackSlotList.h"

#include "core/Defaults.h"
#include "editor/PadsView.h"
#include "panels/ColumnGrip.h"
#include "panels/PanelStyle.h"
#include "panels/TarnlyLogo.h"
#include "rack/Rack.h"
#include "shortcuts/Live.h"
#include "shortcuts/Store.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace vl {

namespace {

QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain widget paints its palette's background only with this set; without it the line would
    // not show.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, Color::tbrLine());
    line->setPalette(pal);
    return line;
}

QLabel* label(const QFont& font, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

QToolButton* iconButton(const QString& name, const QString& symbol, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    // The object name is the key by which button() finds the widget again.
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIcon(PanelStyle::symbolIcon(symbol, 14, Color::tbrMuted()));
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QString rgb(const QColor& c) {
    // Gives the #rrggbb form that style sheets accept; any transparency is dropped.
    return c.name(QColor::HexRgb);
}

} // namespace

// The grid mode is read from the saved defaults before the body runs, because header() and the
// list both start from it.
RackView::RackView(Rack& rack, Store& store, Live& live, ColumnPanels::RackActions actions, Latency& lat,
                   RackViewParts parts, QWidget* parent)
    : QWidget(parent), m_rack(rack), m_store(store), m_live(live), m_actions(std::move(actions)), m_lat(lat),
      m_parts(std::move(parts)), m_grid(Defaults::current().boolValue(gridKey, false)) {
    PanelStyle::darkAppearance(this);
    setFixedWidth(int(Rack::columnWidth));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_parts.layout) column->addWidget(new ColumnGrip(*m_parts.layout, this));
    // This also creates the tabs, the labels and the summary that the refresh calls at the end of
    // the constructor write to.
    column->addWidget(header());
    column->addWidget(divider(this));

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{width:6px;background:transparent;margin:0}"
                       "QScrollBar::handle:vertical{background:%1;border-radius:3px;"
                       "min-height:24px}QScrollBar::add-line,QScrollBar::sub-line{height:0}"
                       "QScrollBar::add-page,QScrollBar::sub-page{background:none}")
            .arg(rgb(Color::tbrMuted())));
    // No parent is given because the scroll area takes ownership in setWidget().
    m_list = new RackSlotList(m_rack, m_lat);
    m_list->setAutoFillBackground(false);
    // header() has already applied the mode to the button, but the list did not exist then, so it
    // gets the mode here.
    m_list->setGrid(m_grid);
    m_scroll->setWidget(m_list);
    column->addWidget(m_scroll, 1);
    // The range changes when the list grows or shrinks, which can bring other cards into view
    // without the scroll value changing, so both signals are followed.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &RackView::followScroll);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &RackView::followScroll);

    if (m_parts.pads) {
        column->addWidget(divider(this));
        auto* pads = new QWidget(this);
        auto* padsLayout = new QVBoxLayout(pads);
        padsLayout->setContentsMargins(12, 9, 12, 9);
        padsLayout->addWidget(new PadsView(m_store, m_live, m_actions.onRun, *m_parts.pads, pads));
        column->addWidget(pads);
    }
    column->addWidget(divider(this));
    m_shortcuts = new RackShortcuts(m_store, m_live, m_actions.onRun, m_actions.onEdit, this);
    column->addWidget(m_shortcuts);

    // Over the content, along the trailing edge.
    m_edge = divider(this);
    m_edge->setFixedSize(1, QWIDGETSIZE_MAX);

    // The delays section depends on the target because it is shown for the track alone. The
    // refresh asks the rack to read the newly chosen strip.
    connect(&m_rack, &Rack::targetChanged, this, [this] {
        refreshTabs();
        refreshDelays();
        m_rack.forceRefresh();
    });
    connect(&m_rack, &Rack::outputsChanged, this, &RackView::refreshTabs);
    connect(&m_rack, &Rack::trackNameChanged, this, [this] {
        refreshSummary();
        refreshDelays();
    });
    // Only the counts and the latency requests are handled here, since the slot list is connected
    // to the same signal.
    connect(&m_rack, &Rack::slotsChanged, this, [this] {
        refreshSummary();
        requestLatencies();
    });
    // Nothing has been signalled yet, so the first state is read directly from the rack.
    refreshTabs();
    refreshSummary();
    refreshDelays();
}

RackView::~RackView() = default;

QWidget* RackView::header() {
    auto* box = new QWidget(this);
    // Never taller than its rows: the slot list takes the room left.
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(14, 14, 14, 14);
    rows->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(new TarnlyLogo(15, box));
    top->addStretch(1);
    // Created without an icon or a tooltip, as both depend on the mode; the setGrid() call at the
    // end of this method sets them.
    m_gridButton = iconButton(QStringLiteral("grid"), QString(), QString(), box);
    connect(m_gridButton, &QToolButton::clicked, this, [this] { setGrid(!m_grid); });
    top->addWidget(m_gridButton);
    top->addSpacing(10);
    QToolButton* library = iconButton(QStringLiteral("library"), QStringLiteral("books.vertical"),
                                      vl::tr("Show / hide the plugin library"), box);
    // The callback is looked up at the click and may be empty, in which case the button does
    // nothing.
    connect(library, &QToolButton::clicked, this, [this] {
        if (m_actions.onLibrary) m_actions.onLibrary();
    });
    top->addWidget(library);
    top->addSpacing(10);
    QToolButton* hide =
        iconButton(QStringLiteral("hide"), QStringLiteral("xmark"), vl::tr("Hide the rack"), box);
    connect(hide, &QToolButton::clicked, this, [this] {
        if (m_actions.onHide) m_actions.onHide();
    });
    top->addWidget(hide);
    rows->addLayout(top);

    auto* tabsRow = new QHBoxLayout;
    tabsRow->setContentsMargins(0, 0, 0, 0);
    tabsRow->setSpacing(4);
    m_tabs = new QTabBar(box);
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideRight);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->setFont(PanelStyle::font(11, QFont::Medium));
    m_tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_tabs->setStyleSheet(
        QStringLiteral("QTabBar::tab{background:%1;color:%2;padding:3px 4px;border:none;"
                       "margin-right:1px;min-width:20px}"
                       "QTabBar::tab:first{border-top-left-radius:5px;border-bottom-left-radius:5px}"
                       "QTabBar::tab:last{border-top-right-radius:5px;"
                       "border-bottom-right-radius:5px;margin-right:0}"
                       "QTabBar::tab:selected{background:%3;color:%4}")
            .arg(rgb(Color::tbrButton()), rgb(Color::tbrMuted()), rgb(Color::tbrSelect()),
                 rgb(Color::tbrText())));
    m_tabs->setToolTip(
        vl::tr("Selected track, or an output (Master, Premaster…) read directly, without "
               "selecting a track. Outputs appear here as soon as Logic shows them (inspector or "
               "Mixer)."));
    m_tabs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tabs, &QTabBar::customContextMenuRequested, this, [this](const QPoint& at) {
        auto* menu = new QMenu(this);
        // popup() returns at once, so the menu cannot be deleted here; it deletes itself when it
        // closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(vl::tr("Forget Output Tabs"), this, &RackView::forgetOutputs);
        menu->popup(m_tabs->mapToGlobal(at));
    });
    // Fires on changes made by code as well as by clicks, which is why refreshTabs() blocks the
    // bar's signals while it rebuilds.
    connect(m_tabs, &QTabBar::currentChanged, this, &RackView::chooseTab);
    tabsRow->addWidget(m_tabs, 1);
    m_overflow =
        iconButton(QStringLiteral("overflow"), QStringLiteral("chevron.down"), vl::tr("Other outputs"), box);
    m_overflow->setFixedWidth(18);
    m_overflow->setPopupMode(QToolButton::InstantPopup);
    m_overflow->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{image:none;width:0}"));
    // The button does not own a menu merely set on it, so the menu is made its child. It stays for
    // the button's lifetime and refreshTabs() renews its entries.
    m_overflow->setMenu(new QMenu(m_overflow));
    tabsRow->addWidget(m_overflow);
    rows->addLayout(tabsRow);

    m_summary = new QWidget(box);
    auto* summary = new QVBoxLayout(m_summary);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(2);
    m_name = label(PanelStyle::font(14, QFont::Bold), Color::tbrText(), m_summary);
    m_counts = label(PanelStyle::font(11), Color::tbrMuted(), m_summary);
    m_latencyLine = new LatencyLine(m_rack, m_lat, m_summary);
    summary->addWidget(m_name);
    summary->addWidget(m_counts);
    summary->addWidget(m_latencyLine);
    rows->addWidget(m_summary);
    // Passes the current value, so nothing is written to the defaults; the call only dresses the
    // button.
    setGrid(m_grid);
    return box;
}

void RackView::setGrid(bool grid) {
    // Saved only when the mode really changes, so the calls that merely apply the current mode
    // leave the defaults alone.
    if (grid != m_grid) Defaults::current().setValue(gridKey, grid);
    m_grid = grid;
    if (m_gridButton) {
        m_gridButton->setIcon(PanelStyle::symbolIcon(grid ? QStringLiteral("rectangle.grid.1x2")
                                                          : QStringLiteral("square.grid.2x2"),
                                                     14, Color::tbrMuted()));
        m_gridButton->setToolTip(grid ? vl::tr("Large plugin cards")
                                      : vl::tr("Compact plugin cards on 2 columns"));
    }
    // During header() there is no list yet, and the constructor passes it the mode later.
    if (m_list) {
        m_list->setGrid(grid);
        // The other mode puts the cards elsewhere and changes the list's height, so the visible
        // part is worked out again.
        followScroll();
    }
}

QStringList RackView::tabValues() const {
    return m_tabValues;
}

QStringList RackView::tabTitles() const {
    QStringList out;
    for (int i = 0; i < m_tabs->count(); ++i)
        out.append(m_tabs->tabText(i));
    return out;
}

bool RackView::hasOverflow() const {
    return !m_overflow->isHidden();
}

void RackView::chooseTab(int index) {
    // The tab bar reports -1 when it has no current tab, and that must not be used as a position
    // in the list.
    if (index < 0 || index >= m_tabValues.size()) return;
    m_rack.setTarget(m_tabValues.at(index));
}

void RackView::forgetOutputs() {
    // Dropping the outputs alone would leave the rack reading the chosen one; clearing the target
    // as well goes back to the selected track.
    m_rack.setOutputs({});
    m_rack.setTarget(QString());
}

void RackView::refreshTabs() {
    const QStringList outputs = m_rack.outputs();
    const QString target = m_rack.target();
    // Runs parallel to the tabs, with the empty string at 0 for the track, so a tab's index leads
    // straight to its target. With outputs A, B, C, D and target D the values are "", A, B, D, and
    // D is tab 3, while the overflow menu lists C and D.
    m_tabValues = QStringList{QString()} + RackPanelRules::outputTabs(outputs, target);
    // Removing and adding tabs moves the bar's current index. Unblocked, each such step would
    // reach chooseTab() and change the rack's target in the middle of the refresh.
    const QSignalBlocker quiet(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_tabs->addTab(vl::tr("Track"));
    for (int i = 1; i < m_tabValues.size(); ++i)
        m_tabs->addTab(Rack::tabName(m_tabValues.at(i)));
    const qsizetype current = m_tabValues.indexOf(target);
    m_tabs->setCurrentIndex(current < 0 ? -1 : int(current));

    const QStringList overflow = RackPanelRules::overflowOutputs(outputs);
    // With fewer than three outputs the button goes away, and forgetting the outputs is still
    // possible from the tabs' context menu.
    m_overflow->setVisible(!overflow.isEmpty());
    QMenu* menu = m_overflow->menu();
    // Deletes the old actions along with their connections, as the menu owns them.
    menu->clear();
    // The output is captured by value because the list it comes from ends with this call.
    for (const QString& output : overflow)
        menu->addAction(Rack::tabName(output), this, [this, output] { m_rack.setTarget(output); });
    menu->addSeparator();
    menu->addAction(vl::tr("Forget Output Tabs"), this, &RackView::forgetOutputs);
}

void RackView::refreshSummary() {
    const QString name = m_rack.trackName();
    m_name->setText(name.isEmpty() ? QStringLiteral("—") : name);
    const QList<RackSlot> strip = m_rack.rackSlots();
    // 64-bit counts match the %lld placeholders of the translated text below.
    qint64 active = 0;
    for (const RackSlot& s : strip)
        if (s.active) ++active;
    // The noun agrees with the number of effects on the strip ("1 of 3 effects active").
    const qint64 total = strip.size();
    m_counts->setText(vl::trCount("%lld of %lld effects active", total, active, total));
}

// The section exists only if a factory was supplied, and it is shown only while the target is
// empty, that is, on the "Track" tab. It is built the first time it is wanted, then hidden and
// shown again instead of being rebuilt.
void RackView::refreshDelays() {
    if (!m_parts.delaisView) return;
    const bool wanted = m_rack.target().isEmpty();
    if (!wanted) {
        if (m_delais) m_delais->hide();
        return;
    }
    if (!m_delais) {
        m_delais = m_parts.delaisView(m_rack.trackName());
        // A factory may decline by returning null; the next refresh then asks again.
        if (!m_delais) return;
        m_delais->setParent(m_summary);
        // Appended last, so the section sits below the latency line.
        m_summary->layout()->addWidget(m_delais);
    } else if (m_parts.delaisTrack) {
        // An existing section is told the current track name, which may have changed while it was
        // hidden.
        m_parts.delaisTrack(m_delais, m_rack.trackName());
    }
    m_delais->show();
}

QWidget* RackView::delaysSection() const {
    // Tests the section's own hidden flag, so the answer does not depend on the panel being on
    // screen.
    return m_delais && !m_delais->isHidden() ? m_delais.data() : nullptr;
}

QString RackView::nameText() const {
    return m_name->text();
}

QString RackView::countsText() const {
    return m_counts->text();
}

QToolButton* RackView::button(const QString& name) const {
    return findChild<QToolButton*>(name);
}

void RackView::requestLatencies() {
    // Requests go by plug-in name, so two slots holding the same plug-in ask for the same value.
    for (const RackSlot& s : m_rack.rackSlots())
        m_lat.request(s.name);
}

void RackView::followScroll() {
    // The scroll value is the list coordinate at the top of the viewport. Scrolled by 200 in a
    // viewport 500 high, the rectangle covers y from 200 to 699, and the cards that touch it are
    // built.
    const QWidget* viewport = m_scroll->viewport();
    m_list->setVisibleRect(
        QRect(0, m_scroll->verticalScrollBar()->value(), viewport->width(), viewport->height()));
}

void RackView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first showing asks for the strip that was already there when the panel was built; later
    // strips are asked for when the slots change.
    if (!m_shown) {
        m_shown = true;
        requestLatencies();
    }
    // The viewport may have its final size only now, so the visible part is passed on at every
    // showing.
    followScroll();
}

void RackView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_edge->setGeometry(width() - 1, 0, 1, height());
    // Children added later would otherwise lie above the line, for instance the delays section's
    // ancestors are stacked by creation order.
    m_edge->raise();
    followScroll();
}

// Paints the background seen through the list and the scroll viewport, which do not fill their
// own. The slight transparency shows what lies behind the panel.
void RackView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor bg = Color::tbrBg();
    bg.setAlphaF(0.98f);
    p.fillRect(rect(), bg);
}

RackHost::RackHost(RackView* rootView, QWidget* parent) : QWidget(parent), m_root(rootView) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The host becomes the view's parent and therefore deletes it with itself.
    m_root->setParent(this);
    layout->addWidget(m_root);
    // A click never takes the keyboard from Logic, so it acts at once.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

} // namespace vl

#include "moc_RackView.cpp"
