/*
 * Builds a window over a batch model held by reference, and keeps no copy of the model's state.
 * The constructor lays out the widgets once and wires both directions: clicks and ticks become
 * calls on the model, and the model's signals come back to two refresh methods. rebuildRows
 * recreates the list with one row per track, while updateState rewrites switches, texts, progress
 * and button states from the model's current values. The two share the list of tick boxes, which a
 * rebuild replaces and updateState then enables or disables.
 */
#include "MesureLotVue.h"

#include "MesureLot.h"

#include "projectwindows/ViewParts.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/BoutonTarnly.h"
#include "widgets/DarkBackground.h"
#include "widgets/Theme.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace vl {

using namespace ViewParts;

namespace {

// The text colour is changed in a palette read back from the box, so it has to come after the dark
// palette, which would otherwise replace it. The box has no parent until a layout takes it in.
QCheckBox* interrupteur(const QString& text) {
    auto* box = new QCheckBox(text);
    box->setPalette(darkPalette(box->palette()));
    QFont f = box->font();
    f.setPixelSize(12);
    box->setFont(f);
    QPalette p = box->palette();
    p.setColor(QPalette::WindowText, Color::tbrText());
    box->setPalette(p);
    return box;
}

// A radius of 4 is half the fixed side of 8 pixels, which turns the square label into a disc; the
// two numbers must change together. QColor::name() writes #RRGGBB, so any alpha is dropped.
QLabel* point(const QColor& couleur) {
    auto* dot = new QLabel;
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(couleur.name()));
    return dot;
}

// The painted buttons have no disabled look of their own: the window fades the ones it disables.
void fadeUnlessEnabled(QWidget* bouton, bool enabled) {
    bouton->setEnabled(enabled);
    // The effect is created on the first call and reused afterwards. setGraphicsEffect gives it to
    // the button, and an effect of another class would be deleted and replaced here.
    auto* effet = qobject_cast<QGraphicsOpacityEffect*>(bouton->graphicsEffect());
    if (!effet) {
        effet = new QGraphicsOpacityEffect(bouton);
        effet->setOpacity(0.4);
        bouton->setGraphicsEffect(effet);
    }
    // Inverted on purpose: the effect is on, at opacity 0.4, just while the button is disabled.
    effet->setEnabled(!enabled);
}

} // namespace

MesureLotVue::MesureLotVue(MesureLot& lot, QWidget* parent) : QWidget(parent), m_lot(lot) {
    darkenBackground(this);
    setMinimumSize(640, 540);
    auto* pile = new QVBoxLayout(this);
    pile->setSpacing(12);
    pile->setContentsMargins(18, 18, 18, 18);

    QLabel* titre = nullptr;
    pile->addLayout(titleLine(titre));
    titre->setText(QStringLiteral("  ·  ") + vl::tr("Measure the tracks · Create patches"));
    pile->addWidget(
        texte(vl::tr("Select in Logic the tracks you want to measure (⇧-click or ⌘-click their headers), "
                     "then click Read the tracks again. VelmorTarnly selects each one, saves a temporary "
                     "patch, measures it, then deletes the patch. Leave Logic stopped and don't touch it "
                     "meanwhile."),
              13, QFont::Normal, Color::tbrMuted(), true));

    m_selection = interrupteur(vl::tr("Only the tracks selected in Logic"));
    // The model is the context object, so the connection ends with the model as well as with the
    // box.
    connect(m_selection, &QCheckBox::toggled, &m_lot, [this](bool on) { m_lot.setSeulementSelection(on); });
    pile->addWidget(m_selection);

    auto* outils = new QHBoxLayout;
    m_relire = new BoutonTarnly(vl::tr("Read the tracks again"));
    m_relire->setIcon(Symbols::icon(QStringLiteral("arrow.clockwise"), 12, Color::tbrText()));
    m_relire->setIconSize(QSize(12, 12));
    m_jaunes = new BoutonTarnly(vl::tr("Tick all yellow"));
    m_decocher = new BoutonTarnly(vl::tr("Untick all"));
    connect(m_relire, &QPushButton::clicked, &m_lot, [this] { m_lot.lancer(m_lot.analyser()); });
    connect(m_jaunes, &QPushButton::clicked, &m_lot, [this] { m_lot.cocherJaunes(); });
    connect(m_decocher, &QPushButton::clicked, &m_lot, [this] { m_lot.untickAll(); });
    outils->addWidget(m_relire);
    outils->addStretch();
    outils->addWidget(m_jaunes);
    outils->addWidget(m_decocher);
    pile->addLayout(outils);

    QFrame* cadre = encadre();
    auto* frameLayout = new QVBoxLayout(cadre);
    frameLayout->setContentsMargins(4, 6, 4, 6);
    m_emptyHint = texte(vl::tr("No tracks read yet: click Read the tracks again."), 12, QFont::Normal,
                        Color::tbrMuted(), true);
    m_emptyHint->setContentsMargins(8, 6, 8, 0);
    frameLayout->addWidget(m_emptyHint);
    auto* defile = new QScrollArea;
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    defile->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_lignes = new QWidget;
    // The name lets the style rule match this widget alone; a plain QWidget rule would pass down
    // to the rows and their children too.
    m_lignes->setObjectName(QStringLiteral("lignes"));
    m_lignes->setStyleSheet(QStringLiteral("QWidget#lignes { background: transparent; }"));
    m_rowStack = new QVBoxLayout(m_lignes);
    m_rowStack->setContentsMargins(8, 2, 8, 2);
    m_rowStack->setSpacing(6);
    // This stretch stays the last item of the list. It pushes the rows to the top, and rebuildRows
    // counts on it being there.
    m_rowStack->addStretch();
    defile->setWidget(m_lignes);
    // A filled viewport would paint over the frame's background behind the transparent rows.
    defile->viewport()->setAutoFillBackground(false);
    frameLayout->addWidget(defile);
    cadre->setMinimumHeight(300);
    // The list is the one item with a stretch factor, so extra window height goes to it.
    pile->addWidget(cadre, 1);

    m_progres = new QProgressBar;
    m_progres->setRange(0, 1000);
    m_progres->setTextVisible(false);
    m_progres->setFixedHeight(6);
    m_progres->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                       " QProgressBar::chunk { background: %2; border-radius: 3px; }")
            .arg(Color::tbrButton().name(), Color::tbrBlue().name()));
    pile->addWidget(m_progres);
    m_phase = texte({}, 12, QFont::DemiBold, Color::tbrText());
    pile->addWidget(m_phase);
    m_outil = texte({}, 10, QFont::Normal, secondaire());
    // The system's fixed font brings its own size, so the 10 pixels must be set again after it.
    m_outil->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    {
        QFont f = m_outil->font();
        f.setPixelSize(10);
        m_outil->setFont(f);
    }
    pile->addWidget(m_outil);

    auto* bottom = new QHBoxLayout;
    m_resume = texte({}, 12, QFont::Normal, Color::tbrMuted());
    bottom->addWidget(m_resume, 1);
    // One container holds what is offered between jobs, so that updateState can swap it for Stop
    // in a single step.
    m_idleButtons = new QWidget;
    auto* repos = new QHBoxLayout(m_idleButtons);
    repos->setContentsMargins(0, 0, 0, 0);
    m_thenMeasure = interrupteur(vl::tr("then measure"));
    connect(m_thenMeasure, &QCheckBox::toggled, &m_lot, [this](bool on) { m_lot.setMesurerApres(on); });
    m_creer = new BoutonTarnly({});
    m_mesurer = new BoutonTarnly({}, true);
    connect(m_creer, &QPushButton::clicked, &m_lot, [this] { m_lot.lancer(m_lot.creerPatches()); });
    connect(m_mesurer, &QPushButton::clicked, &m_lot, [this] { m_lot.lancer(m_lot.mesurer()); });
    repos->addWidget(m_thenMeasure);
    repos->addWidget(m_creer);
    repos->addWidget(m_mesurer);
    bottom->addWidget(m_idleButtons);
    m_stop = new BoutonTarnly(vl::tr("Stop"));
    connect(m_stop, &QPushButton::clicked, &m_lot, [this] { m_lot.arreter(); });
    bottom->addWidget(m_stop);
    pile->addLayout(bottom);

    // Return measures; it does nothing while a job runs, since the button is hidden then.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* raccourci = new QShortcut(QKeySequence(key), this);
        // With the window as context, the key works whichever child has the focus.
        raccourci->setContext(Qt::WindowShortcut);
        connect(raccourci, &QShortcut::activated, this, [this] {
            // isVisibleTo(this) looks at the hidden flags below this widget, whether or not the
            // window itself is on screen. The enabled test covers the case where no track is
            // ticked.
            if (m_mesurer->isVisibleTo(this) && m_idleButtons->isVisibleTo(this) && m_mesurer->isEnabled())
                m_mesurer->click();
        });
    }

    // Rows come first, so that updateState works on the new tick boxes and not on those about to
    // be deleted.
    connect(&m_lot, &MesureLot::pistesChanged, this, [this] {
        rebuildRows();
        updateState();
    });
    // The braces need a single element type, so a signal can join this loop only if it has the
    // same signature as the others.
    for (auto signal : {&MesureLot::occupeChanged, &MesureLot::phaseChanged, &MesureLot::progresChanged,
                        &MesureLot::ligneOutilChanged, &MesureLot::mesurerApresChanged,
                        &MesureLot::seulementSelectionChanged})
        connect(&m_lot, signal, this, [this] { updateState(); });
    // Runs after the updateState connected above, as slots are called in connection order. The
    // fresh rows read the busy flag themselves, so they need no second update.
    connect(&m_lot, &MesureLot::occupeChanged, this, [this] { rebuildRows(); });
    // First fill: the model may already hold tracks and settings for which no signal will come.
    rebuildRows();
    updateState();
}

QPushButton* MesureLotVue::measureButton() const {
    return m_mesurer;
}

void MesureLotVue::rebuildRows() {
    // The old rows go later, so that a tick box may finish its own click.
    while (m_rowStack->count() > 1) {
        // takeAt hands over the layout item but not its widget, so the two are freed separately.
        // The widget is hidden at once because deleteLater waits for the event loop.
        QLayoutItem* item = m_rowStack->takeAt(0);
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // These pointers lead to boxes already due for deletion; updateState must not find them here
    // afterwards.
    m_coches.clear();
    int place = 0;
    for (const MesureLot::Piste& p : m_lot.pistes()) {
        auto* ligne = new QWidget;
        auto* h = new QHBoxLayout(ligne);
        h->setContentsMargins(0, 2, 0, 2);
        h->setSpacing(8);
        auto* coche = new QCheckBox;
        // Dark before the list's style sheet fixes its palette.
        coche->setPalette(darkPalette(coche->palette()));
        // Set before the connection below, so that filling the row does not report a tick to the
        // model.
        coche->setChecked(p.coche);
        coche->setEnabled(!m_lot.occupe());
        // Copied, because the handler runs long after the loop's reference to the track has ended.
        const int id = p.id;
        connect(
            coche, &QCheckBox::toggled, &m_lot, [lot = &m_lot, id](bool on) { lot->setCoche(id, on); },
            Qt::QueuedConnection);
        m_coches.append(coche);
        h->addWidget(coche);
        h->addWidget(point(p.etat.couleur()));
        auto* textes = new QVBoxLayout;
        textes->setSpacing(1);
        textes->addWidget(texte(p.nom, 12, QFont::DemiBold, Color::tbrText()));
        textes->addWidget(texte(LotRules::detailLine(p), 10, QFont::Normal, secondaire()));
        if (!p.resultat.isEmpty()) {
            QLabel* resultat = texte(p.resultat, 10, QFont::DemiBold,
                                     p.ok == true ? Color::tbrGreen() : Color::tbrAmber(), true);
            // Caps a wrapped result at two lines: with a line spacing of 13 the limit is 28
            // pixels.
            resultat->setMaximumHeight(resultat->fontMetrics().lineSpacing() * 2 + 2);
            textes->addWidget(resultat);
        }
        h->addLayout(textes, 1);
        if (p.nArt >= 1) {
            QLabel* duree =
                texte(vl::tr("≈ %ld min", qint64(dureeMesure(p.nArt))), 10, QFont::Normal, secondaire());
            // A fixed width keeps the estimate whole, while the text column, with stretch 1, takes
            // the rest.
            duree->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            h->addWidget(duree);
        }
        // Rows go in ahead of the stretch: three tracks take places 0, 1 and 2, and the stretch
        // ends up at 3.
        m_rowStack->insertWidget(place++, ligne);
    }
}

// Reads everything afresh whichever signal called it, so extra calls change nothing.
void MesureLotVue::updateState() {
    const bool occupe = m_lot.occupe();
    const qint64 cochees = m_lot.cochees().size();
    {
        // Without the blockers, setChecked would emit toggled and send the model's own value back
        // to it.
        const QSignalBlocker a(m_selection), b(m_thenMeasure);
        m_selection->setChecked(m_lot.seulementSelection());
        m_thenMeasure->setChecked(m_lot.mesurerApres());
    }
    m_selection->setEnabled(!occupe);
    for (QPushButton* b : {static_cast<QPushButton*>(m_relire), static_cast<QPushButton*>(m_jaunes),
                           static_cast<QPushButton*>(m_decocher)})
        b->setEnabled(!occupe);
    for (QCheckBox* c : m_coches)
        c->setEnabled(!occupe);
    // The bar also stays after a job for as long as the model's progress is above zero.
    m_progres->setVisible(occupe || m_lot.progres() > 0);
    // Progress is a fraction scaled to the bar's range of 0 to 1000 and cut to a whole number:
    // 0.2567 gives 256.
    m_progres->setValue(int(m_lot.progres() * 1000));
    m_phase->setText(m_lot.phase());
    m_outil->setVisible(occupe && !m_lot.ligneOutil().isEmpty());
    m_outil->setText(m_lot.ligneOutil());
    m_resume->setText(vl::trCount("%ld tracks ticked · about %ld min in total", cochees, cochees,
                                  qint64(m_lot.dureeTotale())));
    m_creer->setText(vl::trCount("Create %ld patches", cochees, cochees));
    m_mesurer->setText(vl::trCount("Measure %ld tracks", cochees, cochees));
    fadeUnlessEnabled(m_creer, cochees > 0);
    fadeUnlessEnabled(m_mesurer, cochees > 0);
    // While a job runs, an empty list gets no hint to start a reading.
    m_emptyHint->setVisible(m_lot.pistes().isEmpty() && !occupe);
    // The labels contain the count, so their width can change; this makes the layout ask for the
    // size again.
    m_creer->updateGeometry();
    m_mesurer->updateGeometry();
    m_idleButtons->setVisible(!occupe);
    m_stop->setVisible(occupe);
}

} // namespace vl

#include "moc_MesureLotVue.cpp"
