#pragma once

#include "InspectorReaders.h"

#include "ax/Element.h"
#include "core/Task.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace vl {

class Delais;
class RegionRenamer;

// Writes a delay into Logic's selected region and names it: the Delay field beside its label
// before Logic 13, the Delay button from 13 (a direct value, else a double-click on its number and
// the field that opens). Each write is concluded once, with its own record: the trace goes to
// `DelayTrace::take`, the status line says the outcome. Main thread; each write is a task of the
// writer's own scope.
class RegionWriter final {
public:
    RegionWriter(Delais& engine, RegionRenamer& renamer);
    RegionWriter(const RegionWriter&) = delete;
    RegionWriter& operator=(const RegionWriter&) = delete;

    // `ms` copied to the pasteboard, then written in ticks at the tempo shown; `track` empty
    // leaves the region's name alone; `essai` counts the attempts while Logic shows no window.
    void apply(std::int64_t ms, const QString& label, const QString& track, int essai);
    // Logic shows `track` selected, read now (traced when it does not).
    Task<bool> showsTrack(QString track);
    // A write into Logic 13's inspector is pending.
    bool ecritureEnCours() const { return m_pendingWrites13 > 0; }

    // The floating articulation window hides for a while when it covers the point; true when it
    // did. Unset: nothing is hidden.
    std::function<bool(QPointF)> cacherSiSous;

private:
    // One write into Logic 13's Delay button: what its conclusion says.
    struct Attente13 {
        std::int64_t ms = 0;
        std::int64_t ticks = 0;
        int bpm = 0;
        bool sansTempo = false;
        QString label;
        QString track;
        ax::Pid pid = 0;
    };

    Task<void> write(std::int64_t ms, QString label, QString track, int essai);
    // The write into Logic 13's Delay button `bouton`.
    Task<void> write13(std::int64_t ms, QString label, QString track, ax::Element bouton,
                       QList<InspectorReaders::Node> nodes, ax::Pid pid);
    // The double-click on the button's number, the typing into the field it opens and the check of
    // what the button shows then; true when it shows `value`.
    Task<bool> enterByHand(QStringList& lines, ax::Element bouton, std::int64_t value, ax::Pid pid);
    // Types `value` into the field the double-click opened; true once it was typed.
    Task<bool> typeInField(QStringList& lines, const ax::Element& bouton, std::int64_t value, ax::Pid pid);
    Task<void> fin13(Attente13 attente, bool ok, QStringList lines);

    Delais& m_engine;
    RegionRenamer& m_renamer;
    int m_pendingWrites13 = 0;
    // Last: its tasks end before the members they use.
    TaskScope m_tasks;
};

} // namespace vl
