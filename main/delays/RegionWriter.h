#pragma once

#include "InspectorReaders.h"

#include "ax/Element.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace vl {

class Delais;
class RegionRenamer;

// Writes a delay into Logic's selected region and names it: the Delay field beside its label
// before Logic 13, the Delay button from 13 (a direct value, else a double-click on its number and
// the field that opens). Each write is concluded once, with its own record: the trace goes to
// `Delais::log`, the status line says the outcome. Main thread; later steps run on the clock.
class RegionWriter final {
public:
    RegionWriter(Delais& engine, RegionRenamer& renamer);
    RegionWriter(const RegionWriter&) = delete;
    RegionWriter& operator=(const RegionWriter&) = delete;

    // `ms` copied to the pasteboard, then written in ticks at the tempo shown; `track` empty
    // leaves the region's name alone; `essai` counts the attempts while Logic shows no window.
    void apply(std::int64_t ms, const QString& label, const QString& track, int essai);
    // The write into Logic 13's Delay button `bouton`.
    void apply13(std::int64_t ms, const QString& label, const QString& track, const ax::Element& bouton,
                 const QList<InspectorReaders::Node>& nodes, ax::Pid pid);
    // A write into Logic 13's inspector is pending.
    bool ecritureEnCours() const { return !m_attente.isEmpty(); }

    // The floating articulation window hides for a while when it covers the point; true when it
    // did. Unset: nothing is hidden.
    std::function<bool(QPointF)> cacherSiSous;

private:
    struct Attente13 {
        int id = 0;
        std::int64_t ms = 0;
        std::int64_t ticks = 0;
        int bpm = 0;
        bool sansTempo = false;
        QString label;
        QString track;
        ax::Pid pid = 0;
    };

    void fieldStep(int id, QStringList lines, const ax::Element& bouton, std::int64_t value);
    void check(int id, QStringList lines, const ax::Element& bouton, std::int64_t value);
    void fin13(int id, bool ok, QStringList lines);
    void later(double seconds, std::function<void()> step);

    Delais& m_engine;
    RegionRenamer& m_renamer;
    QList<Attente13> m_attente;
    int m_nextId = 1;
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};

} // namespace vl
