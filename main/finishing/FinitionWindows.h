#pragma once

#include "Finition.h"

#include <memory>

class QWidget;

namespace vl {

// The two windows of the finishing: the "New project" panel (480 × 520, floating, shown without
// activating the program, closing only hides it) and the overlay (560 × 150, frameless, on top,
// click-through, never activated), each created on first use and kept.
class FinitionWindows final : public Finition::Windows {
public:
    explicit FinitionWindows(Finition& f);
    ~FinitionWindows() override;

    void montrerPanneau() override;
    void hidePanel() override;
    void showWarning() override;
    void hideWarning() override;

    // Null until first shown.
    QWidget* panneau() const { return m_panneau.get(); }
    QWidget* avertissement() const { return m_avertissement.get(); }

private:
    Finition& m_finition;
    std::unique_ptr<QWidget> m_panneau;
    std::unique_ptr<QWidget> m_avertissement;
};

} // namespace vl
