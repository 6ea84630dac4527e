#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace vl {

class Clock;
class FloatingPanel;

// Stealth mode: while on ("furtif"), the columns fade out once the mouse has been away from them
// for 0.7 s and come back when the mouse pushes against the screen edge beside them for the
// appear delay ("furtifDelai"); a thin line ("furtifLisere") marks the edge of a hidden column. A
// hidden column's panels stay ordered in, transparent and letting the mouse through, so the main
// loop's showing and hiding is independent of it. The mouse is watched every 0.05 s on the clock.
// Main thread.
class Furtif final : public QObject {
    Q_OBJECT
public:
    using PanelSource = std::function<FloatingPanel*()>;

    struct Services {
        // A menu of ours is open (unset: whether a popup of this program shows).
        std::function<bool()> menuOpen;
        // Closes the palette's open category (unset: nothing).
        std::function<void()> closeCategory;
    };

    explicit Furtif(QObject* parent = nullptr);
    ~Furtif() override;

    void setServices(Services services) { m_services = std::move(services); }

    // The columns from the current panels: in the compact layout one column (the rack, with the
    // library and the tab as companions, the drawer as a zone); otherwise the rack, then the
    // library with the drawer as a zone. `rackOccupee` keeps the library's column shown.
    void configurer(PanelSource rack, PanelSource lib, PanelSource onglet, PanelSource tiroir,
                    std::function<bool()> rackOccupee, bool compact);
    // Shows every column at once, then starts the watch when the mode is on.
    void appliquerReglage();
    // One check of the mouse.
    void surveiller();

    // The menu's actions; each returns the new state of its check mark.
    bool basculer();
    void choisirDelai(double seconds);
    bool basculerLisere();

    static bool actif();
    // "furtifDelai"; 0.25 s for a value that is not above 0.
    static double delai();
    // "furtifLisere"; on when missing or not a Boolean.
    static bool lisere();
    static constexpr double delays[] = {0.1, 0.25, 0.5};
    // The edge line's content: the accent colour at 45 %.
    static QWidget* newLineView();

    // --- Read-back ---
    std::size_t columnCount() const { return m_colonnes.size(); }
    // Whether stealth mode shows the column.
    bool shown(std::size_t column) const;
    // The column's edge line, once created.
    FloatingPanel* line(std::size_t column) const;
    bool glisser() const { return m_glisser; }
    bool watching() const { return m_timer != 0; }

    static constexpr double period = 0.05;
    static constexpr double awayDelay = 0.7;
    static constexpr double showDuration = 0.14;
    static constexpr double hideDuration = 0.18;

private:
    struct Colonne;

    void montrer(Colonne& c, bool anime);
    void masquer(Colonne& c);
    void hideLine(Colonne& c);
    void hideLines();
    void fade(Colonne& c, double target, double duration);
    void scheduleWatch();
    bool menuOpen() const;

    Services m_services;
    std::vector<std::unique_ptr<Colonne>> m_colonnes;
    Clock* m_clock = nullptr;
    std::uint64_t m_timer = 0;
    bool m_glisser = false;
};

} // namespace vl
