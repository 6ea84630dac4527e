/*
 * Shows one track's articulations as a header that lasts until the track or its table changes, and
 * a body that is thrown away and built again on each change signalled by the engine, the listener
 * or the floating window. Clicks on the articulations, the arrows and the window button change no
 * widget here: they call the listener or the window, and the resulting signal leads back to
 * rebuild(). Section headers are the exception, since their state lives in this widget and
 * toggleSection() rebuilds it directly. buildHeader() has to run before rebuild(), which updates
 * the iPad indicator made there.
 */
#include "ArticulationsGrid.h"

#include "AdaptiveGrid.h"
#include "ArtViewRules.h"
#include "ArtViewStyle.h"
#include "ArtViews.h"
#include "ArticulationsFenetre.h"
#include "DelayMenu.h"
#include "VoyantDelais.h"

#include "articulations/ArtListener.h"
#include "delays/Delais.h"
#include "logic/LogicAX.h"
#include "panels/PanelStyle.h"
#include "texts/Texts.h"
#include "widgets/ElidedLine.h"
#include "widgets/LayoutRows.h"
#include "widgets/Theme.h"
#include "widgets/TitleRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vl {

using namespace ArtViewStyle;

namespace {

RoundButton* wideButton(const QString& title, const QString& symbolName, double opacity, QWidget* parent) {
    auto* b = new RoundButton(parent);
    b->setText(title);
    b->setFont(PanelStyle::font(11, QFont::DemiBold));
    b->setSymbol(symbolName, 11);
    b->setLook(PanelStyle::faded(Qt::white, opacity), Qt::white, 6);
    b->setPadding(6, 5);
    b->setCentred(true);
    b->setSmallestScale(0.75);
    return b;
}

RoundButton* chevron(const QString& name, const QString& tooltip, QWidget* parent) {
    auto* b = new RoundButton(parent);
    b->setSymbol(name, 13);
    b->setToolTip(tooltip);
    b->setLook(Color::tbrButton(), Color::tbrText(), 5);
    b->setPadding(5, 3);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

} // namespace

ArticulationsGrid::ArticulationsGrid(const QString& track, const QList<DelaiGroupe>& groupes, ArtViews& views,
                                     QWidget* parent)
    : QWidget(parent), m_track(track), m_groupes(groupes), m_views(views) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    // Header and body are separate layouts inside the column, so that rebuild() can empty the body
    // without recreating the status light and the switch. The stretch added last takes the spare
    // height and keeps both at the top.
    m_header = new QVBoxLayout;
    m_header->setContentsMargins(0, 6, 0, 0);
    column->addLayout(m_header);
    m_body = new QVBoxLayout;
    m_body->setSpacing(5);
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body);
    column->addStretch(1);

    const auto again = [this] { rebuild(); };
    connect(&views.delais(), &Delais::changed, this, again);
    ArtListener* art = &views.art();
    // One loop can connect these because a braced list needs elements of a single type, so the
    // signals share one signature; a signal with other parameters needs a connect() of its own.
    // Source and remote changes are included because the iPad indicator depends on them.
    for (auto signal :
         {&ArtListener::currentChanged, &ArtListener::articulationsChanged, &ArtListener::sourceChanged,
          &ArtListener::origineChanged, &ArtListener::remoteChanged, &ArtListener::setNameChanged})
        connect(art, signal, this, again);
    // The window button's title and opacity depend on whether the window is open, and the user can
    // also close it without going through this button.
    connect(&views.fenetre(), &ArticulationsFenetre::ouverteChanged, this, again);
    buildHeader();
    rebuild();
}

// The opened and closed sections survive a change of table on the same track and are emptied only
// when the track differs. The header is built again in both cases, because the status light
// receives the track and the table when it is constructed.
void ArticulationsGrid::setTrack(const QString& track, const QList<DelaiGroupe>& groupes) {
    if (track != m_track) {
        m_ouvertes.clear();
        m_fermees.clear();
    }
    // The rest of what the grid shows rebuilds it through its own connections.
    if (track == m_track && groupes == m_groupes) return;
    m_track = track;
    m_groupes = groupes;
    buildHeader();
    rebuild();
}

void ArticulationsGrid::toggleSection(const QString& famille) {
    // The section's state is taken from sections(), as displayed, and not from the two sets,
    // because sections() is also given the current articulation. A family that is not in the list
    // counts as closed.
    const QList<ArtViewRules::Section> shown =
        ArtViewRules::sections(m_views.art().articulations(), m_views.art().current(), m_ouvertes, m_fermees);
    bool open = false;
    for (const auto& s : shown)
        if (s.famille == famille) open = s.open;
    ArtViewRules::toggleSection(famille, open, m_ouvertes, m_fermees);
    rebuild();
}

void ArticulationsGrid::buildHeader() {
    clearLayout(m_header);
    // The title gives way first (smaller, then on a line of its own), so that the light, the iPad
    // indicator and the switch keep their whole size.
    ElidedLine* title =
        ElidedLine::shrinkingTitle(vl::tr("Articulations"), PanelStyle::font(12.5, QFont::Medium), this);
    title->setObjectName(QStringLiteral("articulationsTitle"));
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_titleRow = new TitleRow(title, 0, this);
    QHBoxLayout* row = m_titleRow->row();
    row->setSpacing(6);
    m_header->addWidget(m_titleRow);
    m_voyant = new VoyantDelais(m_track, m_groupes, m_views, this);
    row->addWidget(m_voyant);

    // The iPad indicator shows only with the automatic source; rebuilt with the body.
    auto* indicator = new QWidget(this);
    // rebuild() finds this widget and its dot by their object names, so a renamed one would no
    // longer be shown, hidden or coloured.
    indicator->setObjectName(QStringLiteral("ipadIndicator"));
    auto* pair = new QHBoxLayout(indicator);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(3);
    QLabel* light = dot(6, Color::tbrMuted(), indicator);
    light->setObjectName(QStringLiteral("ipadDot"));
    pair->addWidget(light);
    QLabel* ipad = text(QStringLiteral("iPad"), 9, QFont::DemiBold, Color::tbrMuted(), indicator);
    ipad->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pair->addWidget(ipad);
    indicator->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(indicator);
    row->addStretch(1);

    auto* magic = new MiniSwitch(this);
    magic->setObjectName(QStringLiteral("magic"));
    magic->setToolTip(
        vl::tr("At the end of each recording, applies the delay and the name of the chosen articulation"));
    // The switch takes the engine's value before toggled is connected, so that setting it up does
    // not write that value back to the engine.
    magic->setChecked(m_views.delais().autoRecord());
    connect(magic, &QAbstractButton::toggled, this, [this](bool on) { m_views.delais().setAutoRecord(on); });
    // The switch is the context object, so this connection ends with it when the header is
    // rebuilt; with the grid as context, the lambda could outlive the switch it captured. The two
    // connections do not call each other endlessly, because setChecked() emits toggled only when
    // the state really changes.
    connect(&m_views.delais(), &Delais::autoRecordChanged, magic,
            [magic, this] { magic->setChecked(m_views.delais().autoRecord()); });
    row->addWidget(magic);
    // Placing comes after every widget is in the row; rebuild() places it again once the indicator
    // has been shown or hidden, since that alters the width needed.
    m_titleRow->place();
}

void ArticulationsGrid::rebuild() {
    ArtListener& art = m_views.art();
    Delais& delais = m_views.delais();

    if (auto* indicator = findChild<QWidget*>(QStringLiteral("ipadIndicator"))) {
        indicator->setVisible(art.source() == ArtListener::Source::auto_);
        const bool detected = art.remoteDetected();
        indicator->setToolTip(detected ? vl::tr("Ved Ozodevero Remote (iPad) detected")
                                       : vl::tr("No iPad detected: articulations from the Mac only"));
        setDot(indicator->findChild<QLabel*>(QStringLiteral("ipadDot")), 6,
               detected ? Color::tbrGreen() : PanelStyle::faded(Color::tbrMuted(), 0.5));
    }
    if (m_titleRow) m_titleRow->place();

    clearLayout(m_body);
    const bool ouverte = m_views.fenetre().ouverte();
    RoundButton* window = wideButton(ouverte ? vl::tr("Close floating window") : vl::tr("Floating window"),
                                     QStringLiteral("macwindow.on.rectangle"), ouverte ? 0.18 : 0.1, this);
    window->setObjectName(QStringLiteral("windowButton"));
    window->setToolTip(
        vl::tr("Big articulation buttons in a window that stays above Logic (movable, resizable)"));
    connect(window, &QAbstractButton::clicked, this, [this] { m_views.fenetre().toggle(); });
    m_body->addWidget(window);

    // Re-reading needs both a visible region and a non-empty table for the track. The region is
    // asked of the engine at each rebuild, while the table is the copy this widget was last given.
    if (delais.regionVisible() && !m_groupes.isEmpty()) {
        RoundButton* reread =
            wideButton(vl::tr("Re-read selected region"), QStringLiteral("arrow.clockwise"), 0.1, this);
        reread->setObjectName(QStringLiteral("reread"));
        reread->setToolTip(
            vl::tr("Region already recorded: reads the notes' articulation in the Piano Roll (opened "
                   "automatically if needed) and applies delay + name"));
        connect(reread, &QAbstractButton::clicked, this,
                [this] { m_views.delais().auto_(m_track, false, false); });
        m_body->addWidget(reread);
    }

    auto* stepping = new QHBoxLayout;
    stepping->setSpacing(6);
    RoundButton* previous = chevron(QStringLiteral("chevron.left"), vl::tr("Previous articulation"), this);
    previous->setObjectName(QStringLiteral("previous"));
    connect(previous, &QAbstractButton::clicked, this, [this] { m_views.art().step(-1); });
    stepping->addWidget(previous);
    // Equal stretches on both sides keep the icon and the name centred together between the
    // arrows; when the icon is left out, the name is centred alone.
    auto* middle = new QHBoxLayout;
    middle->setSpacing(4);
    middle->addStretch(1);
    const QString current = art.current();
    const QString origin = ArtViewRules::originSymbol(current, art.origine());
    if (!origin.isEmpty()) {
        QLabel* icon = symbol(origin, 11, Color::tbrMuted(), this);
        icon->setObjectName(QStringLiteral("origin"));
        icon->setToolTip(ArtViewRules::originTooltip(art.origine()));
        middle->addWidget(icon);
    }
    QLabel* name = text(current.isEmpty() ? QStringLiteral("—") : current, 12, QFont::DemiBold,
                        current.isEmpty() ? Color::tbrMuted() : Color::tbrGreen(), this);
    name->setObjectName(QStringLiteral("currentName"));
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    middle->addWidget(name, 0);
    middle->addStretch(1);
    stepping->addLayout(middle, 1);
    RoundButton* next = chevron(QStringLiteral("chevron.right"), vl::tr("Next articulation"), this);
    next->setObjectName(QStringLiteral("next"));
    connect(next, &QAbstractButton::clicked, this, [this] { m_views.art().step(1); });
    stepping->addWidget(next);
    m_body->addLayout(stepping);

    if (!delais.message().isEmpty()) {
        QLabel* message = wrapping(delais.message(), 10, QFont::DemiBold, Color::tbrAmber(), this);
        message->setObjectName(QStringLiteral("message"));
        m_body->addWidget(message);
    }

    // Each rebuild asks for the sections again, so their state follows the current articulation
    // and the two sets together. The returned list lasts only for this loop, which is why the
    // click handlers below capture copies.
    for (const ArtViewRules::Section& section :
         ArtViewRules::sections(art.articulations(), current, m_ouvertes, m_fermees)) {
        auto* header = new RoundButton(this);
        header->setObjectName(QStringLiteral("section:") + section.famille);
        // The translated name is put in capitals and the count covers the whole family, shown or
        // not: a family translated as “Long” with 4 articulations reads “LONG · 4”, closed or
        // open.
        header->setText(vl::tr(section.famille).toUpper() + QStringLiteral(" · ") +
                        QString::number(section.items.size()));
        header->setFont(PanelStyle::font(9.5, QFont::Bold));
        header->setSymbol(section.open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), 9);
        header->setTrailingSymbol(true);
        header->setLook(Qt::transparent, Color::tbrMuted(), 0);
        header->setPadding(0, 0);
        header->setContentsMargins(0, 4, 0, 0);
        connect(header, &QAbstractButton::clicked, this, [this, f = section.famille] { toggleSection(f); });
        m_body->addSpacing(4);
        m_body->addWidget(header);
        // A closed section stops at its header, so none of its buttons are created.
        if (!section.open) continue;
        auto* grid = new AdaptiveGrid(118, 5, this);
        grid->setObjectName(QStringLiteral("cells:") + section.famille);
        for (const ArtItem& item : section.items) {
            const bool isCurrent = ArtViewRules::isCurrent(item.name, current);
            auto* cell = new RoundButton;
            cell->setText(item.name);
            cell->setToolTip(item.name);
            cell->setFont(PanelStyle::font(11, isCurrent ? QFont::DemiBold : QFont::Normal));
            cell->setLook(isCurrent ? PanelStyle::faded(Color::tbrGreen(), 0.22) : Color::tbrPanel(),
                          isCurrent ? Color::tbrGreen() : Color::tbrText(), 5);
            cell->setPadding(7, 4);
            cell->setProperty("current", isCurrent);
            connect(cell, &QAbstractButton::clicked, this, [this, item] { m_views.art().select(item); });
            // The menu gets functions in place of values, so that a call reads the table and the
            // track the grid holds at that moment.
            attachDelayMenu(
                cell, item.name, [this] { return m_groupes; }, [this] { return m_track; }, m_views);
            grid->addCell(cell);
        }
        m_body->addWidget(grid);
    }
}

} // namespace vl

#include "moc_ArticulationsGrid.cpp"
