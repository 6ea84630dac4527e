/*
 * Asks the running Logic, through its accessibility tree, which document each of its windows
 * shows, and hands that source to the overload of projetOuvert that takes one.
 */
#include "LogicWindowSourceAX.h"

#include "ax/Attributes.h"
#include "logic/LogicAX.h"

namespace vl::ProjetLogic {

// Nullopt means that Logic is not running; an empty list means that it runs but gave no windows.
std::optional<std::vector<std::optional<QString>>> LogicWindowSourceAX::documents() const {
    const auto logic = LogicAX::app();
    if (!logic) return std::nullopt;
    const ax::Element application = ax::Element::application(logic->processIdentifier());
    std::vector<std::optional<QString>> documents;
    ax::Value windows;
    if (application.copyAttributeValue(ax::attr::kWindows, windows) != ax::Error::success) return documents;
    const auto liste = windows.toElements();
    if (!liste) return documents;
    for (const ax::Element& fenetre : *liste) {
        ax::Value document;
        std::optional<QString> texte;
        if (fenetre.copyAttributeValue(ax::attr::kDocument, document) == ax::Error::success)
            texte = document.toString();
        // A window whose document cannot be read still adds an empty entry, so the list keeps one
        // entry per window.
        documents.push_back(texte);
    }
    return documents;
}

std::optional<QString> projetOuvert() {
    return projetOuvert(LogicWindowSourceAX());
}

} // namespace vl::ProjetLogic
