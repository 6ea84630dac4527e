#include "ProjectWindows.h"

#include "OptimisationVue.h"
#include "RenommageVue.h"

#include "texts/Texts.h"

#include "desktop/OpenPanel.h"

namespace vl {

// Hands the models' show and close to their windows.
class ProjectWindows::Fenetres final {
public:
    struct Adaptateur final : Renommage::Fenetre, Optimisation::Fenetre {
        explicit Adaptateur(TaskWindow& w) : fenetre(w) {}
        void montrer() override { fenetre.montrer(); }
        void fermer() override { fenetre.fermer(); }
        TaskWindow& fenetre;
    };
    Fenetres(TaskWindow& r, TaskWindow& o) : renommage(r), optimisation(o) {}
    Adaptateur renommage;
    Adaptateur optimisation;
};

namespace {

std::optional<QString> choisirProjet() {
    return OpenPanel::run({vl::tr("Choose a Logic project (.logicx)"), true});
}

} // namespace

ProjectWindows::ProjectWindows() {
    Optimisation::Services so;
    so.renommer = [this](const QString& copie) { m_renommage->ouvrir(copie); };
    so.choisir = choisirProjet;
    m_optimisation = std::make_unique<Optimisation>(so);
    Renommage::Services sr;
    sr.optimiserAvant = [this](const QString& paquet) { m_optimisation->ouvrirAvant(paquet); };
    sr.choisir = choisirProjet;
    m_renommage = std::make_unique<Renommage>(sr);
    m_renommageScope.emplace(*m_renommage);
    m_fenetreRenommage =
        std::make_unique<TaskWindow>(vl::tr("Rename the tracks"), QStringLiteral("VelmorTarnly.Renommage"),
                                     [this] { return new RenommageVue(*m_renommage); });
    m_fenetreOptimisation = std::make_unique<TaskWindow>(
        vl::tr("Optimise the project"), QStringLiteral("VelmorTarnly.Optimisation"),
        [this] { return new OptimisationVue(*m_optimisation); });
    m_fenetres = std::make_unique<Fenetres>(*m_fenetreRenommage, *m_fenetreOptimisation);
    m_renommage->setFenetre(&m_fenetres->renommage);
    m_optimisation->setFenetre(&m_fenetres->optimisation);
}

ProjectWindows::~ProjectWindows() {
    m_renommage->setFenetre(nullptr);
    m_optimisation->setFenetre(nullptr);
    m_fenetreRenommage.reset();
    m_fenetreOptimisation.reset();
}

} // namespace vl
