/*
 * Shows the set-up checks as a dialog that redraws itself from the assistant's rows. The
 * constructor builds the fixed frame (title, empty header, scrolling list, button bar); remplir
 * then fills the header, the rows and the last button's label, and runs again on every
 * verifsChanged. The window keeps no check results of its own: it reads counts and rows through a
 * reference to the assistant, which must outlive it. Row heights depend on the viewport's width,
 * so they are fitted after each fill and each viewport resize.
 */
#include "AssistantVue.h"

#include "Assistant.h"
#include "SetupStyle.h"
#include "texts/Texts.h"
#include "texts/VLApp.h"
#include "widgets/LayoutRows.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace vl {

using setup::Carte;
using setup::police;
using setup::StatusIcon;
using setup::texte;

namespace {

QString titre() {
    return L(QStringLiteral("Check my setup"), QStringLiteral("Vérifier ma configuration"),
             QStringLiteral("Comprobar mi configuración"));
}

} // namespace

AssistantVue::AssistantVue(Assistant& assistant, QWidget* parent) : QDialog(parent), m_a(assistant) {
    setWindowTitle(titre());
    setFixedSize(560, 620);
    setModal(false);
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(22, 16, 22, 16);
    colonne->setSpacing(14);
    colonne->addWidget(texte(titre(), police(22, QFont::Bold), this));

    m_entete = new QWidget(this);
    m_headerLayout = new QVBoxLayout(m_entete);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    colonne->addWidget(m_entete);

    auto* defilement = m_defilement = new QScrollArea(this);
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    // Kept on at all times so that the width left for the rows does not change with their number,
    // which would wrap the texts anew.
    defilement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* contenu = new QWidget(defilement);
    m_lignes = new QVBoxLayout(contenu);
    m_lignes->setContentsMargins(0, 0, 0, 0);
    m_lignes->setSpacing(8);
    defilement->setWidget(contenu);
    // m_defilement has to be set before this, as eventFilter reads it for each event it receives.
    defilement->viewport()->installEventFilter(this);
    colonne->addWidget(defilement, 1);

    auto* barre = new QHBoxLayout();
    auto* aide =
        new QPushButton(L(QStringLiteral("Help"), QStringLiteral("Aide"), QStringLiteral("Ayuda")), this);
    // Push buttons in a dialog are auto-default, so Return would press whichever has the focus.
    // With this off here and on the row buttons, Return stays with the last button.
    aide->setAutoDefault(false);
    connect(aide, &QPushButton::clicked, this, [this] {
        if (m_a.actions().aide) m_a.actions().aide();
    });
    auto* support = new QPushButton(L(QStringLiteral("Write to support"), QStringLiteral("Écrire au support"),
                                      QStringLiteral("Escribir al soporte")),
                                    this);
    support->setAutoDefault(false);
    connect(support, &QPushButton::clicked, this, [this] {
        if (m_a.actions().support) m_a.actions().support();
    });
    m_final = new QPushButton(this);
    m_final->setDefault(true);
    // Goes through the assistant rather than hide(), so the refresh stops at once instead of at
    // the next tick.
    connect(m_final, &QPushButton::clicked, this, [this] { m_a.fermer(); });
    barre->addWidget(aide);
    barre->addWidget(support);
    barre->addStretch(1);
    barre->addWidget(m_final);
    colonne->addLayout(barre);

    connect(&m_a, &Assistant::verifsChanged, this, &AssistantVue::remplir);
    // The assistant refreshes its rows before making this window, so that signal is missed and the
    // first fill is done by hand. It uses the header layout, the list and m_final, which must all
    // exist by now.
    remplir();
}

QString AssistantVue::finalButtonText() const {
    return m_final->text();
}

// Walks the layout rather than the child list, so the buttons come in row order. The stretch that
// ends the list has no widget and is passed over.
QList<QPushButton*> AssistantVue::rowButtons() const {
    QList<QPushButton*> boutons;
    for (int i = 0; i < m_lignes->count(); ++i)
        if (QWidget* w = m_lignes->itemAt(i)->widget()) boutons += w->findChildren<QPushButton*>();
    return boutons;
}

void AssistantVue::closeEvent(QCloseEvent* event) {
    // The close box only hides the window; the next tick of the refresh stops it.
    hide();
    event->ignore();
}

bool AssistantVue::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_defilement->viewport() && event->type() == QEvent::Resize) fitRows();
    return QDialog::eventFilter(watched, event);
}

// The rows' wrapped texts take the lines the viewport's width needs; the list scrolls rather than
// squeezing them into their one-line heights.
void AssistantVue::fitRows() {
    const int width = m_defilement->viewport()->width();
    // If the rows need 900 px at this width and the viewport is 400 px high, the content gets a
    // minimum height of 900 and the other 500 are reached by scrolling.
    if (width > 0 && m_lignes->hasHeightForWidth())
        m_defilement->widget()->setMinimumHeight(m_lignes->totalHeightForWidth(width));
}

// Header and rows are emptied and built again on each call, so nothing should keep a pointer to
// one of their widgets across a refresh.
void AssistantVue::remplir() {
    const QString nom = VLApp::nom();
    const int bloquants = m_a.bloquants();
    const int conseils = m_a.conseils();

    clearLayout(m_headerLayout);
    // Only blocking rows choose the header: with 0 blocking and 2 optional points the green card
    // appears, and its second line gives the count 2.
    if (bloquants > 0) {
        auto* label =
            texte(vl::trCount("%ld point(s) to fix before %@ can work. Click each button: this list "
                              "updates by itself.",
                              bloquants, qint64(bloquants), nom),
                  police(13), m_entete);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, setup::secondaire(*label));
        label->setPalette(palette);
        m_headerLayout->addWidget(label);
        label->show();
    } else {
        auto* boite = new Carte(QColor(52, 199, 89, 31), 10, m_entete);
        auto* rang = new QHBoxLayout(boite);
        rang->setContentsMargins(12, 12, 12, 12);
        rang->setSpacing(12);
        rang->addWidget(new StatusIcon(EtatVerif::ok, 30, boite), 0, Qt::AlignVCenter);
        auto* textes = new QVBoxLayout();
        textes->setSpacing(2);
        textes->addWidget(
            texte(nom + L(QStringLiteral(" is set up correctly"), QStringLiteral(" est bien configurée"),
                          QStringLiteral(" está bien configurada")),
                  police(16, QFont::DemiBold), boite));
        const QString suite = conseils > 0
                                  ? vl::trCount("Ready to use. %ld optional point(s) can still help.",
                                                conseils, qint64(conseils))
                                  : L(QStringLiteral("Everything is ready."),
                                      QStringLiteral("Tout est prêt."), QStringLiteral("Todo está listo."));
        auto* nextRow = texte(suite, police(12), boite);
        QPalette palette = nextRow->palette();
        palette.setColor(QPalette::WindowText, setup::secondaire(*nextRow));
        nextRow->setPalette(palette);
        textes->addWidget(nextRow);
        rang->addLayout(textes, 1);
        m_headerLayout->addWidget(boite);
        boite->show();
    }

    clearLayout(m_lignes);
    for (const Verif& v : m_a.verifs()) {
        QWidget* rang = ligne(v);
        m_lignes->addWidget(rang);
        // Shown now, not at the next turn of the event loop, so the window is whole at once.
        rang->show();
    }
    m_lignes->addStretch(1);
    // New rows can change the height needed without resizing the viewport, and the event filter
    // would not notice that.
    fitRows();

    m_final->setText(
        bloquants > 0 ? L(QStringLiteral("Later"), QStringLiteral("Plus tard"), QStringLiteral("Más tarde"))
                      : L(QStringLiteral("Start"), QStringLiteral("Commencer"), QStringLiteral("Empezar")));
}

QWidget* AssistantVue::ligne(const Verif& v) {
    // Made without a parent; remplir adds it to the list's layout, which gives it one, and only
    // then shows it. Shown earlier, it would open as a window of its own.
    auto* carte = new Carte(QColor(128, 128, 128, 26), 9);
    carte->setObjectName(v.id);
    auto* rang = new QHBoxLayout(carte);
    rang->setContentsMargins(10, 10, 10, 10);
    rang->setSpacing(10);
    rang->addWidget(new StatusIcon(v.etat, 18, carte), 0, Qt::AlignTop);
    auto* textes = new QVBoxLayout();
    textes->setSpacing(3);
    textes->addWidget(texte(v.titre, police(13, QFont::DemiBold), carte));
    auto* detail = texte(v.detail, police(12), carte);
    QPalette palette = detail->palette();
    palette.setColor(QPalette::WindowText, setup::secondaire(*detail));
    detail->setPalette(palette);
    textes->addWidget(detail);
    // A label without an action, or an action without a label, gives a row with no button.
    if (v.bouton && v.action) {
        auto* bouton = new QPushButton(*v.bouton, carte);
        bouton->setAutoDefault(false);
        QFont petit = bouton->font();
        petit.setPointSizeF(petit.pointSizeF() * 0.85);
        bouton->setFont(petit);
        // Copied because v refers to an element of the assistant's list, which the next refresh
        // replaces, while the click comes later.
        const auto action = v.action;
        connect(bouton, &QPushButton::clicked, carte, [action] { action(); });
        textes->addSpacing(2);
        textes->addWidget(bouton, 0, Qt::AlignLeft);
    }
    rang->addLayout(textes, 1);
    return carte;
}

} // namespace vl

#include "moc_AssistantVue.cpp"
