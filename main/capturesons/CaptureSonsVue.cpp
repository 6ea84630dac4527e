/*
 * Shows the state of a sound capture as a small card with two pages: an instruction for the user,
 * or a progress card when there is none. The view keeps no copy of the capture's state; each
 * change signal leads to suivre, which reads the instruction and step again and picks the page.
 * Both cancel controls call arreter on the capture. The instruction page's blue background is
 * painted by the view itself, behind its child widgets.
 */
#include "CaptureSonsVue.h"

#include "CaptureSons.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/BoutonTarnly.h"
#include "widgets/DoNotTouchCard.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vl {

namespace {

const QColor instructionFill = QColor::fromRgbF(0.12f, 0.36f, 0.95f);

QLabel* texte(const QString& text, double size, QFont::Weight weight, const QColor& colour) {
    return DoNotTouchCard::text(text, size, weight, colour);
}

QLabel* icone(const char* name, const QColor& colour, bool semibold) {
    auto* label = new QLabel(Symbols::glyph(QString::fromLatin1(name)));
    QFont font = Symbols::font(40);
    if (semibold) font.setWeight(QFont::DemiBold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QHBoxLayout* row(QWidget* page) {
    auto* ligne = new QHBoxLayout(page);
    ligne->setContentsMargins(20, 20, 20, 20);
    ligne->setSpacing(16);
    ligne->setAlignment(Qt::AlignVCenter);
    return ligne;
}

} // namespace

// Keeps a reference to the capture object, which must therefore outlive the view. The translucent
// background lets what lies behind show at the rounded corners.
CaptureSonsVue::CaptureSonsVue(CaptureSons& c, QWidget* parent) : QWidget(parent), m_c(c) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kWidth, kHeight);
    auto* pages = new QStackedLayout(this);

    m_instruction = new QWidget;
    {
        auto* ligne = row(m_instruction);
        ligne->addWidget(icone("cursorarrow.click.2", Qt::white, true), 0, Qt::AlignVCenter);
        auto* textes = new QVBoxLayout;
        textes->setSpacing(6);
        m_consigne = texte(QString(), 19, QFont::Bold, Qt::white);
        m_consigne->setWordWrap(true);
        // The card has a fixed size, so both texts are held to two lines; a longer one is cut off
        // and cannot push the layout apart.
        m_consigne->setMaximumHeight(m_consigne->fontMetrics().lineSpacing() * 2);
        textes->addWidget(m_consigne);
        QColor pale = Qt::white;
        pale.setAlphaF(0.85f);
        m_instructionStep = texte(QString(), 12.5, QFont::Medium, pale);
        m_instructionStep->setWordWrap(true);
        m_instructionStep->setMaximumHeight(m_instructionStep->fontMetrics().lineSpacing() * 2);
        textes->addWidget(m_instructionStep);
        ligne->addLayout(textes, 1);
        auto* annuler = new BoutonTarnly(vl::tr("Cancel"), false);
        annuler->setObjectName(QStringLiteral("annuler"));
        connect(annuler, &QPushButton::clicked, this, [this] { m_c.arreter(); });
        ligne->addWidget(annuler, 0, Qt::AlignVCenter);
    }

    m_progres = new DoNotTouchCard(vl::tr("VelmorTarnly is capturing the sounds of the instrument."),
                                   [this] { m_c.arreter(); });
    pages->addWidget(m_progres);
    pages->addWidget(m_instruction);

    // The four signals share one slot that reads the whole state, so the order in which they
    // arrive does not matter.
    connect(&m_c, &CaptureSons::etapeChanged, this, [this] { suivre(); });
    connect(&m_c, &CaptureSons::consigneChanged, this, [this] { suivre(); });
    connect(&m_c, &CaptureSons::enCoursChanged, this, [this] { suivre(); });
    connect(&m_c, &CaptureSons::nombreChanged, this, [this] { suivre(); });
    // Fills the view at once, for a capture that is already running when the view is created.
    suivre();
}

bool CaptureSonsVue::instructionShown() const {
    // Asks about visibility relative to this view, so the answer is right even while the view
    // itself is hidden.
    return m_instruction->isVisibleTo(this);
}

void CaptureSonsVue::suivre() {
    const std::optional<QString> consigne = m_c.consigne();
    // The presence of an instruction alone chooses the page; the step text is set on both.
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(consigne ? m_instruction : m_progres);
    m_consigne->setText(consigne.value_or(QString()));
    m_instructionStep->setText(m_c.etape());
    // The wrapped lines are measured again for the new texts, also on the page not shown.
    for (QWidget* page : {m_instruction, static_cast<QWidget*>(m_progres)}) {
        page->layout()->invalidate();
        page->layout()->activate();
    }
    m_progres->setStep(m_c.etape());
    // paintEvent depends on the instruction too, so the card's background must be drawn again.
    update();
}

void CaptureSonsVue::paintEvent(QPaintEvent*) {
    // The progress card paints itself; the instruction's blue card is drawn here.
    if (!m_c.consigne()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double trait = 3;
    QPainterPath carte;
    // The pen is centred on the path, so the rectangle is drawn in by half its width: 1.5 on each
    // side keeps the 3 wide border inside the widget.
    carte.addRoundedRect(QRectF(rect()).adjusted(trait / 2, trait / 2, -trait / 2, -trait / 2), 16, 16);
    p.fillPath(carte, instructionFill);
    QColor bord(Qt::white);
    bord.setAlphaF(0.9f);
    p.strokePath(carte, QPen(bord, trait));
}

} // namespace vl

#include "moc_CaptureSonsVue.cpp"
