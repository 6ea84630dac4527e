#pragma once

#include "Optimisation.h"
#include "Renommage.h"
#include "TaskWindow.h"

#include <memory>
#include <optional>

namespace vl {

// The project windows of the program: the rename and optimisation models, wired to each other,
// and their windows. Made by the composition root; the rename model is installed while they live.
class ProjectWindows final {
public:
    ProjectWindows();
    ~ProjectWindows();

    Renommage& renommage() { return *m_renommage; }
    Optimisation& optimisation() { return *m_optimisation; }
    TaskWindow& fenetreRenommage() { return *m_fenetreRenommage; }
    TaskWindow& fenetreOptimisation() { return *m_fenetreOptimisation; }

private:
    class Fenetres;
    std::unique_ptr<Optimisation> m_optimisation;
    std::unique_ptr<Renommage> m_renommage;
    std::unique_ptr<TaskWindow> m_fenetreRenommage;
    std::unique_ptr<TaskWindow> m_fenetreOptimisation;
    std::unique_ptr<Fenetres> m_fenetres;
    std::optional<ScopedRenommage> m_renommageScope;
};

} // namespace vl
