#pragma once

#include "Renommage.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace vl {

class BoutonTarnly;

// The rename window's content: the project, the mode, the "Optimise first" banner, the filter and
// search, the table of tracks with their current, detected and new names, the status line and the
// Rename button (Return). It keeps nothing of its own: it shows the model and calls it.
class RenommageVue final : public QWidget {
    Q_OBJECT
public:
    explicit RenommageVue(Renommage& r, QWidget* parent = nullptr);

    // For tests and pictures.
    QTableWidget* table() const { return m_table; }
    BoutonTarnly* renameButton() const { return m_renommer; }
    QFrame* banniere() const { return m_banniere; }
    QComboBox* menuFiltre() const { return m_filtre; }

private:
    void actualiser();
    void remplirFiltres();
    void remplirTable();

    Renommage& m_r;
    QLabel* m_titre = nullptr;
    QLabel* m_projectName = nullptr;
    QFrame* m_banniere = nullptr;
    QLabel* m_bannerText = nullptr;
    QComboBox* m_filtre = nullptr;
    QLineEdit* m_recherche = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_counts = nullptr;
    BoutonTarnly* m_renommer = nullptr;
    std::vector<BoutonTarnly*> m_outils; // disabled while the model is busy
    std::vector<qint64> m_ids;           // the lines the table shows, in order
};

} // namespace vl
