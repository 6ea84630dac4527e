#pragma once

#include <QWidget>

class QLabel;

namespace vl {

class RenommageLogic;

// The content of the rename's "Do not touch" panel: a raised hand, the warning, the step line
// (one line, cut with an ellipsis) beside a small progress indicator, and the Stop button, on a
// dark rounded card edged in orange. It follows the engine's `etape` and keeps no state of its own.
class RenommageLogicVue final : public QWidget {
    Q_OBJECT
public:
    static constexpr int largeur = 560;
    static constexpr int hauteur = 150;

    explicit RenommageLogicVue(RenommageLogic& r, QWidget* parent = nullptr);

    // The step line as shown (elided to its width).
    QString etapeAffichee() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montrerEtape();

    RenommageLogic& m_r;
    QLabel* m_etape = nullptr;
};

} // namespace vl
