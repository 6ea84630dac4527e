#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace vl {

class ArtListener;
class ArticulationsFenetre;
class Delais;

// The delay measuring as the status popover calls it: the composition root implements it with the
// measuring subsystem, the views' tests with their stand-ins. Without one, measuring is "not
// available in this version" (on the engine's status line) and none is in progress.
class MeasureAccess {
public:
    virtual ~MeasureAccess() = default;
    virtual bool enCours() const = 0;
    virtual void demarrer() = 0;
    virtual void associer(const QString& track, const QString& instrument) = 0;
    virtual void openLot() = 0;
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

    // None: measuring is not available.
    void setMesure(std::shared_ptr<MeasureAccess> mesure) { m_mesure = std::move(mesure); }
    const MeasureAccess* mesure() const { return m_mesure.get(); }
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
    std::shared_ptr<MeasureAccess> m_mesure;
    std::unique_ptr<ArticulationsFenetre> m_fenetre;
};

} // namespace vl
