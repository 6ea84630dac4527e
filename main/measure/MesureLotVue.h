#pragma once

#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace vl {

class BoutonTarnly;
class MesureLot;

// The content of the "Measure several tracks" window: the model's rows, switches, progress and
// status, and the buttons that start its jobs. Shows only the model and calls it.
class MesureLotVue final : public QWidget {
    Q_OBJECT
public:
    explicit MesureLotVue(MesureLot& lot, QWidget* parent = nullptr);

    // The button that Return presses.
    QPushButton* measureButton() const;

private:
    void rebuildRows();
    void updateState();

    MesureLot& m_lot;
    QCheckBox* m_selection = nullptr;
    BoutonTarnly* m_relire = nullptr;
    BoutonTarnly* m_jaunes = nullptr;
    BoutonTarnly* m_decocher = nullptr;
    QLabel* m_emptyHint = nullptr;
    QWidget* m_lignes = nullptr;
    QVBoxLayout* m_rowStack = nullptr;
    QProgressBar* m_progres = nullptr;
    QLabel* m_phase = nullptr;
    QLabel* m_outil = nullptr;
    QLabel* m_resume = nullptr;
    QWidget* m_idleButtons = nullptr;
    QCheckBox* m_thenMeasure = nullptr;
    BoutonTarnly* m_creer = nullptr;
    BoutonTarnly* m_mesurer = nullptr;
    BoutonTarnly* m_stop = nullptr;
    QList<QCheckBox*> m_coches;
};

} // namespace vl
