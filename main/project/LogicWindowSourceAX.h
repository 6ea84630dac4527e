#pragma once

#include "ProjetLogic.h"

namespace vl::ProjetLogic {

// Logic's windows read through the Accessibility layer: the "AXDocument" of each window in its
// "AXWindows" list, from the running Logic (LogicAX::app()).
class LogicWindowSourceAX final : public LogicWindowSource {
public:
    std::optional<std::vector<std::optional<QString>>> documents() const override;
};

// The package of the project open in the running Logic.
std::optional<QString> projetOuvert();

} // namespace vl::ProjetLogic
