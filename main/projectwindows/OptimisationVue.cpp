/*
 * Builds the optimisation window's view and keeps it in step with the model. User actions go
 * straight from the widgets to the model's setters and commands, and nothing here changes a widget
 * in reply. The model's change signals all lead to one refresh, which rereads the whole state and
 * writes it into the widgets. That refresh must not echo back as user input, so it blocks signals
 * or relies on ones that programmatic changes don't emit. The weight rows and table cells are
 * rebuilt only when their content calls for it.
 */
#include "OptimisationVue.h"

#include "ViewParts.h"

#include "texts/Texts.h"
#include "widgets/BoutonTarnly.h"
#include "widgets/DarkBackground.h"
#include "widgets/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vl {

using namespace ViewParts;

namespace {

// These continue the numbering of the columns shared through ViewParts, so cTrack takes the first
// free index and nOptimiseColumns, kept last, is the table's column count.
enum OptimiseColumn { cTrack = nFirstColumns, cInstrument, nOptimiseColumns };

// Returned without a parent: the layout it is added to gives it one, and with it an owner.
QCheckBox* interrupteur(const QString& titre) {
    auto* c = new QCheckBox(titre);
    c->setPalette(darkPalette(c->palette()));
    QFont f = c->font();
    f.setPixelSize(12);
    c->setFont(f);
    c->setStyleSheet(QStringLiteral("QCheckBox { color: %1; }").arg(Color::tbrText().name()));
    return c;
}

} // namespace

// Keeps a reference to the model, which must therefore outlive the view. The widgets are all
// created before the model's signals are connected, because the refresh touches every one of them.
OptimisationVue::OptimisationVue(Optimisation& o, QWidget* parent) : QWidget(parent), m_o(o) {
    QVBoxLayout* pile = windowColumn(this);

    QLabel* titre = nullptr;
    pile->addLayout(titleLine(titre));
    titre->setText(QStringLiteral("  ·  ") + vl::tr("Optimise the project"));
    pile->addWidget(
        texte(vl::tr("Optimise deactivates the tracks that have no region at all. Logic no longer loads "
                     "their plug-ins (Kontakt, SINE…): the project opens faster and uses less memory. "
                     "Nothing is deleted: a deactivated track comes back with a click on its on/off "
                     "button. VelmorTarnly works on a copy of the project and does not change the "
                     "project you chose."),
              13, QFont::Normal, Color::tbrMuted(), true));

    // Created before the project row because projectRow takes it as an argument; the refresh fills
    // in its text later.
    m_resume = texte({}, 12, QFont::Normal, Color::tbrMuted());
    const ProjectRow projet = projectRow(
        QStringLiteral("bolt.horizontal"), Color::tbrMuted(), m_resume, [this] { m_o.prendreProjetOuvert(); },
        [this] { m_o.choisirProjet(); });
    m_projectName = projet.name;
    pile->addLayout(projet.row);

    m_poids = encadre();
    auto* boite = new QVBoxLayout(m_poids);
    boite->setSpacing(6);
    boite->setContentsMargins(10, 10, 10, 10);
    boite->addWidget(texte(vl::tr("Project weight"), 12, QFont::Bold, Color::tbrMuted()));
    m_weightRows = new QGridLayout;
    m_weightRows->setHorizontalSpacing(10);
    m_weightRows->setVerticalSpacing(6);
    m_weightRows->setColumnMinimumWidth(0, 190);
    m_weightRows->setColumnMinimumWidth(1, 90);
    m_weightRows->setColumnStretch(2, 1);
    boite->addLayout(m_weightRows);
    auto* options = new QHBoxLayout;
    options->setSpacing(18);
    m_vider = interrupteur(vl::tr("Empty the undo history"));
    m_backupsBox = interrupteur(vl::tr("Leave out the project file backups"));
    m_masquer = interrupteur(vl::tr("Also hide the ticked tracks"));
    m_masquer->setToolTip(
        vl::tr("Hidden tracks disappear when Logic’s H (Hide) button is on. Nothing is deleted."));
    // toggled also fires on setChecked, not just on a click, which is why the refresh blocks these
    // boxes while it sets them.
    connect(m_vider, &QCheckBox::toggled, &m_o, [this](bool v) { m_o.setViderAnnulation(v); });
    connect(m_backupsBox, &QCheckBox::toggled, &m_o, [this](bool v) { m_o.setSansSauvegardes(v); });
    connect(m_masquer, &QCheckBox::toggled, &m_o, [this](bool v) { m_o.setMasquerAussi(v); });
    options->addWidget(m_vider);
    options->addWidget(m_backupsBox);
    options->addWidget(m_masquer);
    options->addStretch();
    m_gain = texte({}, 12, QFont::DemiBold, Color::tbrGreen());
    m_gain->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    options->addWidget(m_gain);
    boite->addLayout(options);
    pile->addWidget(m_poids);

    auto* outils = new QHBoxLayout;
    outils->setSpacing(10);
    m_filtre = filtre(260);
    // Each item carries its enum value as data, so the choice doesn't depend on the position in
    // the menu: audio is stored as 1, read back as 1 and cast to Filtre::audio.
    for (Optimisation::Filtre f : Optimisation::filtres())
        m_filtre->addItem(Optimisation::titre(f), int(f));
    fitFilterItems(m_filtre);
    // activated is emitted for a user's choice only, so selecting the item from code doesn't call
    // the setter.
    connect(m_filtre, &QComboBox::activated, &m_o,
            [this](int i) { m_o.setFiltre(Optimisation::Filtre(m_filtre->itemData(i).toInt())); });
    outils->addWidget(m_filtre);
    m_recherche = recherche(220);
    // textEdited, unlike textChanged, stays silent when the refresh calls setText.
    connect(m_recherche, &QLineEdit::textEdited, &m_o, [this](const QString& t) { m_o.setRecherche(t); });
    outils->addWidget(m_recherche);
    outils->addStretch();
    auto* cocher = new BoutonTarnly(vl::tr("Tick the visible tracks"));
    auto* aucun = new BoutonTarnly(vl::tr("Untick all"));
    connect(cocher, &QPushButton::clicked, &m_o, [this] { m_o.cocherVisibles(); });
    connect(aucun, &QPushButton::clicked, &m_o, [this] { m_o.untickAll(); });
    outils->addWidget(cocher);
    outils->addWidget(aucun);
    pile->addLayout(outils);
    // The buttons that the refresh disables while the model is busy.
    m_outils = {projet.openInLogic, projet.choose, cocher, aucun};

    m_table = makeTable(nOptimiseColumns);
    // Labels go by position and must follow the column order; a new column needs both an
    // enumerator and a label here.
    m_table->setHorizontalHeaderLabels({QString(), vl::tr("No."), vl::tr("Track"), vl::tr("Instrument")});
    tickAndNumberColumns(m_table, cCoche, cNumero);
    m_table->setColumnWidth(cTrack, 300);
    // Lower than the rename window's table, so that the weights box and the list fit in 720 points.
    m_table->setMinimumHeight(200);
    pile->addWidget(m_table, 1);

    const BottomRow bottom = bottomRow(this, true, Color::tbrMuted(), [this] { m_o.optimiser(); });
    m_message = bottom.message;
    m_counts = bottom.counts;
    m_optimiser = bottom.main;
    pile->addLayout(bottom.row);

    // The signals share one signature without arguments, so a single loop can connect them; the
    // slot doesn't need to know which one fired.
    for (auto signal :
         {&Optimisation::projetChanged, &Optimisation::lignesChanged, &Optimisation::messageChanged,
          &Optimisation::occupeChanged, &Optimisation::filtreChanged, &Optimisation::rechercheChanged,
          &Optimisation::resumeChanged, &Optimisation::poidsChanged, &Optimisation::optionsChanged})
        connect(&m_o, signal, this, &OptimisationVue::actualiser);
    // Signals report later changes only, so the model's present state has to be fetched once here.
    actualiser();
}

// Can run at any time and any number of times, since it derives everything from the model's
// current state.
void OptimisationVue::actualiser() {
    m_projectName->setText(m_o.projet() ? QFileInfo(*m_o.projet()).completeBaseName() : QStringLiteral("—"));
    m_resume->setText(m_o.resume());
    remplirPoids();
    for (auto [boite, value] :
         {std::pair{m_vider, m_o.viderAnnulation()}, std::pair{m_backupsBox, m_o.sansSauvegardes()},
          std::pair{m_masquer, m_o.masquerAussi()}}) {
        // Lives for one turn of the loop, so each box emits again as soon as its value is set.
        const QSignalBlocker bloque(boite);
        boite->setChecked(value);
    }
    m_gain->setText(vl::tr("Copy about %@ lighter", Optimisation::texteTaille(m_o.gainCopie())));
    {
        const QSignalBlocker bloque(m_filtre);
        m_filtre->setCurrentIndex(m_filtre->findData(int(m_o.filtre())));
    }
    // Writing an identical text would still move the cursor to the end, which would disturb
    // someone typing in the middle of the search.
    if (m_recherche->text() != m_o.recherche()) m_recherche->setText(m_o.recherche());
    remplirTable();
    m_message->setText(m_o.message());
    m_counts->setText(countsText(m_o.visibles().size(), m_o.cochees()));
    const int n = m_o.cochees();
    m_optimiser->setText(n > 0 ? vl::trCount("Optimise (%ld tracks)", qint64(n), qint64(n))
                               : vl::tr("Optimise"));
    m_optimiser->updateGeometry();
    // Ticks are not required: with none, the button reads plain "Optimise" and still works,
    // provided a project is loaded and the model is idle.
    m_optimiser->setEnabled(!m_o.occupe() && m_o.projet());
    for (BoutonTarnly* b : m_outils)
        b->setEnabled(!m_o.occupe());
}

// Visibility is set before the early return, and the rows are rebuilt only if the weights differ
// from those last shown.
void OptimisationVue::remplirPoids() {
    m_poids->setVisible(!m_o.poids().empty());
    if (m_o.poids() == m_shownWeights) return;
    m_shownWeights = m_o.poids();
    // takeAt hands over the layout item but not its widget, so both are deleted, the widget first
    // because it is reached through the item.
    while (QLayoutItem* item = m_weightRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These pointers refer to labels just deleted.
    m_tailles.clear();
    // The total is recognised by its translated label, so it is bold only if the row's id was
    // produced with the same text.
    const QString whole = vl::tr("Whole project");
    for (int row = 0; row < int(m_shownWeights.size()); ++row) {
        const auto& p = m_shownWeights[row];
        auto* label = texte(p.id, 12.5, p.id == whole ? QFont::Bold : QFont::Normal, Color::tbrText());
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        const bool lourd = Optimisation::enEvidence(p);
        auto* taille = texte(Optimisation::texteTaille(p.octets), 12.5, QFont::DemiBold,
                             lourd ? Color::tbrAmber() : Color::tbrText());
        taille->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_weightRows->addWidget(label, row, 0);
        m_weightRows->addWidget(taille, row, 1);
        m_weightRows->addWidget(texte(p.note, 11.5, QFont::Normal, Color::tbrMuted()), row, 2);
        m_tailles << taille;
    }
}

// Works in two passes: the first creates cells when newRows asks for it, the second writes the
// values on every refresh, so a changed tick or name shows in cells that are kept.
void OptimisationVue::remplirTable() {
    const auto visibles = m_o.visibles();
    if (newRows(m_table, visibles, m_ids)) {
        for (int row = 0; row < int(visibles.size()); ++row) {
            // Captured by value: the track number still designates the right line when filtering
            // moves it to another row.
            const qint64 id = visibles[row].id;
            m_table->setCellWidget(row, cCoche, tickCell(&m_o, [this, id](bool v) { m_o.cocher(id, v); }));
            m_table->setItem(row, cNumero, numberCell(id));
            m_table->setItem(row, cTrack, new QTableWidgetItem);
            m_table->setItem(row, cInstrument, secondaryCell());
        }
    }
    for (int row = 0; row < int(visibles.size()); ++row) {
        const auto& l = visibles[row];
        showTick(m_table, row, cCoche, l.coche);
        // item() returns null for an empty cell, so the first pass must have placed an item in
        // both text columns of each row.
        m_table->item(row, cTrack)->setText(l.nom);
        m_table->item(row, cTrack)->setToolTip(l.nom);
        m_table->item(row, cInstrument)->setText(l.detail);
        m_table->item(row, cInstrument)->setToolTip(l.detail);
    }
}

} // namespace vl

#include "moc_OptimisationVue.cpp"
