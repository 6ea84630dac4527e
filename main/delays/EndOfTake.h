#pragma once

#include "RegionRenamer.h"
#include "RegionWriter.h"

#include "core/Task.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vl {

class Delais;

// After a take: the played articulation's delay and name written into the recorded region of the
// take's own track (the one Logic showed selected as the take started), once the inspector shows it
// (up to nine checks, 0.5 s apart), a mixed take handed to take splitting, a take without
// articulation handed to the Piano Roll re-read. Right before each write (the delay or the name, of
// the take or of each part of a split take) Logic must still show that track selected; otherwise
// nothing is written and the status line says why. Main thread; each take's end and each write is a
// task of its own scope. It holds the region writer and renamer that every write of the engine goes
// through.
class EndOfTake final {
public:
    explicit EndOfTake(Delais& engine);
    EndOfTake(const EndOfTake&) = delete;
    EndOfTake& operator=(const EndOfTake&) = delete;

    // `track` is the take's own track; empty when Logic showed no single selected track as it started.
    void appliquerPrise(const QStringList& articulations, const QString& track, int essai);
    // One part of a split take: the same lookup and write, the status line left alone when the
    // table has no row.
    void appliquerArticulation(const QString& art, const QString& track);

    RegionWriter& writer() { return m_writer; }
    const RegionWriter& writer() const { return m_writer; }
    RegionRenamer& renamer() { return m_renamer; }
    const RegionRenamer& renamer() const { return m_renamer; }

    // The trace form of a list: ["a", "b"].
    static QString liste(const QStringList& names);

private:
    Task<void> endTake(QStringList articulations, QString track, int essai);
    // Logic still shows `track` selected; otherwise the status line says the region of `track` was
    // left as it was (`art` names the take).
    Task<bool> stillShown(QString art, QString track);
    Task<void> appliquer(QString art, QString track, bool partOfSplit);

    Delais& m_engine;
    RegionRenamer m_renamer;
    RegionWriter m_writer{m_engine, m_renamer};
    // Last: its tasks end before the members they use.
    TaskScope m_tasks;
};

} // namespace vl
