/*
 * Builds the panel that reports on a freshly written project and asks what to do next, and the
 * overlay that tells the user to keep still during the run. Free functions turn the controller's
 * state into button lists and text lines; the widgets only lay these out, and `executer` maps a
 * click back to calls on `Finition`. The panel keeps no copy of that state: each connected signal
 * discards its content and builds it again. The overlay is built once, and afterwards only its
 * step line changes. Both hold a reference to the controller, which has to outlive them.
 */
#include "FinitionVue.h"

#include "FinishingWidgets.h"
#include "Finition.h"

#include "texts/Texts.h"
#include "widgets/ElidedLine.h"
#include "widgets/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vl {

namespace {

const QColor vert(52, 199, 89);
const QColor orange(255, 149, 0);

// A box with rounded corners filled with `fond`.
QFrame* boite(const QColor& fond, int rayon, QWidget* parent = nullptr) {
    auto* frame = new QFrame(parent);
    // The name limits the style to this frame. QLabel derives from QFrame, so a bare `QFrame`
    // selector would also give the labels inside the box a background and rounded corners.
    frame->setObjectName(QStringLiteral("boite"));
    // The colour is spelled out as rgba because `QColor::name()` leaves out the alpha by default,
    // and the tinted boxes depend on it.
    frame->setStyleSheet(QStringLiteral("QFrame#boite { background: %1; border-radius: %2px; }")
                             .arg(QStringLiteral("rgba(%1, %2, %3, %4)")
                                      .arg(fond.red())
                                      .arg(fond.green())
                                      .arg(fond.blue())
                                      .arg(fond.alphaF()),
                                  QString::number(rayon)));
    return frame;
}

QColor transparent(QColor c, double alpha) {
    c.setAlphaF(alpha);
    return c;
}

} // namespace

// The cases are tested in order of priority: a finished run hides the questions, and the reserve
// question comes before the stack question. With (false, true, true) the reserve buttons appear
// and "Group them" does not; the stacks are then mentioned in the text of `questionLines`. Titles
// stay English keys here and are translated in `addButtons`.
QList<PanelButton> panelButtons(bool termine, bool questionReserve, bool pilesPrevues) {
    using A = PanelAction;
    if (termine) return {{QStringLiteral("Close"), A::fermer, true, false}};
    if (questionReserve)
        return {{QStringLiteral("Later"), A::fermer, false, true},
                {QStringLiteral("I’ll delete it myself"), A::garderDossier, false, true},
                {QStringLiteral("Delete it"), A::deleteAndGroup, true, true}};
    if (pilesPrevues)
        return {{QStringLiteral("Later"), A::fermer, false, true},
                {QStringLiteral("No thanks"), A::marquerFait, false, true},
                {QStringLiteral("Group them"), A::grouper, true, true}};
    // Same label as after a run, but another action: with nothing to ask, closing goes through
    // `garderDossier` and does not merely hide the panel.
    return {{QStringLiteral("Close"), A::garderDossier, true, false}};
}

void executer(Finition& f, PanelAction action) {
    // There is no `default`, so a compiler with switch warnings enabled points out an action added
    // to the enum but not handled here.
    switch (action) {
    case PanelAction::fermer:
        f.fermer();
        break;
    case PanelAction::garderDossier:
        f.garderDossier();
        break;
    case PanelAction::marquerFait:
        f.marquerFait();
        f.fermer();
        break;
    case PanelAction::deleteAndGroup:
        // The argument says whether the run deletes the reserve.
        f.finaliser(true);
        break;
    case PanelAction::grouper:
        // No reserve question was shown: the reserve is not the user's to lose here.
        f.finaliser(false);
        break;
    }
}

// Returns one to three lines, and the advice is the last one in every case; `addQuestion` styles
// the lines by position and relies on that. A reserve question with 3 stacks gives three lines,
// stacks alone give two, and neither gives one.
QStringList questionLines(const Finition& f) {
    QStringList out;
    const qsizetype piles = f.blocs().size();
    if (f.questionReserve()) {
        // The count is passed twice: first on its own, then as the value for %lld, after the
        // folder name for %@. This branch counts on `questionReserve()` being true only while the
        // record and its reserve are set, since both are dereferenced without a test.
        out.append(vl::trCount(
            "A “%@” folder with %lld empty tracks was added at the bottom of the project. Do you want "
            "Tarnly to delete it?",
            qint64(f.fiche()->vides.size()), *f.fiche()->reserve, qint64(f.fiche()->vides.size())));
        if (piles > 0)
            out.append(
                vl::trCount("Tarnly will also group the tracks into one stack per library (%lld stacks).",
                            qint64(piles), qint64(piles)));
    } else if (piles > 0) {
        // Without a reserve question the grouping becomes the question itself, so it takes the
        // first place and the bold style that goes with it.
        out.append(
            vl::trCount("Do you want Tarnly to group the tracks into one stack per library (%lld stacks)?",
                        qint64(piles), qint64(piles)));
    }
    out.append(
        vl::tr("Tarnly first waits until Logic has loaded the instruments. Do not touch the mouse or the "
               "keyboard while it works."));
    return out;
}

QString familyLine(const QString& famille, int total) {
    return famille + QStringLiteral("  ·  ") + QString::number(total);
}

// The indent under the family name is made of spaces in the text, not of a layout margin.
QString bankLine(const QString& banque, int nombre) {
    return QStringLiteral("    ") + banque + QStringLiteral(" — ") + QString::number(nombre);
}

FinitionVue::FinitionVue(Finition& f, QWidget* parent) : QWidget(parent), m_finition(f) {
    // A plain child QWidget does not paint its palette's Window colour unless this is on.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Color::tbrBg());
    setPalette(palette);
    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    // The braced list deduces a single type, so a signal added here must have the same signature
    // as the others.
    for (auto signal : {&Finition::ficheChanged, &Finition::projetChanged, &Finition::etapeChanged,
                        &Finition::occupeChanged, &Finition::termineChanged, &Finition::reussiChanged,
                        &Finition::detailsChanged})
        connect(&f, signal, this, &FinitionVue::actualiser);
    // The signals only report changes, so the state present at construction has to be drawn once
    // by hand.
    actualiser();
}

void FinitionVue::actualiser() {
    // The old content may hold the button whose click led here: it goes once the click is over.
    if (m_contenu) {
        // `deleteLater` acts only when control is back in the event loop. Until then the old
        // content has to leave the layout and be hidden, or it would share the panel with the new
        // one.
        layout()->removeWidget(m_contenu);
        m_contenu->hide();
        m_contenu->deleteLater();
    }
    m_contenu = new QWidget(this);
    auto* layout = new QVBoxLayout(m_contenu);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    // Header, list and question dereference the record, so this test guards all three. Result,
    // status and buttons do without it.
    if (m_finition.fiche()) {
        addHeader(*layout);
        addList(*layout);
        if (!m_finition.termine()) addQuestion(*layout);
    }
    if (m_finition.termine()) addResult(*layout);
    // After a run the step text is shown inside the result box, so the status line would repeat
    // it.
    if (!m_finition.termine() && !m_finition.etape().isEmpty()) addStatus(*layout);
    // Takes the height that is left over, which keeps the buttons at the bottom.
    layout->addStretch(0);
    addButtons(*layout);
    // The local `layout` hides the method of that name, hence `this->`. The cast holds because the
    // constructor installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(this->layout())->addWidget(m_contenu);
}

void FinitionVue::addHeader(QVBoxLayout& layout) {
    const Finition::Fiche& fiche = *m_finition.fiche();
    auto* ligne = new QHBoxLayout;
    ligne->setSpacing(10);
    ligne->addWidget(new SymbolView(SymbolView::Symbol::checkmarkCircleFill, vert, 24), 0, Qt::AlignTop);
    auto* textes = new QVBoxLayout;
    textes->setSpacing(2);
    textes->addWidget(texte(vl::trCount("%lld tracks created and ready", qint64(fiche.pistes.size()),
                                        qint64(fiche.pistes.size())),
                            17, QFont::DemiBold, Qt::white));
    textes->addWidget(texte(vl::tr("Project written by VelmorTemplate in %@ s", vl::decimal(fiche.duree, 2)),
                            12, QFont::Normal, Color::tbrText()));
    ligne->addLayout(textes, 1);
    layout.addLayout(ligne);
}

// Lists each family with its banks in a scrolling box. The widgets are created without a parent;
// the layouts and the scroll area adopt them.
void FinitionVue::addList(QVBoxLayout& layout) {
    QFrame* fond = boite(Color::tbrPanel(), 8);
    auto* interieur = new QVBoxLayout(fond);
    interieur->setContentsMargins(0, 0, 0, 0);
    auto* defilement = new QScrollArea;
    defilement->setFrameShape(QFrame::NoFrame);
    // Lets the list follow the width of the viewport; horizontal scrolling is off, so a wider list
    // would be cut.
    defilement->setWidgetResizable(true);
    defilement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    defilement->viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
    defilement->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 4px 2px 4px 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(Color::tbrMuted().name()));
    auto* liste = new QWidget;
    auto* groupes = new QVBoxLayout(liste);
    groupes->setContentsMargins(10, 10, 10, 10);
    groupes->setSpacing(8);
    for (const Finition::Famille& famille : m_finition.familles()) {
        auto* groupe = new QVBoxLayout;
        groupe->setSpacing(2);
        groupe->addWidget(
            texte(familyLine(famille.famille, famille.total()), 13, QFont::DemiBold, Qt::white));
        for (const auto& [banque, nombre] : famille.banques)
            groupe->addWidget(texte(bankLine(banque, nombre), 12, QFont::Normal, Color::tbrText()));
        groupes->addLayout(groupe);
    }
    // Keeps a short list at the top when the box is taller than its rows.
    groupes->addStretch(1);
    defilement->setWidget(liste);
    interieur->addWidget(defilement);
    // At most 250 points, less when the rest of the panel needs the room: the list scrolls.
    const int listHeight = std::min(250, liste->sizeHint().height());
    // A list 400 high gives a box between 72 and 250. One that is 50 high gives 50 for both
    // limits, so the box fits it exactly and cannot shrink.
    fond->setMaximumHeight(listHeight);
    fond->setMinimumHeight(std::min(listHeight, 72));
    fond->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    layout.addWidget(fond);
}

void FinitionVue::addQuestion(QVBoxLayout& layout) {
    QFrame* cadre = boite(transparent(Color::tbrBlue(), 0.1), 8);
    auto* lignes = new QVBoxLayout(cadre);
    lignes->setContentsMargins(12, 12, 12, 12);
    lignes->setSpacing(6);
    const QStringList textes = questionLines(m_finition);
    for (qsizetype i = 0; i < textes.size(); ++i) {
        const bool derniere = i == textes.size() - 1;
        // A single line is both first and last, and must look like advice, not like a question.
        // With three lines the styles are bold white, normal and muted; with two, the middle one
        // is missing.
        const bool isFirst = i == 0 && !derniere;
        if (derniere)
            lignes->addWidget(texte(textes[i], 11, QFont::Normal, Color::tbrMuted(), true));
        else if (isFirst)
            lignes->addWidget(texte(textes[i], 13, QFont::DemiBold, Qt::white, true));
        else
            lignes->addWidget(texte(textes[i], 12, QFont::Normal, Color::tbrText(), true));
    }
    layout.addWidget(cadre);
}

// Green or orange sets both the symbol and the tint of the box. The step text serves as the
// explanation in both outcomes; the list of problems and the pointer to the log are added only on
// failure.
void FinitionVue::addResult(QVBoxLayout& layout) {
    const bool reussi = m_finition.reussi();
    const QColor teinte = reussi ? vert : orange;
    QFrame* cadre = boite(transparent(teinte, 0.1), 8);
    auto* lignes = new QVBoxLayout(cadre);
    lignes->setContentsMargins(12, 12, 12, 12);
    lignes->setSpacing(8);
    auto* titre = new QHBoxLayout;
    titre->setSpacing(10);
    titre->addWidget(new SymbolView(reussi ? SymbolView::Symbol::checkmarkCircleFill
                                           : SymbolView::Symbol::exclamationmarkTriangleFill,
                                    teinte, 26));
    titre->addWidget(
        texte(reussi ? vl::tr("Success!") : vl::tr("Something did not work"), 18, QFont::Bold, Qt::white), 1);
    lignes->addLayout(titre);
    lignes->addWidget(texte(m_finition.etape(), 12, QFont::Normal, Color::tbrText(), true));
    if (!reussi) {
        auto* bloc = new QVBoxLayout;
        bloc->setSpacing(2);
        for (const QString& problem : m_finition.problems())
            bloc->addWidget(texte(QStringLiteral("• ") + problem, 11, QFont::Normal, orange, true));
        bloc->addWidget(texte(vl::tr("Nothing else was changed. Full log: finition.txt (Tarnly’s folder)."),
                              11, QFont::Normal, Color::tbrMuted(), true));
        lignes->addLayout(bloc);
    }
    layout.addWidget(cadre);
}

void FinitionVue::addStatus(QVBoxLayout& layout) {
    auto* ligne = new QHBoxLayout;
    ligne->setSpacing(6);
    // The step text can remain while nothing runs; the spinner turns only during a run.
    if (m_finition.occupe()) ligne->addWidget(new Spinner);
    ligne->addWidget(texte(m_finition.etape(), 12, QFont::DemiBold, Color::tbrBlue(), true), 1);
    layout.addLayout(ligne);
}

void FinitionVue::addButtons(QVBoxLayout& layout) {
    auto* ligne = new QHBoxLayout;
    ligne->setSpacing(8);
    ligne->addStretch(1);
    const QList<PanelButton> boutons =
        panelButtons(m_finition.termine(), m_finition.questionReserve(), !m_finition.blocs().isEmpty());
    for (const PanelButton& b : boutons) {
        auto* bouton = new BoutonTarnly(vl::tr(b.titre), b.principal);
        // Nothing re-enables the button later: `occupeChanged` rebuilds the whole content, and the
        // new button gets the new state.
        bouton->setEnabled(!(b.desactivable && m_finition.occupe()));
        // Copied because `b` refers to an element of a local list that is gone by the time of the
        // click.
        const PanelAction action = b.action;
        // The call may emit signals that rebuild the panel, this button included, while its click
        // is still being handled; `actualiser` therefore defers the deletion.
        connect(bouton, &QPushButton::clicked, this, [this, action] { executer(m_finition, action); });
        ligne->addWidget(bouton);
    }
    layout.addLayout(ligne);
}

AvertissementVue::AvertissementVue(Finition& f, QWidget* parent) : QWidget(parent), m_finition(f) {
    // Leaves the corners outside the rounded background see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(560, 150);
    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(20, 20, 20, 20);
    ligne->setSpacing(16);
    ligne->addWidget(new SymbolView(SymbolView::Symbol::handRaisedFill, orange, 40), 0, Qt::AlignVCenter);
    auto* lignes = new QVBoxLayout;
    lignes->setSpacing(6);
    // This stretch and its twin after the status line centre the text vertically in the fixed
    // height.
    lignes->addStretch(1);
    lignes->addWidget(texte(vl::tr("Do not touch the mouse or the keyboard"), 19, QFont::Bold, Qt::white));
    lignes->addWidget(texte(vl::tr("VelmorTarnly is finishing the project in Logic."), 12.5, QFont::Normal,
                            Color::tbrText()));
    auto* statut = new QHBoxLayout;
    statut->setSpacing(6);
    statut->addWidget(new Spinner);
    QFont stepFont;
    stepFont.setPixelSize(12);
    stepFont.setWeight(QFont::DemiBold);
    // The window has a fixed size while the step text can have any length, so this line must not
    // ask for more width as it changes.
    auto* etape = new ElidedLine(f.etape(), stepFont);
    etape->setColour(Color::tbrBlue());
    etape->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    statut->addWidget(etape, 1);
    lignes->addLayout(statut);
    lignes->addStretch(1);
    ligne->addLayout(lignes, 1);
    // With `etape` as the context object the connection ends together with the label, so the
    // lambda cannot reach a deleted one.
    connect(&f, &Finition::etapeChanged, etape, [etape, &f] { etape->setText(f.etape()); });
}

void AvertissementVue::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath fond;
    // The pen is 2 wide and centred on the path, so it reaches 1 outwards. The inset of 1 keeps
    // the whole border inside the widget.
    fond.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
    // Filled before the border is drawn, otherwise the fill would cover the inner half of the
    // stroke.
    p.fillPath(fond, QColor(26, 20, 12));
    p.setPen(QPen(transparent(orange, 0.7), 2));
    p.drawPath(fond);
}

} // namespace vl

#include "moc_FinitionVue.cpp"
