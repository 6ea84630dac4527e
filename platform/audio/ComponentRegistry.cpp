/*
 * Keeps a locked list of audio components and makes engine nodes from them. Lookups copy an entry
 * out under the lock, so what they return stays usable after another thread replaces or removes
 * it. Making a node goes from the lookup, through the current clock's queue, to the entry's
 * factory, and the unit that comes back is wrapped in a node for the caller.
 */
#include "ComponentRegistry.h"

#include "BuiltinSynth.h"
#include "SimulatedInstrument.h"
#include "core/Clock.h"

namespace vl {

AudioUnitFactory
AudioComponentInfo::immediate(std::function<std::unique_ptr<AudioUnit>(const ComponentDescription&)> make) {
    // Here `done` runs before the factory returns; a null from `make` is passed on with no error
    // beside it.
    return [make = std::move(make)](const ComponentDescription& description, const InstantiationOptions&,
                                    auto done) { done(make(description), std::nullopt); };
}

QString AudioComponentInfo::fullName() const {
    return manufacturerName.isEmpty() ? name : manufacturerName + QStringLiteral(": ") + name;
}

void ComponentRegistry::addBuiltIns(ComponentRegistry& registry) {
    registry.add(SimulatedInstrument::componentInfo());
    registry.add(BuiltinSynth::componentInfo());
}

namespace {
// Exact identity of an entry: unlike in matches(), a zero is compared as a plain value.
bool sameComponent(const ComponentDescription& a, const ComponentDescription& b) {
    return a.componentType == b.componentType && a.componentSubType == b.componentSubType &&
           a.componentManufacturer == b.componentManufacturer;
}
} // namespace

void ComponentRegistry::add(AudioComponentInfo info) {
    std::lock_guard guard(m_lock);
    for (auto& existing : m_components) {
        if (sameComponent(existing.description, info.description)) {
            // The new entry takes the old one's place, so the order that components() reports is
            // unchanged.
            existing = std::move(info);
            return;
        }
    }
    m_components.push_back(std::move(info));
}

bool ComponentRegistry::remove(const ComponentDescription& description) {
    std::lock_guard guard(m_lock);
    for (auto it = m_components.begin(); it != m_components.end(); ++it) {
        if (sameComponent(it->description, description)) {
            m_components.erase(it);
            return true;
        }
    }
    return false;
}

std::optional<AudioComponentInfo> ComponentRegistry::find(std::uint32_t type, std::uint32_t subType,
                                                          std::uint32_t manufacturer) const {
    return find(ComponentDescription{type, subType, manufacturer, 0, 0});
}

std::optional<AudioComponentInfo> ComponentRegistry::find(const ComponentDescription& description) const {
    std::lock_guard guard(m_lock);
    for (const auto& info : m_components)
        if (sameComponent(info.description, description)) return info;
    return std::nullopt;
}

QString ComponentRegistry::name(std::uint32_t type, std::uint32_t subType, std::uint32_t manufacturer) const {
    // No lock is taken here, as find() takes it and one thread must not lock m_lock twice.
    const auto info = find(type, subType, manufacturer);
    return info ? info->name : QString();
}

QString ComponentRegistry::manufacturerName(std::uint32_t type, std::uint32_t subType,
                                            std::uint32_t manufacturer) const {
    const auto info = find(type, subType, manufacturer);
    return info ? info->manufacturerName : QString();
}

std::vector<AudioComponentInfo> ComponentRegistry::components(const ComponentDescription& query) const {
    std::lock_guard guard(m_lock);
    std::vector<AudioComponentInfo> found;
    for (const auto& info : m_components)
        if (info.description.matches(query)) found.push_back(info);
    return found;
}

void ComponentRegistry::instantiate(const ComponentDescription& description,
                                    const InstantiationOptions& options, Completion done) const {
    // The entry is fixed now: removing or replacing the component before the callback runs does
    // not affect this request. The callback holds copies and not the registry, and m_lock is
    // already released, so a factory may itself call the registry.
    const auto info = find(description);
    Clock::current().schedule(0, [info, description, options, done = std::move(done)] {
        // An entry registered without a factory is reported just like an unknown component.
        if (!info || !info->factory) {
            done(nullptr,
                 audioError(AudioErrorCode::ComponentNotFound,
                            QStringLiteral("Composant audio introuvable (%1).").arg(description.text())));
            return;
        }
        info->factory(description, options,
                      [options, done](std::unique_ptr<AudioUnit> unit, std::optional<AudioError> error) {
                          if (!unit) {
                              done(nullptr, std::move(error));
                              return;
                          }
                          // The mark is set while the unit is still held here; the next line moves
                          // it into the node.
                          unit->setOutOfProcess(options.outOfProcess);
                          done(std::make_shared<AudioUnitNode>(std::move(unit)), std::nullopt);
                      });
    });
}

} // namespace vl
