#pragma once

#include "desktop/Alerts.h"

#include <QString>

#include <functional>

namespace vl::Installation {

// The texts of the offer by key ("titre", "info", "deplacer", "pas", "plus", "echec"), in the
// language `langue` picks; the key itself when unknown.
QString t(const QString& key);
// The UI language taken whole (UiLanguage::exactIndex): "fr" 1, "es" 2, anything else
// (absent, "en", "fr-FR") 0.
int langue();

// The offer for the program's bundle at `bundlePath`.
Alert offre(const QString& bundlePath);

// What the move does to the system, replaceable in tests.
struct Operations {
    std::function<bool(const QString&)> corbeille;                      // moves an item to the trash
    std::function<bool(const QString& from, const QString& to)> copier; // copies a bundle
    std::function<void(const QString&)> quarantaine;                    // clears the download quarantine
    // Starts the program of the bundle as a new instance; `done` follows on the main thread.
    std::function<void(const QString& bundle, std::function<void(bool)> done)> ouvrir;
    std::function<void()> quitter; // ends this instance
    static Operations systeme();
};

// At launch, outside the applications folders: offers to copy the program into the system
// applications folder and start the copy there. Returns true when this instance is leaving (the
// copy started); the caller then builds nothing more. Every other answer returns false.
bool proposerApplications(const Operations& operations = Operations::systeme());

} // namespace vl::Installation
