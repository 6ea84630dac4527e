#include "RenommageLogicVue.h"

#include "RenommageLogic.h"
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
#include <QVBoxLayout>

namespace vl {

namespace {

// The system's orange.
const QColor orange(255, 149, 0);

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

} // namespace

RenommageLogicVue::RenommageLogicVue(RenommageLogic& r, QWidget* parent) : QWidget(parent), m_r(r) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(largeur, hauteur);

    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(20, 20, 20, 20);
    ligne->setSpacing(16);
    ligne->setAlignment(Qt::AlignVCenter);

    auto* main = new QLabel(Symbols::glyph(QStringLiteral("hand.raised.fill")));
    main->setFont(Symbols::font(40));
    QPalette palette = main->palette();
    palette.setColor(QPalette::WindowText, orange);
    main->setPalette(palette);
    ligne->addWidget(main, 0, Qt::AlignVCenter);

    auto* textes = new QVBoxLayout;
    textes->setSpacing(6);
    auto* titre = texte(vl::tr("Do not touch the mouse or the keyboard"), 19, QFont::Bold, Qt::white);
    // A long translation wraps rather than being cut.
    titre->setWordWrap(true);
    textes->addWidget(titre);
    auto* sousTitre =
        texte(vl::tr("VelmorTarnly is renaming the tracks in Logic."), 12.5, QFont::Normal, Color::tbrText());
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
    connect(stop, &QPushButton::clicked, this, [this] { m_r.arreter(); });
    ligne->addWidget(stop, 0, Qt::AlignVCenter);

    connect(&m_r, &RenommageLogic::etapeChanged, this, [this] { montrerEtape(); });
    montrerEtape();
}

QString RenommageLogicVue::etapeAffichee() const {
    return m_etape->text();
}

void RenommageLogicVue::montrerEtape() {
    const int largeurEtape = std::max(0, m_etape->width());
    m_etape->setText(m_etape->fontMetrics().elidedText(m_r.etape(), Qt::ElideRight, largeurEtape));
}

bool RenommageLogicVue::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_etape && event->type() == QEvent::Resize) montrerEtape();
    return QWidget::eventFilter(watched, event);
}

void RenommageLogicVue::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath carte;
    carte.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
    p.fillPath(carte, QColor(26, 20, 12));
    QColor bord = orange;
    bord.setAlphaF(0.7);
    p.strokePath(carte, QPen(bord, 2));
}

} // namespace vl
