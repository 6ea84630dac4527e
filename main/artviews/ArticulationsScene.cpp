/*
 * Fills the floating window with large articulation buttons for whichever track the engine calls
 * current; it keeps no track or list of its own. Changes from the engine and the listener all lead
 * to rebuild(), which empties the single column and builds it again from their present values. A
 * resize rebuilds only when the width crosses the limit between stacked and side-by-side families.
 * Button clicks go to the listener, and their effect is displayed when its signals come back.
 */
#include "ArticulationsScene.h"

#include "AdaptiveGrid.h"
#include "ArtViewRules.h"
#include "ArtViewStyle.h"
#include "ArtViews.h"
#include "DelayMenu.h"

#include "articulations/ArtListener.h"
#include "delays/Delais.h"
#include "panels/PanelStyle.h"
#include "texts/Texts.h"
#include "widgets/LayoutRows.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {

using namespace ArtViewStyle;

namespace {

const QColor& background() {
    static const QColor c = QColor::fromRgbF(0.11f, 0.11f, 0.12f);
    return c;
}

ArtViewStyle::RoundButton* stepButton(const QString& name, QWidget* parent) {
    auto* b = new RoundButton(parent);
    b->setSymbol(name, 16);
    b->setLook(PanelStyle::faded(Qt::white, 0.08), Qt::white, 8);
    b->setPadding(0, 0);
    b->setCentred(true);
    b->setFixedSize(40, 36);
    return b;
}

} // namespace

ArticulationsScene::ArticulationsScene(ArtViews& views, QWidget* parent) : QWidget(parent), m_views(views) {
    PanelStyle::darkAppearance(this);
    setMinimumSize(220, 200);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(10);
    const auto again = [this] { rebuild(); };
    connect(&views.delais(), &Delais::changed, this, again);
    ArtListener* art = &views.art();
    for (auto signal : {&ArtListener::currentChanged, &ArtListener::articulationsChanged,
                        &ArtListener::setNameChanged, &ArtListener::origineChanged})
        connect(art, signal, this, again);
    // The 24 is the column's left and right margins, 12 each: a scene 600 wide is judged on 576.
    // The arrangement is decided before the first rebuild(), which reads it; resizeEvent() uses
    // the same sum and must be kept in step with these margins.
    m_sideBySide = ArtViewRules::sideBySide(width() - 24);
    rebuild();
}

void ArticulationsScene::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool side = ArtViewRules::sideBySide(event->size().width() - 24);
    // Dragging the window's edge sends many resize events; without this test each one would
    // recreate every button.
    if (side == m_sideBySide) return;
    m_sideBySide = side;
    rebuild();
}

void ArticulationsScene::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), background());
}

void ArticulationsScene::rebuild() {
    ArtListener& art = m_views.art();
    Delais& delais = m_views.delais();
    const QString track = delais.currentTrack();
    const QList<DelaiGroupe> groupes = delais.groupes(track);
    const QString current = art.current();
    // Everything under the column goes, the header included, so no pointer to a child is kept
    // between two rebuilds.
    clearLayout(m_column);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    RoundButton* previous = stepButton(QStringLiteral("chevron.left"), this);
    previous->setObjectName(QStringLiteral("previous"));
    connect(previous, &QAbstractButton::clicked, this, [this] { m_views.art().step(-1); });
    header->addWidget(previous);
    auto* title = new QVBoxLayout;
    title->setSpacing(1);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addStretch(1);
    const QString origin = ArtViewRules::originSymbol(current, art.origine());
    if (!origin.isEmpty()) {
        QLabel* icon = symbol(origin, 12, Color::tbrMuted(), this);
        icon->setObjectName(QStringLiteral("origin"));
        icon->setProperty("symbol", origin);
        line->addWidget(icon);
    }
    QLabel* name = text(current.isEmpty() ? QStringLiteral("—") : current, 18, QFont::DemiBold,
                        current.isEmpty() ? Color::tbrMuted() : Color::tbrGreen(), this);
    name->setObjectName(QStringLiteral("currentName"));
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    line->addWidget(name);
    line->addStretch(1);
    title->addLayout(line);
    QLabel* trackName =
        text(track.isEmpty() ? vl::tr("No track") : track, 11, QFont::Normal, Color::tbrMuted(), this);
    trackName->setObjectName(QStringLiteral("track"));
    trackName->setAlignment(Qt::AlignCenter);
    title->addWidget(trackName);
    header->addLayout(title, 1);
    RoundButton* next = stepButton(QStringLiteral("chevron.right"), this);
    next->setObjectName(QStringLiteral("next"));
    connect(next, &QAbstractButton::clicked, this, [this] { m_views.art().step(1); });
    header->addWidget(next);
    m_column->addLayout(header);

    // An empty list has two meanings, told apart by the set's name: no name means the track has no
    // set, while a name without articulations means the set is still being read. The header is
    // already in place, so the arrows, the name and the track stay visible, and the return leaves
    // out the scroll area.
    if (art.articulations().isEmpty()) {
        const QString message = art.setName().isEmpty()
                                    ? vl::tr("No articulation set on this track.")
                                    : vl::tr("Reading the articulation set “%@”…", art.setName());
        QLabel* label = wrapping(message, 12, QFont::Normal, Color::tbrMuted(), this);
        label->setObjectName(QStringLiteral("empty"));
        label->setAlignment(Qt::AlignCenter);
        m_column->addWidget(label, 1);
        return;
    }

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("families"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the content leave their background unpainted so that the dark fill from
    // paintEvent() shows through.
    scroll->viewport()->setAutoFillBackground(false);
    // No parent is needed here: setWidget() below gives the scroll area ownership of the content.
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    // The casts give both branches the common base type, which the conditional expression needs;
    // the code after it then treats a row and a column alike.
    QBoxLayout* families = m_sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(content))
                                        : static_cast<QBoxLayout*>(new QVBoxLayout(content));
    families->setContentsMargins(0, 0, 0, 0);
    families->setSpacing(m_sideBySide ? 12 : 14);
    // No opened or closed sets are passed and the open flag is not consulted, so each family
    // displays all its articulations.
    for (const ArtViewRules::Section& section : ArtViewRules::sections(art.articulations(), current)) {
        auto* family = new QWidget(content);
        family->setObjectName(QStringLiteral("family:") + section.famille);
        auto* stack = new QVBoxLayout(family);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(6);
        stack->addWidget(text(vl::tr(section.famille).toUpper() + QStringLiteral(" · ") +
                                  QString::number(section.items.size()),
                              10, QFont::Bold, Color::tbrMuted(), family));
        auto* grid = new AdaptiveGrid(120, 6, family);
        for (const ArtItem& item : section.items) {
            const bool isCurrent = ArtViewRules::isCurrent(item.name, current);
            auto* button = new RoundButton;
            button->setText(item.name);
            button->setToolTip(item.name);
            button->setFont(PanelStyle::font(13, isCurrent ? QFont::DemiBold : QFont::Medium));
            if (isCurrent)
                button->setLook(PanelStyle::faded(Color::tbrGreen(), 0.24), Color::tbrGreen(), 8,
                                PanelStyle::faded(Color::tbrGreen(), 0.7));
            else
                button->setLook(PanelStyle::faded(Qt::white, 0.07), Qt::white, 8);
            button->setPadding(10, 6);
            button->setCentred(true);
            button->setMaxLines(2);
            button->setMinimumTextHeight(44);
            button->setProperty("current", isCurrent);
            connect(button, &QAbstractButton::clicked, this, [this, item] { m_views.art().select(item); });
            // Both functions ask the engine for the track when they are called, so the menu does
            // not depend on the track that was current when the button was built.
            attachDelayMenu(
                button, item.name,
                [this] { return m_views.delais().groupes(m_views.delais().currentTrack()); },
                [this] { return m_views.delais().currentTrack(); }, m_views);
            grid->addCell(button);
        }
        stack->addWidget(grid);
        stack->addStretch(1);
        // Side by side, the equal stretch shares the width and the top alignment makes a family of
        // 3 buttons start level with one of 20. Stacked, no alignment is set and each family fills
        // its cell.
        families->addWidget(family, 1, m_sideBySide ? Qt::AlignTop : Qt::Alignment());
    }
    if (!m_sideBySide) families->addStretch(1);
    scroll->setWidget(content);
    m_column->addWidget(scroll, 1);
}

} // namespace vl

#include "moc_ArticulationsScene.cpp"
