/*
 * Turns the delay groups, the current articulation and the user's choices into plain values that a
 * view can display, without touching a widget. For the panel, `face` picks what shows,
 * `listLayout` sizes the rows counted by `rowCount`, and `scrollTarget` names a row through
 * `rowId`. Articulation names are compared after `LogicAX::fold` on both sides. Nothing is kept
 * between calls: `toggleSection` edits sets held by its caller, and a later `sections` call reads
 * them. A status becomes a short form in `light` and full texts in `popover`.
 */
#include "ArtViewRules.h"

#include "delays/Delais.h"
#include "logic/LogicAX.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vl::ArtViewRules {

Face face(bool grille, const QList<DelaiGroupe>& groupes, const QString& track, const QString& setName,
          bool regionVisible, const QString& current) {
    // The tests run in order of priority: the grid wins over everything, and an empty table is
    // settled before the rest. With groups present, a visible region gives the table even when no
    // articulation is current.
    if (grille) return Face::grid;
    if (groupes.isEmpty()) {
        // A missing table is reported only when track and set are both named and either a region
        // is visible or an articulation is current.
        if (!track.isEmpty() && !setName.isEmpty() && (regionVisible || !current.isEmpty()))
            return Face::noTable;
        return Face::nothing;
    }
    if (regionVisible) return Face::table;
    if (!current.isEmpty()) return Face::noRegion;
    return Face::nothing;
}

int rowCount(const QList<DelaiGroupe>& groupes) {
    // A single group has no header line; two groups of 3 and 4 articulations give 3 + 1 + 4 + 1 =
    // 9 rows. Without groups the loop never runs and the count is 0.
    const int headers = groupes.size() == 1 ? 0 : 1;
    int count = 0;
    for (const DelaiGroupe& g : groupes)
        count += int(g.articulations.size()) + headers;
    return count;
}

ListLayout listLayout(const QList<DelaiGroupe>& groupes) {
    ListLayout out;
    out.rows = rowCount(groupes);
    // Nine rows give 5 * 23 = 115 with indicators and a padding of 10; three rows give 69 with
    // neither. The next two tests put their limit between five and six rows as well, so the three
    // lines change together.
    out.height = std::min(out.rows, 5) * 23.0;
    out.indicators = out.rows >= 6;
    out.trailingPadding = out.rows > 5 ? 10 : 0;
    // Must agree with the header lines counted by `rowCount`, or the height no longer matches the
    // rows.
    out.groupHeaders = groupes.size() >= 2;
    return out;
}

bool isCurrent(const QString& nom, const QString& current) {
    return !current.isEmpty() && LogicAX::fold(nom) == LogicAX::fold(current);
}

QString rowId(const DelaiGroupe& groupe, const DelaiArticulation& row) {
    return groupe.instrument + QLatin1Char('|') + row.nom;
}

std::optional<QString> scrollTarget(const QList<DelaiGroupe>& groupes, const QString& current) {
    if (current.isEmpty()) return std::nullopt;
    const QString key = LogicAX::fold(current);
    // An articulation present in two groups resolves to the first group's row. The identifier uses
    // the row's own spelling, not that of `current`, so it equals what `rowId` gives for that row.
    for (const DelaiGroupe& g : groupes)
        for (const DelaiArticulation& row : g.articulations)
            if (LogicAX::fold(row.nom) == key) return rowId(g, row);
    return std::nullopt;
}

QStringList ordre() {
    // `sections` looks families up by these exact strings: an item whose family is not among them
    // gets no section.
    return {QStringLiteral("Longs"), QStringLiteral("Shorts"), QStringLiteral("Effects")};
}

QList<Section> sections(const QList<ArtItem>& items, const QString& current, const QSet<QString>& ouvertes,
                        const QSet<QString>& fermees) {
    const QString key = LogicAX::fold(current);
    QHash<QString, QList<ArtItem>> byFamily;
    QSet<QString> withCurrent;
    // One pass groups the items and notes which families hold the current articulation. Appending
    // keeps the set's order inside a family; the order between families comes from `ordre`, since
    // a hash has none.
    for (const ArtItem& item : items) {
        const QString f = Delais::famille(item.name);
        byFamily[f].append(item);
        if (LogicAX::fold(item.name) == key) withCurrent.insert(f);
    }
    QList<Section> out;
    for (const QString& f : ordre()) {
        const auto it = byFamily.constFind(f);
        if (it == byFamily.constEnd()) continue;
        Section s;
        s.famille = f;
        s.items = *it;
        s.containsCurrent = withCurrent.contains(f);
        // Closing wins: a family in `fermees` stays shut even while it holds the current
        // articulation. Otherwise it opens by itself for the current articulation, and shuts again
        // when that moves elsewhere unless `ouvertes` lists it.
        s.open = !fermees.contains(f) && (s.containsCurrent || ouvertes.contains(f));
        out.append(s);
    }
    return out;
}

void toggleSection(const QString& famille, bool open, QSet<QString>& ouvertes, QSet<QString>& fermees) {
    // `open` is the state before the click, so an open section goes to `fermees`. The name also
    // leaves the other set, because one left in `fermees` would keep the section shut whatever
    // `ouvertes` holds.
    if (open) {
        fermees.insert(famille);
        ouvertes.remove(famille);
    } else {
        fermees.remove(famille);
        ouvertes.insert(famille);
    }
}

std::optional<qint64> contextDelay(const QString& articulation, const QList<DelaiGroupe>& groupes,
                                   std::optional<int> cc1) {
    const std::optional<DelaiArticulation> row = Delais::ligne(articulation, groupes);
    if (!row) return std::nullopt;
    return row->msFor(cc1, std::nullopt);
}

QString originSymbol(const QString& current, const QString& origine) {
    if (current.isEmpty() || origine.isEmpty()) return {};
    // Any other origin that is not empty counts as the computer.
    return origine == QLatin1String("ipad") ? QStringLiteral("ipad.landscape")
                                            : QStringLiteral("desktopcomputer");
}

QString originTooltip(const QString& origine) {
    return origine == QLatin1String("ipad") ? tr("Chosen on the iPad") : tr("Chosen on the Mac");
}

bool sideBySide(double width) {
    return width >= 560;
}

Light light(const EtatArticulations& etat) {
    using Cas = EtatArticulations::Cas;
    Light out;
    out.colour = etat.couleur();
    switch (etat.cas) {
    case Cas::complet:
        out.tooltip = tr("Delays found for every articulation");
        break;
    case Cas::partiel:
        // With 12 articulations and 3 missing, this reads 9/12.
        out.count = QStringLiteral("%1/%2").arg(etat.total - etat.manquent.size()).arg(etat.total);
        out.tooltip = tr("Some articulations have no delay: click for details");
        break;
    case Cas::aucunJeu:
        out.tooltip = tr("No articulation set on this track");
        break;
    case Cas::inconnu:
        out.tooltip = tr("Instrument not recognised or not measured: click for details");
        break;
    }
    return out;
}

Popover popover(const EtatArticulations& etat, const QSet<QString>& ignorees, const QString& track,
                const QString& setName, int articulations, bool enCours) {
    using Cas = EtatArticulations::Cas;
    Popover out;
    out.circle = etat.couleur();
    // Shared by the partial and unknown statuses. While a measurement runs the buttons are still
    // present, only disabled.
    const auto measures = [&] {
        out.measureButtons = true;
        out.measureOne = tr("Measure this instrument (about %ld min)", qint64(dureeMesure(articulations)));
        out.measureEnabled = !enCours;
    };
    switch (etat.cas) {
    case Cas::complet: {
        out.title = tr("Delays ready");
        out.circle = Color::tbrGreen();
        // A set has no stable order; sorting gives the same list for the same names each time.
        QStringList ignored(ignorees.begin(), ignorees.end());
        std::sort(ignored.begin(), ignored.end());
        // Ignored names are taken off the total: 12 articulations with 2 ignored are announced as
        // 10.
        out.lead =
            tr("Every articulation of this track (%ld) has a delay. They are applied automatically at the "
               "end of each take.",
               qint64(etat.total - ignored.size()));
        if (!ignored.isEmpty()) {
            out.ignored = ignored;
            out.ignoredLine = tr("Ignored (no delay, name only): %@", ignored.join(QStringLiteral(" · ")));
        }
        break;
    }
    case Cas::partiel: {
        out.title = tr("Some delays are missing");
        const qint64 missing = etat.manquent.size();
        out.lead = missing == 1
                       ? tr("1 of %ld articulations has no delay yet:", qint64(etat.total))
                       : tr("%ld of %ld articulations have no delay yet:", missing, qint64(etat.total));
        out.missingNames = etat.manquent.join(QStringLiteral(" · "));
        out.missingNote =
            tr("Measuring the instrument fills them in. Or ignore them: they will only be named, "
               "without delay.");
        out.ignoreButton =
            missing == 1 ? tr("Ignore this articulation") : tr("Ignore these %ld articulations", missing);
        measures();
        break;
    }
    case Cas::inconnu:
        out.title = tr("Instrument not recognised");
        out.lead = tr("VelmorTarnly has no measured delays for this track. Either its name doesn't match a "
                      "measured instrument, or the instrument has never been measured.");
        out.trackLine = tr("Track: %@", track);
        out.setLine = tr("Articulation set: %@", setName);
        out.chooseButton = true;
        measures();
        break;
    case Cas::aucunJeu:
        out.title = tr("No articulation set");
        out.circle = Color::tbrMuted();
        out.lead =
            tr("This track has no articulation set. In Logic's inspector, choose one in Articulation Set "
               "(for example the Ved Ozodevero set of the instrument), then VelmorTarnly can apply its "
               "delays.");
        break;
    }
    return out;
}

InstrumentChoice instrumentChoice(const QStringList& names, const QString& filtre) {
    InstrumentChoice out;
    out.placeholder = trCount("Search %ld measured instruments", qint64(names.size()), qint64(names.size()));
    const QString key = LogicAX::fold(filtre);
    for (const QString& name : names) {
        if (out.shown.size() >= maxInstruments) break;
        // A search text that folds to nothing lets names through up to the limit, so the order of
        // `names` decides which are kept.
        if (key.isEmpty() || LogicAX::fold(name).contains(key)) out.shown.append(name);
    }
    return out;
}

} // namespace vl::ArtViewRules
