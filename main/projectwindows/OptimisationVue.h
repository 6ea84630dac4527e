#pragma once

#include "Optimisation.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace vl {

class BoutonTarnly;

// The optimisation window's content: the project and its summary, the weights of its package with
// the three options and the estimated saving, the filter and search, the candidate strips with a
// tick box each, the status line, the counts and the main button (Return). It keeps nothing of
// its own: it shows the model and calls it.
class OptimisationVue final : public QWidget {
    Q_OBJECT
public:
    explicit OptimisationVue(Optimisation& o, QWidget* parent = nullptr);

    // For tests and pictures.
    QTableWidget* table() const { return m_table; }
    BoutonTarnly* optimiseButton() const { return m_optimiser; }
    QFrame* boitePoids() const { return m_poids; }
    // The size text of each weight row, in order.
    QList<QLabel*> weightSizes() const { return m_tailles; }

private:
    void actualiser();
    void remplirPoids();
    void remplirTable();

    Optimisation& m_o;
    QLabel* m_projectName = nullptr;
    QLabel* m_resume = nullptr;
    QFrame* m_poids = nullptr;
    QGridLayout* m_weightRows = nullptr;
    QList<QLabel*> m_tailles;
    QCheckBox* m_vider = nullptr;
    QCheckBox* m_backupsBox = nullptr;
    QCheckBox* m_masquer = nullptr;
    QLabel* m_gain = nullptr;
    QComboBox* m_filtre = nullptr;
    QLineEdit* m_recherche = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_counts = nullptr;
    BoutonTarnly* m_optimiser = nullptr;
    std::vector<BoutonTarnly*> m_outils;
    std::vector<qint64> m_ids;
    std::vector<Optimisation::Poids> m_shownWeights;
};

} // namespace vl
