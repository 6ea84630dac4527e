#pragma once

#include "../logic/LogicSimFixture.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicSession.h"
#include "logic/PatchTrackMaker.h"
#include "rack/Rack.h"
#include "rename/RenommageLogic.h"

#include <QDir>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace vl::test {

// The rename engine against the simulated Logic: a fresh engine, the report folder in the
// temporary home, and the report log's lines.
class RenameTest : public LogicSimTest {
protected:
    RenameTest() { QDir().mkpath(env.folders().developer()); }

    static QStringList lignes() { return LogicSession::current().kontaktLecture().releve(); }
    static bool contient(const QString& ligne) { return lignes().contains(ligne); }
    static QString renamedLine(const QString& nom, const QString& end) {
        return QStringLiteral("renommage → « ") + nom + QStringLiteral(" » : ") + end;
    }

    // Sets the engine's current track from the headers Logic shows now.
    void viser(RenommageLogic& r, PatchTrackMaker& maker, int numero) {
        r.enteteCourante = {};
        r.indexCourant = numero;
        for (const EntetePiste& e : run(maker.entetesPistes()))
            if (e.index == numero) r.enteteCourante = e.el;
    }

    template <typename T> T run(Task<T> task) { return test::run(env.clock(), std::move(task)); }
};

} // namespace vl::test
