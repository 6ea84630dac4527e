#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <memory>

namespace vl {

class ArtViews;
class ArticulationsScene;
class FloatingPanel;

// The floating articulation window: made once on first opening and kept, shown above Logic only
// while Logic or this program is in front, remembered across launches ("artFenetreOuverte") with
// its frame ("VelmorTarnlyArticulations2"), and moved out of the way for 1.5 s before the delay
// engine clicks under it. Main thread.
class ArticulationsFenetre final : public QObject {
    Q_OBJECT
public:
    static inline const QString cle = QStringLiteral("artFenetreOuverte");
    static inline const QString frameKey = QStringLiteral("VelmorTarnlyArticulations2");

    explicit ArticulationsFenetre(ArtViews& views, QObject* parent = nullptr);
    ~ArticulationsFenetre() override;

    // Open in the user's sense: stays true while the panel hides behind another application.
    bool ouverte() const { return m_ouverte; }

    void toggle();
    void ouvrir();
    void fermer();
    // At launch: follows the front application, and opens when the window was open at the last quit.
    void restaurer();
    // Hides the window for 1.5 s when it covers `point` (top-left coordinates, as the window's);
    // true when it hid.
    bool cacherSiSous(QPointF point);
    // Shows or hides the open window by the front application.
    void majVisibilite();
    // The user closed the window with its close button.
    void windowWillClose();

    // None until first opened.
    FloatingPanel* panel() const { return m_panel.get(); }
    ArticulationsScene* scene() const { return m_scene; }

signals:
    void ouverteChanged();

private:
    void setOuverte(bool ouverte);
    bool logicDevant() const;
    void suivreLogic();
    void creer();
    void restaurerCadre();
    void saveFrame();
    bool eventFilter(QObject* watched, QEvent* event) override;

    ArtViews& m_views;
    std::unique_ptr<FloatingPanel> m_panel;
    ArticulationsScene* m_scene = nullptr;
    bool m_ouverte = false;
    bool m_observe = false;
    bool m_suivreCadre = false;
    std::uint64_t m_reaffichage = 0;
};

} // namespace vl
