/*
 * Decides what happens to a recorded region once a take is over. `endTake` sorts the cases:
 * unknown track, no articulation, region not yet visible, several articulations, or a single one,
 * which goes on to `appliquer`. `appliquer` looks up the delay row and either writes the delay
 * through the region writer or, without a row, only renames the region. Parts of a split take
 * enter directly at `appliquer`. Both paths ask `stillShown` before they act on the region,
 * because Logic may have moved to another track or a new recording during the waits.
 */
#include "EndOfTake.h"

#include "Delais.h"
#include "DelayTrace.h"

#include "core/Clock.h"
#include "core/Trace.h"
#include "logic/ArticulationSet.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "logic/RecordState.h"
#include "texts/Texts.h"

namespace vl {

namespace {

// A missing reference shows as "?" in the trace, so it can't be confused with a real value of 0.
QString reference(const std::optional<int>& value) {
    return value ? QString::number(*value) : QStringLiteral("?");
}

} // namespace

EndOfTake::EndOfTake(Delais& engine) : m_engine(engine) {}

QString EndOfTake::liste(const QStringList& names) {
    QStringList quoted;
    for (const QString& n : names)
        quoted.append(u'"' + n + u'"');
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

void EndOfTake::appliquerPrise(const QStringList& articulations, const QString& track, int essai) {
    // The coroutine takes its arguments by value, so it holds its own copies in its frame. With
    // references it would read the caller's lists after this call has returned.
    m_tasks.start(endTake(articulations, track, essai));
}

// A false result is already concluded here: traced, counted in `finApplications` and explained in
// the status line. Callers therefore just return, and must not count or report it again.
Task<bool> EndOfTake::stillShown(QString art, QString track) {
    // The next take has started: its region is the selected one now, and nothing drives Logic
    // while it records.
    if (RecordState::current().recording()) {
        writeTrace(lcDelayTrace(),
                   QStringLiteral("fin de prise : Logic enregistre de nouveau, région de « ") + track +
                       QStringLiteral(" » laissée telle quelle"));
        ++Delais::finApplications;
        m_engine.setMessage(tr("Logic is recording again: the region of “%@” was left as it was.", track),
                            track);
        co_return false;
    }
    const bool shown = co_await m_writer.showsTrack(track);
    if (shown) co_return true;
    writeTrace(lcDelayTrace(), QStringLiteral("fin de prise : Logic ne montre plus la piste « ") + track +
                                   QStringLiteral(" » → rien appliqué"));
    ++Delais::finApplications;
    // `art` is empty when `endTake` asks for a take without any articulation; the message then has
    // no articulation to name.
    if (art.isEmpty())
        m_engine.setMessage(
            tr("“%@” is not the track selected in Logic: the region was left as it was.", track), track);
    else
        m_engine.setMessage(
            tr("Recording done (%@): Logic now shows another track, so the region of “%@” was "
               "left as it was.",
               art, track),
            track);
    co_return false;
}

Task<void> EndOfTake::endTake(QStringList articulations, QString track, int essai) {
    ArticulationListening* listener = m_engine.listener();
    if (track.isEmpty()) {
        writeTrace(lcDelayTrace(), QStringLiteral("fin de prise : rien appliqué (piste inconnue)"));
        m_engine.setMessage(
            tr("Recording done: Logic showed no single selected track as the take started, so "
               "the region was left as it was."));
        co_return;
    }
    if (articulations.isEmpty()) {
        // With neither played articulations nor a set on the track, a re-read would have no names
        // to assign, so the take ends here.
        if (!listener || listener->articulations().isEmpty()) {
            writeTrace(lcDelayTrace(),
                       QStringLiteral("fin de prise : piste sans articulations → rien appliqué"));
            m_engine.setMessage(tr("Recording done: no articulation was played and the track has no "
                                   "articulation set, so the region was left as it was."),
                                track);
            co_return;
        }
        const QString none;
        const bool shown = co_await stillShown(none, track);
        if (!shown) co_return;
        writeTrace(
            lcDelayTrace(),
            QStringLiteral("fin de prise : aucune articulation choisie dans Tarnly → lecture des notes "
                           "(Re-read automatique, Piano Roll non ouvert)"));
        co_await sleep(0.7);
        // Set before `auto_` starts, so that the re-read begins with the flag already in place.
        m_engine.setReReadApresPrise(true);
        m_engine.auto_(track, true, true);
        co_return;
    }
    // The recorded region shows in the inspector after a few reads, 0.5 s apart, or never.
    for (; !m_engine.regionVisible(); ++essai) {
        // Starting from 0, the region is checked at `essai` 0 to 8 with eight waits of 0.5 s
        // between the checks, which gives the 4 s named in the trace. A caller that passes a
        // higher `essai` shortens the wait.
        if (essai > 7) {
            writeTrace(
                lcDelayTrace(),
                QStringLiteral("fin de prise : rien appliqué après 4 s (région non visible, articulations ") +
                    liste(articulations) + u')');
            m_engine.setMessage(
                tr("Recording done (%@): open the inspector (I) with the Region section to apply the "
                   "delay and name.",
                   articulations.first()),
                track);
            co_return;
        }
        // Polling comes before the sleep, so the next `regionVisible()` check leaves half a second
        // for the new read to arrive.
        m_engine.poll();
        co_await sleep(0.5);
    }
    if (essai > 0)
        writeTrace(lcDelayTrace(),
                   QStringLiteral("fin de prise : région visible après %1 relecture(s)").arg(essai));
    writeTrace(lcDelayTrace(), QStringLiteral("fin de prise : piste « ") + track +
                                   QStringLiteral(" », articulation(s) ") + liste(articulations) +
                                   QStringLiteral(", CC1 ") +
                                   reference(listener ? listener->cc1Reference() : std::nullopt) +
                                   QStringLiteral(", vélocité moyenne ") +
                                   reference(listener ? listener->velociteReference() : std::nullopt));
    // Only different names make a mixed take: "Legato", "Legato" counts as one and goes on to
    // `appliquer`, while "Legato", "Staccato", "Legato" counts as two. `proposer` still receives
    // the full list, with its order and repeats.
    QStringList distinct = articulations;
    distinct.removeDuplicates();
    if (distinct.size() >= 2) {
        writeTrace(lcDelayTrace(),
                   QStringLiteral("fin de prise : articulations mélangées ") + liste(articulations));
        TakeSplitting* splitting = m_engine.takeSplitting();
        // When `proposer` returns true, it has taken over the take and the status line is left to
        // it. Otherwise the user is told to split the region by hand.
        if (splitting && splitting->proposer(articulations, track)) co_return;
        m_engine.setMessage(
            tr("Take with several articulations (%@): split the region, then re-read each part.",
               articulations.join(QStringLiteral(", "))),
            track);
        co_return;
    }
    const QString art = articulations.first();
    co_await appliquer(art, track, false);
}

void EndOfTake::appliquerArticulation(const QString& art, const QString& track) {
    m_tasks.start(appliquer(art, track, true));
}

Task<void> EndOfTake::appliquer(QString art, QString track, bool partOfSplit) {
    const QList<DelaiGroupe> groups = m_engine.groupes(track);
    // An exact row wins; the approximate lookup runs only when there is none, and its row then
    // stands in for the missing one.
    std::optional<DelaiArticulation> row = Delais::ligneExacte(art, groups);
    const auto approx = row ? std::nullopt : Delais::approchee(art, groups);
    if (!row && approx) row = approx->second;
    if (!row) {
        QStringList lines{
            (partOfSplit ? QStringLiteral("Découpage — « ") : QStringLiteral("Fin de prise — « ")) + art +
            QStringLiteral(" » : aucun délai dans la table pour ") + track +
            QStringLiteral(", nom seulement")};
        const bool shown = co_await stillShown(art, track);
        if (!shown) co_return;
        // If Logic is no longer running, the renaming is skipped, but the report below is still
        // written and the application counted.
        if (const std::optional<RunningApplication> logic = LogicAX::app())
            m_renamer.renameRegion(track + QStringLiteral(" · ") + art, logic->processIdentifier(), lines);
        DelayTrace::take(lines);
        if (!partOfSplit)
            m_engine.setMessage(tr("“%@”: no delay in the table for this track — region named only.", art),
                                track);
        co_return;
    }
    if (!partOfSplit) {
        // This block only feeds the trace; `row` is already chosen. The substitute is mentioned
        // only if no row of the track has the same folded name as `art`.
        if (const auto substitute = Delais::approchee(art, groups)) {
            bool named = false;
            const QString key = LogicAX::fold(art);
            for (const DelaiGroupe& g : groups)
                for (const DelaiArticulation& r : g.articulations)
                    named = named || LogicAX::fold(r.nom) == key;
            if (!named)
                writeTrace(lcDelayTrace(), QStringLiteral("fin de prise : « ") + art +
                                               QStringLiteral(" » sans délai mesuré → valeur de « ") +
                                               substitute->first + QStringLiteral(" » reprise"));
        }
    }
    ArticulationListening* listener = m_engine.listener();
    // Without a listener both references are empty, and `msFor` has to choose the delay without
    // them.
    const qint64 ms = row->msFor(listener ? listener->cc1Reference() : std::nullopt,
                                 listener ? listener->velociteReference() : std::nullopt);
    // The check stays directly before the write, with no other wait in between, so that the delay
    // can't land in a region of another track.
    const bool shown = co_await stillShown(art, track);
    if (!shown) co_return;
    m_writer.apply(ms, art, track, 0);
}

} // namespace vl
