#pragma once

#include "ContextDetection.h"
#include "DefaultShortcuts.h"
#include "Live.h"
#include "Nettoyage.h"
#include "ShortcutRunner.h"
#include "Store.h"

#include <QObject>

namespace vl {

// The shortcut engine as the application delegate holds it: the store, the live state, the
// runner, context detection and the default buttons, wired together once.
class VelmorShortCuts final : public QObject {
    Q_OBJECT
public:
    // What other subsystems supply. An empty hook falls back to: no opening of plug-ins (the
    // runner answers that it is not available), the modal Clean Up alert, and the developer
    // folders test.
    struct Hooks {
        ShortcutRunner::OpenAll openAll;
        Nettoyage::Confirmation confirmer;
        DefaultShortcuts::DeveloperMachine isOrwenSetup;
    };

    explicit VelmorShortCuts(Hooks hooks = {}, QObject* parent = nullptr);

    Store& store() { return m_store; }
    Live& live() { return m_live; }
    ShortcutRunner& runner() { return m_runner; }
    ContextDetection& detection() { return m_detection; }
    DefaultShortcuts& defaultShortcuts() { return m_defaults; }
    const Nettoyage& nettoyage() const { return m_nettoyage; }

private:
    Store m_store;
    Live m_live;
    Nettoyage m_nettoyage;
    ShortcutRunner m_runner;
    DefaultShortcuts m_defaults;
    ContextDetection m_detection;
};

} // namespace vl
