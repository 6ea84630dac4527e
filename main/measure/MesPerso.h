#pragma once

#include "delays/DelaiArticulation.h"
#include "delays/PersonalTable.h"

#include <QString>
#include <QStringList>

namespace vl {
class Delais;
}

namespace vl::MesureTarnly {

// The personal measured table's folder, file and reader, which the delay engine also reads.
inline QString dossier() {
    return PersonalTable::folder();
}
inline QString fichierPerso() {
    return PersonalTable::file();
}
inline DelayTable lirePerso() {
    return PersonalTable::read();
}
inline TableRead lirePersoDetail() {
    return PersonalTable::readDetailed();
}

// Stores `groupe` alone under each of `cles` (trimmed of spaces and tabs, empty ones dropped, each
// once) in the personal measured table, keeping every other entry, then has `delais` read the table
// again. False when the table was not written: it could not be read, or it could not be decoded
// and could not be set aside, or the write failed.
bool enregistrer(Delais& delais, const DelaiGroupe& groupe, const QStringList& cles);

// Makes `track` (and the set `setName`, without ".plist") use the groups stored under exactly
// `instrument`. Nothing when the instrument is in no table or the track name is empty; otherwise the
// status line says what was done.
void associer(Delais& delais, const QString& track, const QString& instrument, const QString& setName);

} // namespace vl::MesureTarnly
