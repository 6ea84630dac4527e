#pragma once

#include "project/ProjetLogic.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace vl::Optimisation {

// One channel strip that only tracks without regions use: a candidate for deactivation.
struct Ligne {
    qint64 id = 0;         // the number of the first track using the strip
    QString nom;           // that track's name
    qint64 tranche = 0;    // the strip's id
    std::uint8_t type = 0; // 0x43 instrument strip, 0x40 audio strip
    QString detail;        // the instrument text shown in the list
    bool coche = false;    // ticked for deactivation

    bool operator==(const Ligne&) const = default;
};

constexpr std::uint8_t trancheInstrument = 0x43;
constexpr std::uint8_t trancheAudio = 0x40;

// The candidate strips of one reading, in track order. Pure: any thread.
std::vector<Ligne> candidats(const ProjetLogic::Lecture& lecture);

// One row of a package's weight table, identified by its label.
struct Poids {
    QString id;              // the label
    qint64 octets = 0;       // bytes allocated on disk
    QString note;            // a short explanation
    bool nettoyable = false; // something the optimisation can remove

    bool operator==(const Poids&) const = default;
};

// Bytes on disk of a file, or of every regular file under a folder (hidden ones and the insides of
// packages included; folders and links add nothing). 0 for what does not exist. Any thread.
qint64 taille(const QString& chemin);
// The weight rows of a package. Any thread.
std::vector<Poids> mesurer(const QString& paquet);
// The estimated saving of the copy: the autosave always, the undo history and the project file
// backups when they are left out. Rows are recognised by their label.
qint64 gainCopie(const std::vector<Poids>& poids, bool viderAnnulation, bool sansSauvegardes);

} // namespace vl::Optimisation
