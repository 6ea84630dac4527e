#pragma once

#include "../logic/LogicSimFixture.h"
#include "core/Folders.h"
#include "delays/Delais.h"
#include "rack/Rack.h"

#include <QCoreApplication>
#include <QDir>

#include <tuple>

namespace vl::test {

// The rack against the simulated Logic, with the developer folder in the temporary home; a test
// may set Logic's Record state (`RecordState`), fresh in each test, and place the program's own
// windows through the workspace (`placeOwnWindows`).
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

    // The program's own windows as the workspace lists them: bounds, on screen, floating.
    void placeOwnWindows(const QList<std::tuple<QRectF, bool, bool>>& windows) {
        QList<WindowInfo> infos;
        const auto own = std::int32_t(QCoreApplication::applicationPid());
        for (const auto& [bounds, onScreen, floating] : windows) {
            WindowInfo info;
            info.ownerPid = own;
            info.layer = floating ? 3 : 0;
            info.onScreen = onScreen;
            info.bounds = bounds;
            infos.append(info);
        }
        workspace().setWindowSource(own, [infos] { return infos; });
    }

    int changes = 0;
};

} // namespace vl::test
