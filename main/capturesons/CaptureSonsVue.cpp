#include "CaptureSonsVue.h"

#include "CaptureSons.h"
#include "logic/BoutonTarnly.h"
#include "logic/ProgressRing.h"
#include "logic/Texts.h"
#include "logic/Theme.h"
#include "symbols/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vl {

namespace {

// The system's orange.
const QColor orange(255, 149, 0);
const QColor instructionFill = QColor::fromRgbF(0.12f, 0.36f, 0.95f);
const QColor progressFill(26, 20, 12);

QLabel* texte(const QString& text, double size, QFont::Weight weight, const QColor& colour) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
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

QHBoxLayout* rangee(QWidget* page) {
    auto* ligne = new QHBoxLayout(page);
    ligne->setContentsMargins(20, 20, 20, 20);
    ligne->setSpacing(16);
    ligne->setAlignment(Qt::AlignVCenter);
    return ligne;
}

} // namespace

CaptureSonsVue::CaptureSonsVue(CaptureSons& c, QWidget* parent) : QWidget(parent), m_c(c) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(largeur, hauteur);
    auto* pages = new QStackedLayout(this);

    m_instruction = new QWidget;
    {
        auto* ligne = rangee(m_instruction);
        ligne->addWidget(icone("cursorarrow.click.2", Qt::white, true), 0, Qt::AlignVCenter);
        auto* textes = new QVBoxLayout;
        textes->setSpacing(6);
        m_consigne = texte(QString(), 19, QFont::Bold, Qt::white);
        m_consigne->setWordWrap(true);
        m_consigne->setMaximumHeight(m_consigne->fontMetrics().lineSpacing() * 2);
        textes->addWidget(m_consigne);
        QColor pale = Qt::white;
        pale.setAlphaF(0.85f);
        m_etapeConsigne = texte(QString(), 12.5, QFont::Medium, pale);
        m_etapeConsigne->setWordWrap(true);
        m_etapeConsigne->setMaximumHeight(m_etapeConsigne->fontMetrics().lineSpacing() * 2);
        textes->addWidget(m_etapeConsigne);
        ligne->addLayout(textes, 1);
        auto* annuler = new BoutonTarnly(vl::tr("Cancel"), false);
        annuler->setObjectName(QStringLiteral("annuler"));
        connect(annuler, &QPushButton::clicked, this, [this] { m_c.arreter(); });
        ligne->addWidget(annuler, 0, Qt::AlignVCenter);
    }

    m_progres = new QWidget;
    {
        auto* ligne = rangee(m_progres);
        ligne->addWidget(icone("hand.raised.fill", orange, false), 0, Qt::AlignVCenter);
        auto* textes = new QVBoxLayout;
        textes->setSpacing(6);
        auto* titre = texte(vl::tr("Do not touch the mouse or the keyboard"), 19, QFont::Bold, Qt::white);
        // A long translation wraps rather than being cut.
        titre->setWordWrap(true);
        textes->addWidget(titre);
        auto* sousTitre = texte(vl::tr("VelmorTarnly is capturing the sounds of the instrument."), 12.5,
                                QFont::Normal, Color::tbrText());
        sousTitre->setWordWrap(true);
        textes->addWidget(sousTitre);
        auto* etape = new QHBoxLayout;
        etape->setSpacing(6);
        etape->addWidget(new ProgressRing, 0, Qt::AlignVCenter);
        m_etape = texte(QString(), 12, QFont::DemiBold, Color::tbrBlue());
        m_etape->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_etape->installEventFilter(this);
        etape->addWidget(m_etape, 1);
        textes->addLayout(etape);
        ligne->addLayout(textes, 1);
        auto* stop = new BoutonTarnly(vl::tr("Stop"), false);
        stop->setObjectName(QStringLiteral("stop"));
        connect(stop, &QPushButton::clicked, this, [this] { m_c.arreter(); });
        ligne->addWidget(stop, 0, Qt::AlignVCenter);
    }
    pages->addWidget(m_progres);
    pages->addWidget(m_instruction);

    connect(&m_c, &CaptureSons::etapeChanged, this, [this] { suivre(); });
    connect(&m_c, &CaptureSons::consigneChanged, this, [this] { suivre(); });
    connect(&m_c, &CaptureSons::enCoursChanged, this, [this] { suivre(); });
    connect(&m_c, &CaptureSons::nombreChanged, this, [this] { suivre(); });
    suivre();
}

bool CaptureSonsVue::consigneAffichee() const {
    return m_instruction->isVisibleTo(this);
}

void CaptureSonsVue::suivre() {
    const std::optional<QString> consigne = m_c.consigne();
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(consigne ? m_instruction : m_progres);
    m_consigne->setText(consigne.value_or(QString()));
    m_etapeConsigne->setText(m_c.etape());
    // The wrapped lines are measured again for the new texts, also on the page not shown.
    for (QWidget* page : {m_instruction, m_progres}) {
        page->layout()->invalidate();
        page->layout()->activate();
    }
    montrerEtape();
    update();
}

void CaptureSonsVue::montrerEtape() {
    const int largeurEtape = std::max(0, m_etape->width());
    m_etape->setText(m_etape->fontMetrics().elidedText(m_c.etape(), Qt::ElideRight, largeurEtape));
}

bool CaptureSonsVue::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_etape && event->type() == QEvent::Resize) montrerEtape();
    return QWidget::eventFilter(watched, event);
}

void CaptureSonsVue::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool instruction = m_c.consigne().has_value();
    const double trait = instruction ? 3 : 2;
    QPainterPath carte;
    carte.addRoundedRect(QRectF(rect()).adjusted(trait / 2, trait / 2, -trait / 2, -trait / 2), 16, 16);
    p.fillPath(carte, instruction ? instructionFill : progressFill);
    QColor bord = instruction ? QColor(Qt::white) : orange;
    bord.setAlphaF(instruction ? 0.9f : 0.7f);
    p.strokePath(carte, QPen(bord, trait));
}

} // namespace vl
