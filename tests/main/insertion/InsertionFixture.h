#pragma once

#include "../library/LibraryFixture.h"
#include "../rack/RackSimFixture.h"
#include "audio/ComponentRegistry.h"
#include "insertion/Insertion.h"
#include "library/Library.h"
#include "sim/LogicBuilder.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace vl::test {

// Insertion against the simulated Logic: a library with no plug-ins of its own (an empty list of
// Logic's plug-ins, a component manager of its own), the rack, and the insertion between them.
class InsertionTest : public RackSimTest {
protected:
    InsertionTest() {
        QFile bundled(QDir(env.root()).filePath("plugins-logic.json"));
        if (bundled.open(QIODevice::WriteOnly)) bundled.write("[]");
        bundled.close();
        options.registry = &registry;
        options.bundledPlugins = bundled.fileName();
    }

    // A Logic with one selected track "Piano" (an instrument and `effects`), the inspector shown.
    static std::unique_ptr<sim::SimulatedLogic> logicWith(const sim::InsertMenuOptions& menu,
                                                          sim::Language language = sim::Language::en,
                                                          const QStringList& effects = {}) {
        return sim::LogicBuilder()
            .language(language)
            .components(nullptr)
            .track(track("Piano", effects, "Alchemy"))
            .selected({1})
            .on(QStringLiteral("inspector"))
            .insertMenu(menu)
            .build();
    }

    // Makes the library, the rack and the insertion (after Logic, as at launch); the rack reads once.
    void start() {
        library = std::make_unique<Library>(options);
        rack = std::make_unique<Rack>();
        insertion = std::make_unique<Insertion>(*library, *rack);
        rack->refresh();
    }

    QStringList effectsOf(sim::SimulatedLogic& logic, int number = 1) {
        QStringList out;
        for (const sim::Plugin& p : logic.model().tracks().track(number).effects)
            out.append(p.name);
        return out;
    }

    ComponentRegistry registry;
    LibraryOptions options;
    std::unique_ptr<Library> library;
    std::unique_ptr<Rack> rack;
    std::unique_ptr<Insertion> insertion;
};

} // namespace vl::test
