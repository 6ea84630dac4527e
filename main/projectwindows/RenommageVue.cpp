/*
 * Shows the rename model and passes the user's actions to it. The constructor builds the fixed
 * parts and ties each of the model's change signals to actualiser, which redraws the title,
 * banner, filters, table, counts and buttons from the model. Clicks and typed text go straight to
 * the model, whose signals then bring the result back. Since each redraw also happens while the
 * user types, the fields are rewritten only where their text differs.
 */
#include "RenommageVue.h"

#include "ViewParts.h"

#include "texts/Texts.h"
#include "widgets/BoutonTarnly.h"
#include "widgets/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vl {

using namespace ViewParts;

namespace {

// Continues the numbering of the columns shared through ViewParts. The order must match the header
// labels set in the constructor.
enum RenameColumn { cOld = nFirstColumns, cSource, cNew, nRenameColumns };

// Blue text marks a name that differs from the current one.
void tintName(QLineEdit* champ, bool change) {
    champ->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                                        " border-radius: 5px; padding: 2px 5px; }")
                             .arg(Color::tbrBg().name(),
                                  (change ? Color::tbrBlue() : Color::tbrText()).name(),
                                  Color::tbrLine().name()));
}

} // namespace

RenommageVue::RenommageVue(Renommage& r, QWidget* parent) : QWidget(parent), m_r(r) {
    QVBoxLayout* pile = windowColumn(this);

    pile->addLayout(titleLine(m_titre));
    pile->addWidget(
        texte(vl::tr("VelmorTarnly reads the project file and proposes a name from the instrument (SINE, "
                     "Spitfire) or the articulation set, then makes a renamed copy of the project. The "
                     "original is never modified."),
              13, QFont::Normal, Color::tbrMuted(), true));

    const ProjectRow projet = projectRow(
        QStringLiteral("music.note.list"), secondaire(), nullptr, [this] { m_r.prendreProjetOuvert(); },
        [this] { m_r.choisirProjet(); });
    m_projectName = projet.name;
    pile->addLayout(projet.row);

    m_banniere = encadre();
    auto* banniere = new QHBoxLayout(m_banniere);
    banniere->setSpacing(10);
    banniere->setContentsMargins(10, 10, 10, 10);
    banniere->addWidget(symbole(QStringLiteral("bolt.horizontal.fill"), 13, Color::tbrAmber()));
    m_bannerText = texte({}, 12, QFont::Normal, Color::tbrText(), true);
    banniere->addWidget(m_bannerText, 1);
    auto* optimiser = new BoutonTarnly(vl::tr("Optimise first"), true);
    connect(optimiser, &QPushButton::clicked, &m_r, [this] { m_r.optimiseFirst(); });
    banniere->addWidget(optimiser);
    pile->addWidget(m_banniere);

    auto* outils = new QHBoxLayout;
    outils->setSpacing(10);
    m_filtre = filtre(230);
    // The activated signal comes only from a choice by the user, so setting the index in
    // remplirFiltres does not call the model back.
    connect(m_filtre, &QComboBox::activated, &m_r,
            [this](int i) { m_r.setFiltre(Renommage::Filtre(m_filtre->itemData(i).toInt())); });
    outils->addWidget(m_filtre);
    m_recherche = recherche(220);
    // textEdited stays quiet when setText is used, so actualiser can write the field without
    // starting a loop.
    connect(m_recherche, &QLineEdit::textEdited, &m_r, [this](const QString& t) { m_r.setRecherche(t); });
    outils->addWidget(m_recherche);
    outils->addStretch();
    auto* cocher = new BoutonTarnly(vl::tr("Tick the visible tracks"));
    auto* concordantes = new BoutonTarnly(vl::tr("Untick matching names"));
    auto* aucun = new BoutonTarnly(vl::tr("Untick all"));
    connect(cocher, &QPushButton::clicked, &m_r, [this] { m_r.cocherVisibles(true); });
    connect(concordantes, &QPushButton::clicked, &m_r, [this] { m_r.decocherConcordantes(); });
    connect(aucun, &QPushButton::clicked, &m_r, [this] { m_r.untickAll(); });
    for (BoutonTarnly* b : {cocher, concordantes, aucun}) {
        // Labels stay whole; the search field gives up its room first.
        b->setMinimumWidth(b->sizeHint().width());
        outils->addWidget(b);
    }
    pile->addLayout(outils);
    // These buttons are switched off while the model is busy. The main button is left out because
    // it also needs a project.
    m_outils = {projet.openInLogic, projet.choose, optimiser, cocher, concordantes, aucun};

    m_table = makeTable(nRenameColumns);
    m_table->setHorizontalHeaderLabels({QString(), vl::tr("No."), vl::tr("Current name"),
                                        vl::tr("Detected instrument"), vl::tr("New name")});
    tickAndNumberColumns(m_table, cCoche, cNumero);
    m_table->setColumnWidth(cOld, 220);
    m_table->setColumnWidth(cSource, 280);
    pile->addWidget(m_table, 1);

    const BottomRow bottom = bottomRow(this, false, secondaire(), [this] { m_r.renommer(); });
    m_message = bottom.message;
    m_counts = bottom.counts;
    m_renommer = bottom.main;
    pile->addLayout(bottom.row);

    // One slot serves all eight signals, so it has to draw correctly from whatever state the model
    // is in, even between two setters of the same operation.
    for (auto signal : {&Renommage::projetChanged, &Renommage::lignesChanged, &Renommage::messageChanged,
                        &Renommage::occupeChanged, &Renommage::modeChanged, &Renommage::filtreChanged,
                        &Renommage::rechercheChanged, &Renommage::aOptimiserChanged})
        connect(&m_r, signal, this, &RenommageVue::actualiser);
    // The signals report changes only, so the state the model already has must be drawn once here.
    actualiser();
}

void RenommageVue::remplirFiltres() {
    // Clearing and refilling moves the current index, and the blocker keeps those steps from being
    // signalled.
    const QSignalBlocker bloque(m_filtre);
    m_filtre->clear();
    for (Renommage::Filtre f : Renommage::filtres()) {
        // The unreadable Kontakt filter is offered in manual mode only. If the model's filter is
        // not in the list, findData gives -1 and the box shows no choice.
        if (f == Renommage::Filtre::kontakt && m_r.mode() != Renommage::Mode::manuel) continue;
        m_filtre->addItem(Renommage::titre(f), int(f));
    }
    fitFilterItems(m_filtre);
    m_filtre->setCurrentIndex(m_filtre->findData(int(m_r.filtre())));
}

void RenommageVue::actualiser() {
    m_titre->setText(QStringLiteral("  ·  ") + (m_r.mode() == Renommage::Mode::rapide
                                                    ? vl::tr("Rapid rename by analysis")
                                                    : vl::tr("Rename the tracks by hand")));
    m_projectName->setText(m_r.projet() ? QFileInfo(*m_r.projet()).completeBaseName() : QStringLiteral("—"));
    // A count above zero is not enough: the model forgets the project after a rename but keeps the
    // count, and the banner must then go.
    m_banniere->setVisible(m_r.aOptimiser() > 0 && m_r.projet());
    m_bannerText->setText(
        vl::trCount("This project has %ld instrument tracks without any region. Optimise it first: "
                    "the renaming will then be done on the optimised copy.",
                    qint64(m_r.aOptimiser()), qint64(m_r.aOptimiser())));
    remplirFiltres();
    // Setting the text moves the cursor to the end, so an equal text is left alone while the user
    // types.
    if (m_recherche->text() != m_r.recherche()) m_recherche->setText(m_r.recherche());
    remplirTable();
    m_message->setText(m_r.message());
    m_counts->setText(countsText(m_r.visibles().size(), m_r.cochees()));
    m_renommer->setText(vl::trCount("Rename %ld tracks", qint64(m_r.aRenommer()), qint64(m_r.aRenommer())));
    m_renommer->updateGeometry();
    // Stays enabled with nothing to rename; the model then answers with a message.
    m_renommer->setEnabled(!m_r.occupe() && m_r.projet());
    for (BoutonTarnly* b : m_outils)
        b->setEnabled(!m_r.occupe());
}

void RenommageVue::remplirTable() {
    const auto visibles = m_r.visibles();
    // Cells are built only when newRows asks for it. On other refreshes the editors stay in place
    // and the loop below just updates them, so typing is not interrupted.
    if (newRows(m_table, visibles, m_ids)) {
        for (int row = 0; row < int(visibles.size()); ++row) {
            // The handlers keep the track number, not the row, because a filter or search can put
            // another track on the same row.
            const qint64 id = visibles[row].id;
            m_table->setCellWidget(row, cCoche, tickCell(&m_r, [this, id](bool v) { m_r.cocher(id, v); }));
            m_table->setItem(row, cNumero, numberCell(id));
            m_table->setItem(row, cOld, new QTableWidgetItem);
            m_table->setItem(row, cSource, secondaryCell());
            auto* nom = new QLineEdit;
            connect(nom, &QLineEdit::textEdited, &m_r, [this, id](const QString& t) {
                // editName ends in a redraw that may replace the very editor sending this signal,
                // for example when the new name no longer matches the search. Queuing the call
                // lets the editor finish first, and the text is captured by value for that later
                // moment.
                QMetaObject::invokeMethod(
                    &m_r, [this, id, t] { m_r.editName(id, t); }, Qt::QueuedConnection);
            });
            m_table->setCellWidget(row, cNew, nom);
        }
    }
    for (int row = 0; row < int(visibles.size()); ++row) {
        const auto& l = visibles[row];
        showTick(m_table, row, cCoche, l.coche);
        m_table->item(row, cOld)->setText(l.ancien);
        m_table->item(row, cOld)->setToolTip(l.ancien);
        m_table->item(row, cSource)->setText(l.source);
        m_table->item(row, cSource)->setToolTip(l.source);
        // The cast is unchecked: this column must hold nothing but the QLineEdit placed above.
        auto* nom = static_cast<QLineEdit*>(m_table->cellWidget(row, cNew));
        if (nom->text() != l.nouveau) nom->setText(l.nouveau);
        // Runs on each refresh, so the colour also returns to normal when unticking restores the
        // current name.
        tintName(nom, l.nouveau != l.ancien);
    }
}

} // namespace vl

#include "moc_RenommageVue.cpp"
