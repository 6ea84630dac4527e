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

    // The rename model's links: the project open in Logic, the optimisation window and the open panel.
    class RenameLinks final : public RenameServices {
    public:
        explicit RenameLinks(ProjectWindows& windows) : m_windows(windows) {}
        std::optional<QString> projetOuvert() const override;
        void optimiseFirst(const QString& paquet) override;
        std::optional<QString> choisir() override;

    private:
        ProjectWindows& m_windows;
    };

    Renommage& renommage() { return *m_renommage; }
    Optimisation& optimisation() { return *m_optimisation; }
    TaskWindow& renameWindow() { return *m_renameWindow; }
    TaskWindow& optimiseWindow() { return *m_optimiseWindow; }

private:
    class WindowPair;
    std::unique_ptr<Optimisation> m_optimisation;
    std::unique_ptr<Renommage> m_renommage;
    std::unique_ptr<TaskWindow> m_renameWindow;
    std::unique_ptr<TaskWindow> m_optimiseWindow;
    std::unique_ptr<WindowPair> m_windows;
    std::optional<ScopedRenommage> m_renameScope;
};

} // namespace vl
