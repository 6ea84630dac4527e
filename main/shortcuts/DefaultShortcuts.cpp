/*
 * Adds the built-in buttons to the shortcut store, each step guarded by a flag in the user
 * defaults so that a button the user deletes is not added again. The launch steps spend their flag
 * through `claim` before doing any work, and add to the first context without keywords; if there
 * is none, they add nothing and still count as done. Seeding works the other way round: it can be
 * tried at many detection passes and sets its flag only once Logic's menus are readable.
 */
#include "DefaultShortcuts.h"

#include "Seeds.h"
#include "Store.h"
#include "UserKeys.h"
#include "articulations/Expression.h"
#include "ax/Trust.h"
#include "core/Defaults.h"
#include "logic/LogicAX.h"
#include "texts/Texts.h"

namespace vl {

namespace {
// These names are stored in the user defaults: changing one makes its step run again where it had
// already run.
const QString kSeeded = QStringLiteral("seeded");
const QString kUserKeysV1 = QStringLiteral("userKeysV1");
const QString kUserKeysV2 = QStringLiteral("userKeysV2");
const QString kOpenPlugins = QStringLiteral("openPluginsV1");
const QString kRenameOpenPlugins = QStringLiteral("renameOpenPluginsV1");
const QString kOpenMaster = QStringLiteral("openMasterV1");
const QString kCleanup = QStringLiteral("cleanupV1");

const QString trackPlugins = QStringLiteral("Ouvrir tous les plugins de la piste");
} // namespace

// An empty function falls back to `Expression::isOrwenSetup`, so the member can be called without
// a check.
DefaultShortcuts::DefaultShortcuts(Store& store, DeveloperMachine isOrwenSetup)
    : m_store(store),
      m_isOrwenSetup(isOrwenSetup ? std::move(isOrwenSetup) : DeveloperMachine(Expression::isOrwenSetup)) {}

// Tests and sets the flag in one call, so it returns true the first time and false afterwards,
// even if the caller then finds nothing to do.
bool DefaultShortcuts::claim(const QString& flag) {
    Defaults& defaults = Defaults::current();
    if (defaults.boolValue(flag, false)) return false;
    defaults.setValue(flag, true);
    return true;
}

std::optional<qsizetype> DefaultShortcuts::alwaysIndex(const QList<Contexte>& contexts) {
    for (qsizetype i = 0; i < contexts.size(); ++i)
        if (contexts[i].toujours()) return i;
    return std::nullopt;
}

void DefaultShortcuts::seedIfNeeded(ax::Pid pid) {
    // The cheap flag test comes first because each detection pass calls this; the menu walk is
    // reached only while seeding is still due.
    if (Defaults::current().boolValue(kSeeded, false)) return;
    if (!ax::isProcessTrusted(false)) return;
    const QList<MenuNode> catalogue = LogicAX::walk(pid);
    // Logic still starting, or its menus unreadable: the next detection pass tries again.
    if (catalogue.size() < minimumCatalogue) return;
    Defaults::current().setValue(kSeeded, true);
    // The rules work on a copy, so the store receives the finished list in one call.
    QList<Contexte> contexts = m_store.contexts();
    seed(contexts, catalogue);
    m_store.setContexts(contexts);
}

void DefaultShortcuts::seed(QList<Contexte>& contexts, const QList<MenuNode>& catalogue) {
    for (const Seed& rule : Seeds::all()) {
        const MenuNode* found = nullptr;
        // The first match in catalogue order wins, judged on the folded last title of the path.
        // The empty-path test must come first, as `last()` needs an element.
        for (const MenuNode& node : catalogue)
            if (!node.path.isEmpty() && rule.test(LogicAX::fold(node.path.last()))) {
                found = &node;
                break;
            }
        if (!found) continue;
        Contexte* zone = nullptr;
        // Zones are matched by exact name, so a rule whose context was renamed or removed adds
        // nothing.
        for (Contexte& c : contexts)
            if (c.name == rule.zone) {
                zone = &c;
                break;
            }
        if (!zone) continue;
        // Duplicates are judged by menu path within the zone, so two rules that reach the same
        // command there add one button, even with different labels.
        const bool present = std::any_of(zone->items.cbegin(), zone->items.cend(),
                                         [&](const Raccourci& r) { return r.menuPath == found->path; });
        if (present) continue;
        zone->items << Raccourci(rule.label.value_or(LogicAX::clean(found->path.last())),
                                 Raccourci::Kind::menu, found->path);
    }
}

void DefaultShortcuts::launchSteps() {
    // Announced and written once, whatever the steps add.
    const Store::Batch batch(m_store);
    // The order matters: the track plug-ins button must be in place before `addOpenMasterButton`
    // looks for it, and the clean-up button goes last.
    addUserKeysV1();
    addUserKeys(kUserKeysV2, UserKeys::v2());
    addOpenPluginsButton();
    addOpenMasterButton();
    addCleanupButton();
}

void DefaultShortcuts::addUserKeysV1() {
    // `claim` is evaluated first, so the flag is spent even when the setup test fails, and the
    // test is not repeated at a later launch.
    if (!claim(kUserKeysV1) || !m_isOrwenSetup()) return;
    // No seeding on the developer's machine: its own keys replace it.
    Defaults::current().setValue(kSeeded, true);
    // An index is kept rather than a reference, since `modify` hands over the list itself.
    // Changing a context's items does not move the context.
    const auto always = alwaysIndex(m_store.contexts());
    if (!always) return;
    m_store.modify([&](QList<Contexte>& contexts) {
        contexts[*always].items.removeIf([](const Raccourci& r) {
            return r.kind == Raccourci::Kind::menu &&
                   r.label == QStringLiteral("Cacher les pistes non sélectionnées");
        });
    });
    appendKeys(UserKeys::v1());
}

void DefaultShortcuts::addUserKeys(const QString& flag, const QList<Raccourci>& items) {
    if (!claim(flag) || !m_isOrwenSetup()) return;
    appendKeys(items);
}

void DefaultShortcuts::appendKeys(const QList<Raccourci>& items) {
    for (const Raccourci& item : items) {
        // Looked up afresh for each item, because `modify` changes the list. Keys added earlier in
        // this loop therefore count as used: of two items with the same `keyLabel`, just the first
        // is added.
        const auto always = alwaysIndex(m_store.contexts());
        if (!always) return;
        const QList<Raccourci>& present = m_store.contexts()[*always].items;
        const bool used = std::any_of(present.cbegin(), present.cend(),
                                      [&](const Raccourci& r) { return r.keyLabel == item.keyLabel; });
        if (used) continue;
        m_store.modify([&](QList<Contexte>& contexts) { contexts[*always].items << item; });
    }
}

void DefaultShortcuts::addOpenPluginsButton() {
    if (!claim(kOpenPlugins)) return;
    const auto always = alwaysIndex(m_store.contexts());
    if (!always) return;
    m_store.modify([&](QList<Contexte>& contexts) {
        contexts[*always].items.prepend(Raccourci(vl::tr(trackPlugins), Raccourci::Kind::openPlugins));
    });
}

void DefaultShortcuts::addOpenMasterButton() {
    // The rename has its own flag and covers every context. It matches the exact former label, so
    // a button the user renamed keeps its name.
    if (claim(kRenameOpenPlugins)) {
        m_store.modify([](QList<Contexte>& contexts) {
            for (Contexte& c : contexts)
                for (Raccourci& r : c.items)
                    if (r.kind == Raccourci::Kind::openPlugins &&
                        r.label == QStringLiteral("Ouvrir tous les plugins"))
                        r.label = trackPlugins;
        });
    }
    if (!claim(kOpenMaster)) return;
    const auto always = alwaysIndex(m_store.contexts());
    if (!always) return;
    m_store.modify([&](QList<Contexte>& contexts) {
        QList<Raccourci>& items = contexts[*always].items;
        // With the first plug-ins button at index 2, the new one goes in at 3, right after it;
        // with none, it goes to the top.
        qsizetype at = 0;
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].kind == Raccourci::Kind::openPlugins) {
                at = i + 1;
                break;
            }
        items.insert(at, Raccourci(vl::tr("Ouvrir tous les plugins du Master"), Raccourci::Kind::openPlugins,
                                   {QStringLiteral("master")}));
    });
}

void DefaultShortcuts::addCleanupButton() {
    if (!claim(kCleanup)) return;
    const auto always = alwaysIndex(m_store.contexts());
    if (!always) return;
    m_store.modify([&](QList<Contexte>& contexts) {
        contexts[*always].items << Raccourci(vl::tr("Nettoyage (audio inutilisé)"), Raccourci::Kind::cleanup);
    });
}

} // namespace vl
