#pragma once

#include "core/WiredHooks.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace vl {

class ArtListener;
class ArticulationsFenetre;
class Delais;

// The delay measuring as the status popover calls it. An unset call puts "Measuring is not
// available in this version." on the engine's status line; unset `enCours` is false.
struct MeasureAccess {
    std::function<bool()> enCours;
    std::function<void()> demarrer;
    std::function<void(const QString& track, const QString& instrument)> associer;
    std::function<void()> openLot;

    static constexpr auto wiredHooks() {
        return std::tuple{
            hook("enCours", &MeasureAccess::enCours), hook("demarrer", &MeasureAccess::demarrer),
            hook("associer", &MeasureAccess::associer), hook("openLot", &MeasureAccess::openLot)};
    }
};

// The articulation views of one run: what they observe (the delay engine, the listener), the
// floating articulation window and the measuring calls. Owned by the composition root; views take
// it in their constructor. Main thread.
class ArtViews final {
public:
    ArtViews(Delais& delais, ArtListener& art);
    ~ArtViews();

    Delais& delais() const { return m_delais; }
    ArtListener& art() const { return m_art; }
    ArticulationsFenetre& fenetre() const { return *m_fenetre; }

    void setMesure(MeasureAccess mesure) { m_mesure = std::move(mesure); }
    const MeasureAccess& mesure() const { return m_mesure; }
    bool measuringInProgress() const;
    void startMeasuring();
    void associer(const QString& track, const QString& instrument);
    void openLot();

    // The Delays panel for `track`, as the rack shows it.
    QWidget* delaisView(const QString& track, QWidget* parent = nullptr);

private:
    void indisponible();

    Delais& m_delais;
    ArtListener& m_art;
    MeasureAccess m_mesure;
    std::unique_ptr<ArticulationsFenetre> m_fenetre;
};

} // namespace vl
