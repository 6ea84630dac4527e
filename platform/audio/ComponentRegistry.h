#pragma once

#include "AudioError.h"
#include "AudioUnit.h"
#include "AudioUnitNode.h"
#include "ComponentDescription.h"

#include "core/Installed.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vl {

struct InstantiationOptions {
    // Ask for the unit in a process of its own. Accepted; the unit is marked so.
    bool outOfProcess = false;
};

// Makes one unit of a component and hands it to `done` (or an error), now or later, on the main
// thread. A factory that never calls `done` models a unit that never finishes loading.
using AudioUnitFactory = std::function<void(
    const ComponentDescription& description, const InstantiationOptions& options,
    std::function<void(std::unique_ptr<AudioUnit> unit, std::optional<AudioError> error)> done)>;

// One installed component, as the component manager lists it.
struct AudioComponentInfo {
    ComponentDescription description;
    QString name;             // the component's own name, e.g. "Instrument simulé"
    QString manufacturerName; // e.g. "Velmor"
    std::uint32_t version = 0x10000;
    AudioUnitFactory factory;

    // The full name the component manager gives, "Maker: Plug-in" (the name alone without a
    // manufacturer's name). The flags are `description.componentFlags`.
    QString fullName() const;

    // A factory that builds the unit at once with `make`.
    static AudioUnitFactory
    immediate(std::function<std::unique_ptr<AudioUnit>(const ComponentDescription&)> make);
};

// The component manager: the audio components installed on this machine, found by their
// description (type, subtype, manufacturer). Safe to use from any thread.
class ComponentRegistry final {
public:
    using Completion =
        std::function<void(std::shared_ptr<AudioUnitNode> node, std::optional<AudioError> error)>;

    // An empty registry (tests fill their own).
    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // The machine's registry, installed by its owner with `ScopedComponentRegistry`. The program's
    // holds the built-in components (the simulated instrument and the built-in synth).
    static ComponentRegistry& current() { return Installed<ComponentRegistry>::get(); }
    // Adds the built-in components to `registry`.
    static void addBuiltIns(ComponentRegistry& registry);

    // Adds `info`, replacing a component of the same type, subtype and manufacturer.
    void add(AudioComponentInfo info);
    bool remove(const ComponentDescription& description);

    // The component of exactly this type, subtype and manufacturer.
    std::optional<AudioComponentInfo> find(std::uint32_t type, std::uint32_t subType,
                                           std::uint32_t manufacturer) const;
    std::optional<AudioComponentInfo> find(const ComponentDescription& description) const;
    // Its name and its manufacturer's name; empty texts when no such component is installed.
    QString name(std::uint32_t type, std::uint32_t subType, std::uint32_t manufacturer) const;
    QString manufacturerName(std::uint32_t type, std::uint32_t subType, std::uint32_t manufacturer) const;
    // Every component matching `query` (zero fields match anything), in the order added.
    std::vector<AudioComponentInfo> components(const ComponentDescription& query = {}) const;

    // Makes a node of the component asynchronously: the factory runs from the current clock's queue
    // (never inside this call) and `done` gets the node, or the error. An unknown component gives
    // the error "ComponentNotFound".
    void instantiate(const ComponentDescription& description, const InstantiationOptions& options,
                     Completion done) const;

private:
    mutable std::mutex m_lock;
    std::vector<AudioComponentInfo> m_components;
};

using ScopedComponentRegistry = Installed<ComponentRegistry>::Scope;

} // namespace vl
