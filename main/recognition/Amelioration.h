#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The improvement data: what the program could not read, and the Kontakt fingerprints it named,
// kept for the maker. Main thread.
namespace vl::Amelioration {

// "ameliorations" in the application's data folder; it also holds the reading-rule files. Not
// created here: writers create it.
QString dossier();
QString fichierNonLus();
QString fichierEmpreintes();

// A player whose sound's name could not be read, with the texts its window showed.
struct NonLu {
    QString lecteur;
    // UTC, whole seconds.
    QDateTime date;
    QStringList textes;

    bool operator==(const NonLu&) const = default;
};

// The name given to a track and the fingerprint of its Kontakt instrument.
struct Empreinte {
    QString lecteur;
    QString nom;
    std::vector<std::uint64_t> empreinte;

    bool operator==(const Empreinte&) const = default;
};

// Strict: a missing key, a value of another type or a date other than "yyyy-MM-ddTHH:mm:ssZ"
// fails the whole file.
std::optional<QList<NonLu>> decodeNonLus(const QByteArray& bytes);
std::optional<QList<Empreinte>> decodeEmpreintes(const QByteArray& bytes);
// Pretty-printed arrays with sorted keys; fingerprints as exact decimal integers.
QByteArray encode(const QList<NonLu>& records);
QByteArray encode(const QList<Empreinte>& records);

// The record files; a missing or undecodable file reads as empty.
QList<NonLu> nonLus();
QList<Empreinte> empreintes();

// Appends a record (the first 150 texts), keeping the newest 3 per player and 200 in all.
// Nothing without texts.
void noterNonLu(const QString& lecteur, const QStringList& textes);
// Appends a record in place of the track name's own, keeping the newest 2,000. Nothing without
// a name or a fingerprint.
void noterEmpreinte(const QString& lecteur, const QString& nom, const std::vector<std::uint64_t>& empreinte);

} // namespace vl::Amelioration
