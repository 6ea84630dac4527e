#pragma once

#include "Contexte.h"
#include "ax/Element.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vl {

class Store;
struct MenuNode;

// The buttons a user gets without editing anything: seeding from Logic's menus the first time
// they can be read, and the one-time additions at launch, each under its versioned flag in the
// user defaults (set before its change). Main thread.
class DefaultShortcuts final {
public:
    // True on the developer's own machine, where the ready-made key sets are added
    // (`Expression::isOrwenSetup` unless given).
    using DeveloperMachine = std::function<bool()>;

    explicit DefaultShortcuts(Store& store, DeveloperMachine isOrwenSetup = {});

    // Seeds the default contexts from Logic's menu catalogue once; does nothing (and is tried
    // again later) while the program is not trusted or the menus are not readable yet.
    void seedIfNeeded(ax::Pid pid);

    // The launch steps, in order.
    void launchSteps();
    void addUserKeysV1();
    void addUserKeys(const QString& flag, const QList<Raccourci>& items);
    void addOpenPluginsButton();
    void addOpenMasterButton();
    void addCleanupButton();

    // The fewest commands a catalogue must hold to be taken as Logic's complete menus.
    static constexpr int minimumCatalogue = 51;

    // Applies the seed rules to `contexts` with `catalogue`.
    static void seed(QList<Contexte>& contexts, const QList<MenuNode>& catalogue);
    // The position of the first context without keywords.
    static std::optional<qsizetype> alwaysIndex(const QList<Contexte>& contexts);

private:
    // Sets `flag`; false when it was already set (the step has run before).
    static bool claim(const QString& flag);
    // Appends each item whose key label the always context does not use yet.
    void appendKeys(const QList<Raccourci>& items);

    Store& m_store;
    DeveloperMachine m_isOrwenSetup;
};

} // namespace vl
