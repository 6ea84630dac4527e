/*
 * Merges measured delay groups into the personal table on disk and has the delay engine read it
 * again. Both public functions build a list of key and groups, take a base table from
 * tableToWrite, merge the two with withChanges and write the whole result with ecrire. Without a
 * base table nothing is written, because a full rewrite would drop the entries that could not be
 * read. The engine reloads whether or not the write went through.
 */
#include "MesPerso.h"

#include "core/AtomicWrite.h"
#include "core/Blanks.h"
#include "core/JsonFile.h"
#include "delays/Delais.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace vl::MesureTarnly {

namespace {

// The table as it stands, or nothing when writing over it could lose entries. An undecodable file
// is moved aside first, so its bytes survive the write that replaces it.
std::optional<DelayTable> tableToWrite() {
    TableRead read = lirePersoDetail();
    switch (read.status) {
    case TableRead::Ok:
        return std::move(read.table);
    case TableRead::Missing:
        // No file means no entry to lose, so the first write starts from an empty table.
        return DelayTable();
    case TableRead::Undecodable:
        if (keepAside(fichierPerso(), QStringLiteral("undecodable")).isEmpty()) return std::nullopt;
        return DelayTable();
    case TableRead::Unreadable:
        return std::nullopt;
    }
    return std::nullopt;
}

bool ecrire(const DelayTable& table) {
    QDir().mkpath(dossier());
    return writeAtomically(fichierPerso(), encodeTable(table));
}

DelayTable withChanges(const DelayTable& table, const QList<DelayTable::Entry>& changes) {
    std::vector<DelayTable::Entry> entries = table.entries();
    // An existing key keeps its place and has its groups replaced, not added to; a new key goes to
    // the end. Entries A, B with changes B, C give A, the new B, then C.
    for (const DelayTable::Entry& change : changes) {
        auto same = std::find_if(entries.begin(), entries.end(),
                                 [&](const DelayTable::Entry& entry) { return entry.first == change.first; });
        if (same != entries.end())
            same->second = change.second;
        else
            entries.push_back(change);
    }
    return DelayTable(std::move(entries));
}

} // namespace

bool enregistrer(Delais& delais, const DelaiGroupe& groupe, const QStringList& cles) {
    QList<DelayTable::Entry> changes;
    QStringList seen;
    for (const QString& raw : cles) {
        const QString key = trimSpacesAndTabs(raw);
        // Keys are compared after trimming, so " Violins" and "Violins" make one entry.
        if (key.isEmpty() || seen.contains(key)) continue;
        seen.append(key);
        changes.append({key, QList<DelaiGroupe>{groupe}});
    }
    bool written = false;
    if (const std::optional<DelayTable> table = tableToWrite())
        written = ecrire(withChanges(*table, changes));
    delais.rechargerPerso(true);
    return written;
}

void associer(Delais& delais, const QString& track, const QString& instrument, const QString& setName) {
    const QList<DelaiGroupe> groupes = delais.groupesDuNom(instrument);
    // An unknown instrument or an unnamed track ends here, before the file is touched.
    if (groupes.isEmpty() || track.isEmpty()) return;
    // The groups themselves are stored, not a link to the instrument: storing new delays under the
    // instrument's key alone leaves this track's entry as it is.
    QList<DelayTable::Entry> changes{{track, groupes}};
    QString set = setName;
    set.remove(QStringLiteral(".plist"));
    if (!set.isEmpty()) changes.append({set, groupes});
    bool written = false;
    if (const std::optional<DelayTable> table = tableToWrite())
        written = ecrire(withChanges(*table, changes));
    delais.rechargerPerso(true);
    if (written)
        delais.setMessage(tr("“%@” now uses the delays of %@.", track, instrument));
    else
        delais.setMessage(tr("The delays could not be stored: %@", fichierPerso()));
}

} // namespace vl::MesureTarnly
