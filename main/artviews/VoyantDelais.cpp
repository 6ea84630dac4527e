/*
 * Shows a track's delay status as a small light and opens a popover that explains it and offers
 * actions. The light recomputes its status when the delays, the articulations or the set name
 * change, and once more before it opens the popover. The popover is built from a copy of that
 * status and does not follow later changes. Its actions call back into the light to close it, and
 * the next opening builds a new one.
 */
#include "VoyantDelais.h"

#include "ArtViewRules.h"
#include "ArtViewStyle.h"
#include "ArtViews.h"

#include "articulations/ArtListener.h"
#include "delays/Delais.h"
#include "panels/PanelStyle.h"
#include "texts/Texts.h"
#include "widgets/LayoutRows.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {

namespace {

using namespace ArtViewStyle;

constexpr double popoverWidth = 330;

// The Maximum width policy keeps the button at the width of its text instead of stretching it
// across the column. An empty symbol name gives a button without an icon.
RoundButton* actionButton(const QString& title, const QString& symbolName, QWidget* parent) {
    auto* b = new RoundButton(parent);
    b->setText(title);
    b->setFont(PanelStyle::font(12));
    b->setLook(Color::tbrButton(), Color::tbrText(), 5);
    b->setPadding(8, 4);
    if (!symbolName.isEmpty()) b->setSymbol(symbolName, 12);
    b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return b;
}

} // namespace

// The optional parts depend on what ArtViewRules::popover filled in. m_listBox, m_search and
// m_rows stay null unless the choose button is offered, so the other methods test for null or run
// only once the list is unfolded.
FenetreEtatDelais::FenetreEtatDelais(const QString& track, const EtatArticulations& etat,
                                     std::function<void()> fermer, ArtViews& views, QWidget* parent)
    : QWidget(parent), m_track(track), m_etat(etat), m_fermer(std::move(fermer)), m_views(views) {
    PanelStyle::darkAppearance(this);
    setFixedWidth(int(popoverWidth));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    Delais& delais = views.delais();
    const ArtListener& art = views.art();
    const ArtViewRules::Popover content =
        ArtViewRules::popover(etat, EtatArticulations::ignorees(track, delais), track, art.setName(),
                              int(art.articulations().size()), views.measuringInProgress());
    const QColor small = Color::tbrMuted();

    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(dot(9, content.circle, this));
    title->addWidget(wrapping(content.title, 13, QFont::Bold, Color::tbrText(), this), 1);
    column->addLayout(title);
    column->addWidget(wrapping(content.lead, 12, QFont::Normal, Color::tbrText(), this));

    if (!content.ignoredLine.isEmpty()) {
        column->addWidget(wrapping(content.ignoredLine, 11, QFont::Normal, small, this));
        // vl:: is needed here because a plain tr inside a QObject member would find QObject::tr
        // first.
        RoundButton* stop = actionButton(vl::tr("Stop ignoring them"), {}, this);
        stop->setObjectName(QStringLiteral("stopIgnoring"));
        // The names are captured by value, since content lives only as long as the constructor
        // runs.
        connect(stop, &QAbstractButton::clicked, this, [this, names = content.ignored] {
            EtatArticulations::ignorer(names, m_track, false, m_views.delais());
            m_fermer();
        });
        column->addWidget(stop);
    }
    if (!content.missingNames.isEmpty()) {
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        QLabel* names = wrapping(content.missingNames, 11, QFont::Normal, small);
        names->setObjectName(QStringLiteral("missing"));
        scroll->setWidget(names);
        // The label gets the popover's width less the two side margins of 14, so 330 - 28 = 302. A
        // text 45 high gives an area of 47, while one 120 high is held to 80 and scrolls.
        scroll->setFixedHeight(std::min(80, names->heightForWidth(int(popoverWidth) - 28) + 2));
        column->addWidget(scroll);
        column->addWidget(wrapping(content.missingNote, 11, QFont::Normal, small, this));
        RoundButton* ignore = actionButton(content.ignoreButton, QStringLiteral("eye.slash"), this);
        ignore->setObjectName(QStringLiteral("ignore"));
        connect(ignore, &QAbstractButton::clicked, this, [this] {
            EtatArticulations::ignorer(m_etat.manquent, m_track, true, m_views.delais());
            m_fermer();
        });
        column->addWidget(ignore);
    }
    if (!content.trackLine.isEmpty()) {
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        lines->addWidget(text(content.trackLine, 11, QFont::DemiBold, Color::tbrText(), this));
        lines->addWidget(text(content.setLine, 11, QFont::Normal, small, this));
        column->addLayout(lines);
    }
    if (content.chooseButton) {
        RoundButton* choose = actionButton(vl::tr("It's a measured instrument: choose it…"),
                                           QStringLiteral("list.bullet"), this);
        choose->setObjectName(QStringLiteral("choose"));
        connect(choose, &QAbstractButton::clicked, this, [this] { setChoisir(!m_choisir); });
        column->addWidget(choose);

        // Built hidden and without rows; setChoisir fills it when the user unfolds it.
        m_listBox = new QWidget(this);
        auto* list = new QVBoxLayout(m_listBox);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(4);
        m_search = new QLineEdit(m_listBox);
        m_search->setObjectName(QStringLiteral("filtre"));
        m_search->setFont(PanelStyle::font(12));
        connect(m_search, &QLineEdit::textChanged, this, &FenetreEtatDelais::setFiltre);
        list->addWidget(m_search);
        auto* scroll = new QScrollArea(m_listBox);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setFixedHeight(140);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto* rows = new QWidget;
        m_rows = new QVBoxLayout(rows);
        m_rows->setContentsMargins(0, 0, 0, 0);
        m_rows->setSpacing(2);
        scroll->setWidget(rows);
        list->addWidget(scroll);
        m_listBox->hide();
        column->addWidget(m_listBox);
    }
    if (content.measureButtons) {
        auto* measures = new QVBoxLayout;
        measures->setSpacing(6);
        measures->setContentsMargins(0, 2, 0, 0);
        RoundButton* one = actionButton(content.measureOne, QStringLiteral("waveform"), this);
        one->setObjectName(QStringLiteral("measureOne"));
        RoundButton* many =
            actionButton(vl::tr("Measure several tracks…"), QStringLiteral("list.bullet.rectangle"), this);
        many->setObjectName(QStringLiteral("measureMany"));
        for (RoundButton* b : {one, many}) {
            b->setEnabled(content.measureEnabled);
            if (!content.measureEnabled) b->setLook(Color::tbrButton(), Color::tbrMuted(), 5);
            measures->addWidget(b);
        }
        // Closed first: the measuring asks for confirmation in a window of its own.
        connect(one, &QAbstractButton::clicked, this, [this] {
            // The reference is copied first so that nothing is read from this widget after
            // m_fermer, which schedules its deletion.
            ArtViews& views = m_views;
            m_fermer();
            views.startMeasuring();
        });
        connect(many, &QAbstractButton::clicked, this, [this] {
            ArtViews& views = m_views;
            m_fermer();
            views.openLot();
        });
        measures->addWidget(
            text(vl::tr("Logic must be stopped during the measurement."), 10, QFont::Normal, small, this));
        column->addLayout(measures);
    }
}

void FenetreEtatDelais::setChoisir(bool on) {
    // Without a list box, or without a change of state, there is nothing to fold or resize.
    if (!m_listBox || on == m_choisir) return;
    m_choisir = on;
    if (on) {
        // The names are read again at each unfolding, and rebuildList then filters this copy while
        // the user types.
        m_noms = m_views.delais().nomsMesures();
        m_search->setPlaceholderText(ArtViewRules::instrumentChoice(m_noms, {}).placeholder);
        rebuildList();
    }
    m_listBox->setVisible(on);
    adjustSize();
    // The enclosing popup does not resize itself when its content grows or shrinks, so it is
    // adjusted too. When the widget is its own window, the call above was enough.
    if (QWidget* popup = window(); popup != this) popup->adjustSize();
}

void FenetreEtatDelais::setFiltre(const QString& filtre) {
    m_filtre = filtre;
    // setText emits textChanged, which enters this method again; that inner call finds the texts
    // equal and goes no deeper. While the user types, the field already holds the text, so it is
    // not rewritten. A filter set while the list is folded is kept for the next unfolding.
    if (m_search && m_search->text() != filtre) m_search->setText(filtre);
    if (m_choisir) rebuildList();
}

QStringList FenetreEtatDelais::listed() const {
    QStringList out;
    if (!m_rows) return out;
    // The layout also holds the closing stretch, whose widget() is null; the cast drops it.
    for (int i = 0; i < m_rows->count(); ++i)
        if (auto* b = qobject_cast<QAbstractButton*>(m_rows->itemAt(i)->widget())) out << b->text();
    return out;
}

void FenetreEtatDelais::rebuildList() {
    clearLayout(m_rows);
    for (const QString& name : ArtViewRules::instrumentChoice(m_noms, m_filtre).shown) {
        auto* row = new RoundButton;
        row->setText(name);
        row->setObjectName(QStringLiteral("instrument"));
        row->setFont(PanelStyle::font(11));
        row->setLook(Qt::transparent, Color::tbrText(), 3);
        row->setPadding(2, 1);
        connect(row, &QAbstractButton::clicked, this, [this, name] {
            ArtViews& views = m_views;
            // Track and views are copied before closing, so associer depends on no member of the
            // closed popover.
            const QString track = m_track;
            m_fermer();
            views.associer(track, name);
        });
        m_rows->addWidget(row);
    }
    // Keeps a short list at the top of the 140-pixel area instead of spreading its rows over it.
    m_rows->addStretch(1);
}

// The groups are copied and stay fixed for the life of the light. The first recompute gives it a
// status, text and tooltip before it is painted.
VoyantDelais::VoyantDelais(const QString& track, const QList<DelaiGroupe>& groupes, ArtViews& views,
                           QWidget* parent)
    : QAbstractButton(parent), m_track(track), m_groupes(groupes), m_views(views) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&views.delais(), &Delais::changed, this, &VoyantDelais::recompute);
    connect(&views.art(), &ArtListener::articulationsChanged, this, &VoyantDelais::recompute);
    connect(&views.art(), &ArtListener::setNameChanged, this, &VoyantDelais::recompute);
    connect(this, &QAbstractButton::clicked, this, &VoyantDelais::toggle);
    recompute();
}

VoyantDelais::~VoyantDelais() {
    // The popup has no parent widget, so destroying the light would otherwise leave it behind.
    if (m_popup) m_popup->deleteLater();
}

// The button text holds only the count; paintEvent draws the word "Delays" itself. A count that
// appears or changes alters the width, hence updateGeometry, while a change of colour alone needs
// update.
void VoyantDelais::recompute() {
    m_etat = EtatArticulations::calculer(m_track, m_groupes, m_views.delais());
    const ArtViewRules::Light look = ArtViewRules::light(m_etat);
    setToolTip(look.tooltip);
    setText(look.count);
    updateGeometry();
    update();
}

FenetreEtatDelais* VoyantDelais::popover() const {
    return m_popup ? m_popup->findChild<FenetreEtatDelais*>() : nullptr;
}

bool VoyantDelais::ouvert() const {
    return m_popup && m_popup->isVisible();
}

// Usually reached from a click on a button inside the popup, so deletion must wait until that
// handler has returned. The pointer is cleared at once, because a QPointer would stay set until
// the real deletion and the next click would then close instead of open.
void VoyantDelais::fermer() {
    if (!m_popup) return;
    m_popup->hide();
    m_popup->deleteLater();
    m_popup = nullptr;
}

void VoyantDelais::toggle() {
    if (m_popup) {
        fermer();
        return;
    }
    recompute();
    // Qt closes a Popup window at a click outside it. Deletion on close then empties m_popup, so
    // this path needs no call to fermer.
    m_popup = new QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    m_popup->setAttribute(Qt::WA_DeleteOnClose);
    PanelStyle::darkAppearance(m_popup);
    m_popup->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FenetreEtatDelais(
        m_track, m_etat, [this] { fermer(); }, m_views, m_popup));
    // The size must be settled before the move, which centres the popup under the light with a gap
    // of 4. For a light 60 wide and a popup 330 wide, the left edge lies at 30 - 165 = -135 from
    // the light's own.
    m_popup->adjustSize();
    const QPoint below = mapToGlobal(QPoint(width() / 2, height() + 4));
    m_popup->move(below.x() - m_popup->width() / 2, below.y());
    m_popup->show();
}

QSize VoyantDelais::sizeHint() const {
    const QFontMetricsF title(PanelStyle::font(9.5, QFont::Bold));
    // Left margin 6, dot 7, gap 4, title, right margin 6: a title 34 wide gives 57. paintEvent
    // uses the same offsets, with the dot at 6 and the title at 17, so change both together.
    double w = 6 + 7 + 4 + title.horizontalAdvance(vl::tr("Delays")) + 6;
    if (!text().isEmpty())
        w += 4 + QFontMetricsF(PanelStyle::font(9, QFont::DemiBold)).horizontalAdvance(text());
    return {int(std::ceil(w)), int(std::ceil(title.height() + 4))};
}

void VoyantDelais::paintEvent(QPaintEvent*) {
    // The colour is derived from m_etat at each paint; the capsule takes a faded form of it, the
    // dot and the texts the full one.
    const QColor colour = ArtViewRules::light(m_etat).colour;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(PanelStyle::faded(colour, 0.16));
    p.drawRoundedRect(QRectF(rect()), 4, 4);
    p.setBrush(colour);
    double x = 6;
    p.drawEllipse(QRectF(x, (height() - 7) / 2.0, 7, 7));
    x += 11;
    p.setPen(colour);
    const QFont titleFont = PanelStyle::font(9.5, QFont::Bold);
    p.setFont(titleFont);
    const QString title = vl::tr("Delays");
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (!text().isEmpty()) {
        x += QFontMetricsF(titleFont).horizontalAdvance(title) + 4;
        QFont count = PanelStyle::font(9, QFont::DemiBold);
        count.setStyleHint(QFont::Monospace);
        p.setFont(count);
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}

} // namespace vl

#include "moc_VoyantDelais.cpp"
