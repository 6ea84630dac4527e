/*
 * Builds the rename and optimisation models, their two windows and the links between them. Each
 * model calls the other late, through a lambda or RenameLinks, so they can be made one after the
 * other. A model shows or closes its window through an adapter in WindowPair, and each window gets
 * a function that builds its view on the model.
 */
#include "ProjectWindows.h"

#include "OptimisationVue.h"
#include "RenommageVue.h"

#include "texts/Texts.h"

#include "desktop/OpenPanel.h"

namespace vl {

// Hands the models' show and close to their windows.
class ProjectWindows::WindowPair final {
public:
    // Deriving from both window interfaces lets one adapter type serve either model. It only
    // refers to the window and does not own it.
    struct Adaptateur final : Renommage::Fenetre, Optimisation::Fenetre {
        explicit Adaptateur(TaskWindow& w) : fenetre(w) {}
        void montrer() override { fenetre.montrer(); }
        void fermer() override { fenetre.fermer(); }
        TaskWindow& fenetre;
    };
    WindowPair(TaskWindow& r, TaskWindow& o) : renommage(r), optimisation(o) {}
    Adaptateur renommage;
    Adaptateur optimisation;
};

namespace {

std::optional<QString> choisirProjet() {
    return OpenPanel::run({vl::tr("Choose a Logic project (.logicx)"), true});
}

} // namespace

std::optional<QString> ProjectWindows::RenameLinks::projetOuvert() const {
    return ProjetLogic::projetOuvert();
}

void ProjectWindows::RenameLinks::optimiseFirst(const QString& paquet) {
    m_windows.m_optimisation->ouvrirAvant(paquet);
}

std::optional<QString> ProjectWindows::RenameLinks::choisir() {
    return choisirProjet();
}

ProjectWindows::ProjectWindows() {
    Optimisation::Services so;
    // The lambda reads m_renommage when it is called, not here, where the pointer is still null.
    so.renommer = [this](const QString& copie) { m_renommage->ouvrir(copie); };
    so.choisir = choisirProjet;
    m_optimisation = std::make_unique<Optimisation>(so);
    m_renommage = std::make_unique<Renommage>(std::make_shared<RenameLinks>(*this));
    m_renameScope.emplace(*m_renommage);
    m_renameWindow =
        std::make_unique<TaskWindow>(vl::tr("Rename the tracks"), QStringLiteral("VelmorTarnly.Renommage"),
                                     [this] { return new RenommageVue(*m_renommage); });
    m_optimiseWindow = std::make_unique<TaskWindow>(vl::tr("Optimise the project"),
                                                    QStringLiteral("VelmorTarnly.Optimisation"),
                                                    [this] { return new OptimisationVue(*m_optimisation); });
    m_windows = std::make_unique<WindowPair>(*m_renameWindow, *m_optimiseWindow);
    m_renommage->setFenetre(&m_windows->renommage);
    m_optimisation->setFenetre(&m_windows->optimisation);
}

// The models drop their adapters before the windows go, so no model can call a destroyed window.
// The windows are reset here, while the models their view functions refer to still exist.
ProjectWindows::~ProjectWindows() {
    m_renommage->setFenetre(nullptr);
    m_optimisation->setFenetre(nullptr);
    m_renameWindow.reset();
    m_optimiseWindow.reset();
}

} // namespace vl
