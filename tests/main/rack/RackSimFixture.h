#pragma once

#include "../logic/LogicSimFixture.h"
#include "core/Folders.h"
#include "delays/Delais.h"
#include "rack/Rack.h"
#include "rack/RackEnvironment.h"

#include <QDir>

namespace vl::test {

// The rack against the simulated Logic, with the developer folder in the temporary home and an
// environment of its own; a test may set Logic's Record state (`RecordState`), fresh in each test.
class RackSimTest : public LogicSimTest {
protected:
    RackSimTest() { QDir().mkpath(env.folders().developer()); }

    static sim::Track track(const QString& name, const QStringList& effects, const QString& instrument = {}) {
        sim::Track t;
        t.name = name;
        t.instrument = sim::Plugin{instrument, false};
        for (const QString& e : effects)
            t.effects.append(sim::Plugin{e, false});
        return t;
    }

    // Counts every change signal of the rack.
    int watch(Rack& rack) {
        for (auto signal :
             {&Rack::trackNameChanged, &Rack::slotsChanged, &Rack::instrumentChanged, &Rack::outputsChanged,
              &Rack::openIDChanged, &Rack::messageChanged, &Rack::stripNamesChanged})
            QObject::connect(&rack, signal, &rack, [this] { ++changes; });
        return changes;
    }

    static QStringList ids(const Rack& rack) {
        QStringList out;
        for (const RackSlot& s : rack.rackSlots())
            out.append(s.id);
        return out;
    }

    int changes = 0;
    RackEnvironment environment;
    ScopedRackEnvironment scopedEnvironment{environment};
};

} // namespace vl::test
