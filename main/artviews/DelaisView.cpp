/*
 * Chooses among several faces for a track's delays, from an empty column to the articulation grid
 * or a table of rows, and replaces the column's content when data changes. refresh() makes that
 * choice and is reached from the constructor, from a new track and from the engine's and
 * listener's signals. While the view is visible it also tells the engine and the listener which
 * track is current and polls the engine every second; hiding or destroying it stops the poll. A
 * change of the current articulation refreshes first and then scrolls the table to the matching
 * row.
 */
#include "DelaisView.h"

#include "ArtViewStyle.h"
#include "ArtViews.h"
#include "ArticulationsGrid.h"
#include "VoyantDelais.h"

#include "articulations/ArtListener.h"
#include "core/Clock.h"
#include "delays/Delais.h"
#include "panels/PanelStyle.h"
#include "texts/Texts.h"
#include "widgets/LayoutRows.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vl {

using namespace ArtViewStyle;
using Face = ArtViewRules::Face;

namespace {

// A row and the gap after it make up the pitch of 23, so a row itself is 19 high: ten rows with
// their nine gaps take 10 × 19 + 9 × 4 = 226.
constexpr double rowHeight = 23;
constexpr double rowSpacing = 4;

QLabel* current(const QString& name, QWidget* parent) {
    QLabel* label = text(vl::tr("Current: %@", name), 10.5, QFont::DemiBold, Color::tbrGreen(), parent);
    label->setObjectName(QStringLiteral("current"));
    return label;
}

QLabel* heading(const QString& title, QWidget* parent) {
    QLabel* label = text(title, 12.5, QFont::Medium, Color::tbrText(), parent);
    label->setContentsMargins(0, 6, 0, 0);
    // Measured after the margins are set, so that the minimum height includes the 6 above the text
    // and a tight column cannot cut the title.
    label->setMinimumHeight(label->sizeHint().height());
    return label;
}

} // namespace

DelaisView::DelaisView(const QString& track, ArtViews& views, QWidget* parent)
    : QWidget(parent), m_track(track), m_views(views) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    m_column->setAlignment(Qt::AlignTop);
    connect(&views.delais(), &Delais::changed, this, &DelaisView::refresh);
    ArtListener* art = &views.art();
    for (auto signal : {&ArtListener::articulationsChanged, &ArtListener::sourceChanged,
                        &ArtListener::setNameChanged, &ArtListener::remoteChanged, &ArtListener::cc1Changed})
        connect(art, signal, this, &DelaisView::refresh);
    // The current articulation has a slot of its own because it may also move the list; the other
    // signals only refresh.
    connect(art, &ArtListener::currentChanged, this, &DelaisView::currentChanged);
    refresh();
}

DelaisView::~DelaisView() {
    // The scheduled callback holds a pointer to this view, so it has to be cancelled before the
    // view is gone.
    stopPoll();
}

void DelaisView::setTrack(const QString& track) {
    if (track == m_track) return;
    const QString left = m_track;
    m_track = track;
    // A hidden view tells the engine nothing; showEvent() passes the track on when the view
    // appears. The previous name is copied first because leaveTrack() needs it after m_track has
    // changed, and m_track changes before the calls so that a refresh set off by one of them
    // already uses the new track.
    if (isVisible()) {
        Delais& delais = m_views.delais();
        delais.setCurrentTrack(track);
        m_views.art().changerPiste(track);
        delais.reloadIfNeeded();
        delais.leaveTrack(left);
        delais.pisteChangee();
    }
    refresh();
}

void DelaisView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A pending poll means the view is already active. A second show event without a hide between
    // must not start a second chain of timers, which stopPoll() could not cancel since only one
    // identifier is kept.
    if (m_pollId) return;
    Delais& delais = m_views.delais();
    delais.setCurrentTrack(m_track);
    m_views.art().changerPiste(m_track);
    delais.reloadIfNeeded();
    delais.poll();
    schedulePoll();
    refresh();
}

void DelaisView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stopPoll();
}

void DelaisView::schedulePoll() {
    m_pollId = Clock::current().schedule(1.0, [this] {
        // The fired timer's identifier is forgotten and the next one scheduled before the poll
        // runs. If the poll leads to the view being hidden, stopPoll() then finds the new timer
        // and cancels it; in the opposite order the chain would restart on a hidden view.
        m_pollId = 0;
        schedulePoll();
        m_views.delais().poll();
    });
}

void DelaisView::stopPoll() {
    if (!m_pollId) return;
    Clock::current().cancel(m_pollId);
    m_pollId = 0;
}

void DelaisView::currentChanged() {
    // refresh() may replace the list, so the row is looked up only afterwards, among the new
    // widgets.
    refresh();
    if (m_face != Face::table || !m_list) return;
    const std::optional<QString> target =
        ArtViewRules::scrollTarget(m_views.delais().groupes(m_track), m_views.art().current());
    if (!target) return;
    QWidget* row = nullptr;
    for (QWidget* w : m_list->widget()->findChildren<QWidget*>())
        if (w->property("rowId").toString() == *target) row = w;
    if (!row) return;
    m_scrolledTo = target;
    // The rows may have just been created, so the content is given its size before the row's
    // position is read.
    m_list->widget()->adjustSize();
    QScrollBar* bar = m_list->verticalScrollBar();
    // The aim is to put the row's middle at the viewport's middle: a row at 230, 19 high, in a
    // viewport of 138 gives 230 + 9 − 69 = 170. A row at the top gives 0 + 9 − 69 = −60, which the
    // clamp raises to the bar's minimum.
    const int centre = row->y() + row->height() / 2 - m_list->viewport()->height() / 2;
    const int value = std::clamp(centre, bar->minimum(), bar->maximum());
    if (m_animation)
        m_animation->stop();
    else
        m_animation = new QPropertyAnimation(bar, "value", this);
    m_animation->setDuration(200);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    m_animation->setStartValue(bar->value());
    m_animation->setEndValue(value);
    m_animation->start();
}

void DelaisView::refresh() {
    Delais& delais = m_views.delais();
    ArtListener& art = m_views.art();
    const QList<DelaiGroupe> groupes = delais.groupes(m_track);
    const Face face = ArtViewRules::face(art.grille(), groupes, m_track, art.setName(),
                                         delais.regionVisible(), art.current());
    // An existing grid is kept and only given the new values, since building another would lose
    // the sections the user opened or closed.
    if (face == Face::grid && m_face == Face::grid && m_grid) {
        m_grid->setTrack(m_track, groupes);
        return;
    }
    const int scroll = m_list ? m_list->verticalScrollBar()->value() : 0;
    // The animation belongs to the view, not to the list, so clearing the column would leave it
    // behind, tied to the old scroll bar.
    if (m_animation) {
        m_animation->stop();
        delete m_animation;
        m_animation = nullptr;
    }
    clearLayout(m_column);
    // Both pointed into the column just cleared; null tells currentChanged() and the next
    // refresh() that there is no list or grid.
    m_grid = nullptr;
    m_list = nullptr;
    m_face = face;

    switch (face) {
    case Face::nothing:
        break;
    case Face::grid:
        m_grid = new ArticulationsGrid(m_track, groupes, m_views, this);
        m_column->addWidget(m_grid);
        break;
    case Face::noTable: {
        auto* title = new QHBoxLayout;
        title->setSpacing(6);
        title->setContentsMargins(0, 6, 0, 0);
        QLabel* heading = text(vl::tr("Articulation"), 12.5, QFont::Medium, Color::tbrText(), this);
        heading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        title->addWidget(heading);
        title->addWidget(new VoyantDelais(m_track, groupes, m_views, this));
        title->addStretch(1);
        m_column->addLayout(title);
        // When the chosen source is the Mac, a missing remote is not reported; with another source
        // the warning appears until the remote is detected.
        if (!art.remoteDetected() && art.source() != ArtListener::Source::mac) {
            auto* warning = new QHBoxLayout;
            warning->setSpacing(4);
            auto* box = new QWidget(this);
            box->setObjectName(QStringLiteral("remoteWarning"));
            box->setLayout(warning);
            warning->setContentsMargins(0, 0, 0, 0);
            warning->addWidget(
                symbol(QStringLiteral("ipad.landscape.badge.exclamationmark"), 10.5, Color::tbrAmber(), box));
            warning->addWidget(
                text(vl::tr("Art Remote not detected"), 10.5, QFont::DemiBold, Color::tbrAmber(), box), 1);
            box->setToolTip(
                vl::tr("No MIDI input from the iPad (MetaGrid / PlugTools / Ved Ozodevero) and no "
                       "articulation received recently. Check the iPad's network MIDI session."));
            m_column->addWidget(box);
        }
        if (!art.current().isEmpty())
            m_column->addWidget(current(art.current(), this));
        else
            m_column->addWidget(text(vl::tr("Waiting for an articulation from Art Remote…"), 10.5,
                                     QFont::Normal, Color::tbrMuted(), this));
        m_column->addWidget(text(art.setName(), 9.5, QFont::Normal, Color::tbrMuted(), this));
        m_column->addWidget(wrapping(vl::tr("No recommended delay saved for this patch."), 9.5, QFont::Normal,
                                     Color::tbrMuted(), this));
        break;
    }
    case Face::noRegion:
        m_column->addWidget(heading(vl::tr("Articulation"), this));
        m_column->addWidget(current(art.current(), this));
        m_column->addWidget(wrapping(
            vl::tr("Select a region (with the inspector's Region section expanded) to see and apply delays."),
            9.5, QFont::Normal, Color::tbrMuted(), this));
        break;
    case Face::table:
        buildTable(groupes);
        break;
    }
    if (m_list) m_list->verticalScrollBar()->setValue(scroll);
}

void DelaisView::buildTable(const QList<DelaiGroupe>& groupes) {
    Delais& delais = m_views.delais();
    ArtListener& art = m_views.art();

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 6, 0, 0);
    header->addWidget(text(vl::tr("Recommended delays"), 12.5, QFont::Medium, Color::tbrText(), this), 1);
    auto* reread = new RoundButton(this);
    reread->setObjectName(QStringLiteral("reread"));
    reread->setText(vl::tr("Re-read"));
    reread->setFont(PanelStyle::font(10));
    reread->setLook(Color::tbrButton(), Color::tbrText(), 4);
    reread->setPadding(6, 1);
    reread->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    reread->setToolTip(
        vl::tr("Region already recorded: reads the notes' articulation in the Piano Roll (selected notes, "
               "otherwise the first one) and applies delay + name"));
    connect(reread, &QAbstractButton::clicked, this,
            [this] { m_views.delais().auto_(m_track, false, false); });
    header->addWidget(reread);
    auto* magic = new MiniSwitch(this);
    magic->setObjectName(QStringLiteral("magic"));
    magic->setChecked(delais.autoRecord());
    magic->setToolTip(
        vl::tr("At the end of each recording, applies the delay and the name of the articulation chosen "
               "on the iPad (Ved Ozodevero Remote)"));
    connect(magic, &QAbstractButton::toggled, this, [this](bool on) { m_views.delais().setAutoRecord(on); });
    header->addWidget(magic);
    m_column->addLayout(header);

    if (!art.current().isEmpty()) m_column->addWidget(current(art.current(), this));

    const ArtViewRules::ListLayout metrics = ArtViewRules::listLayout(groupes);
    m_list = new QScrollArea(this);
    m_list->setObjectName(QStringLiteral("rows"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(metrics.indicators ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(metrics.indicators ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The height comes from listLayout() and is fixed, its fraction dropped. When that layout asks
    // for no indicators, both scroll bars are off.
    m_list->setFixedHeight(int(metrics.height));
    m_list->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, int(metrics.trailingPadding), 0);
    rows->setSpacing(int(rowSpacing));
    // Read once, so that the delays in one build are all worked out from the same value; a
    // cc1Changed signal brings a new build.
    const std::optional<int> cc1 = art.cc1Reference();
    for (const DelaiGroupe& groupe : groupes) {
        if (metrics.groupHeaders) {
            QLabel* name = text(groupe.instrument, 10, QFont::DemiBold, Color::tbrBlue(), content);
            name->setToolTip(groupe.banque);
            name->setFixedHeight(int(rowHeight - rowSpacing));
            rows->addWidget(name);
        }
        for (const DelaiArticulation& row : groupe.articulations) {
            const qint64 ms = row.msFor(cc1, std::nullopt);
            const bool isCurrent = ArtViewRules::isCurrent(row.nom, art.current());
            auto* line = new RoundButton(content);
            line->setProperty("rowId", ArtViewRules::rowId(groupe, row));
            line->setProperty("current", isCurrent);
            line->setFixedHeight(int(rowHeight - rowSpacing));
            line->setLook(isCurrent ? PanelStyle::faded(Color::tbrGreen(), 0.22) : Color::tbrPanel(),
                          Color::tbrText(), 4);
            line->setToolTip(Delais::aide(row, ms));
            auto* inside = new QHBoxLayout(line);
            inside->setContentsMargins(6, 2, 6, 2);
            inside->setSpacing(4);
            QLabel* nom =
                text(row.nom, 11, isCurrent ? QFont::DemiBold : QFont::Normal, Color::tbrText(), line);
            // The labels lie over the row button, so mouse events are passed through to it.
            nom->setAttribute(Qt::WA_TransparentForMouseEvents);
            inside->addWidget(nom, 1);
            const QColor colour = row.mesure() ? Color::tbrGreen() : Color::tbrAmber();
            if (row.mesure()) {
                QLabel* wave = symbol(QStringLiteral("waveform"), 9, Color::tbrGreen(), line);
                wave->setObjectName(QStringLiteral("measured"));
                wave->setAttribute(Qt::WA_TransparentForMouseEvents);
                inside->addWidget(wave);
            }
            QLabel* delay = text(vl::tr("%lld ms", ms), 11, QFont::DemiBold, colour, line);
            delay->setObjectName(QStringLiteral("delay"));
            delay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            delay->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            // The name has the stretch, so this minimum keeps a long name from squeezing the
            // delay; a text 38 wide gets 40.
            delay->setMinimumWidth(delay->fontMetrics().horizontalAdvance(delay->text()) + 2);
            delay->setAttribute(Qt::WA_TransparentForMouseEvents);
            inside->addWidget(delay);
            connect(line, &QAbstractButton::clicked, this, [this, row] {
                // The delay is worked out again at the click, from the reference at that moment
                // and a copy of the row, since the list the row came from is local to the refresh
                // that built it.
                const qint64 now = row.msFor(m_views.art().cc1Reference(), std::nullopt);
                m_views.delais().apply(now, row.nom, m_track, 0);
            });
            rows->addWidget(line);
        }
    }
    rows->addStretch(1);
    m_list->setWidget(content);
    m_column->addWidget(m_list);

    if (!delais.message().isEmpty()) {
        QLabel* message = wrapping(delais.message(), 10, QFont::Normal, Color::tbrMuted(), this);
        message->setObjectName(QStringLiteral("message"));
        m_column->addWidget(message);
    }
}

} // namespace vl

#include "moc_DelaisView.cpp"
