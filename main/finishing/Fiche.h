#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

namespace vl::finishing {

// The file the template product leaves inside a project package.
inline const QString ficheNom = QStringLiteral("VelmorTemplate.json");

// One track the template product created.
struct Piste {
    QString nom;
    QString famille;
    QString editeur;
    QString banque; // may be empty

    // The library the track counts under: `banque`, or `editeur` when that is empty.
    const QString& bibliotheque() const { return banque.isEmpty() ? editeur : banque; }
    bool operator==(const Piste&) const = default;
};

// The template record of one project.
struct Fiche {
    std::int64_t version = 0;
    QString cree;
    double duree = 0;
    bool fait = false;
    std::int64_t couleurVides = 0;
    QStringList vides;
    QList<Piste> pistes;
    std::optional<QString> reserve;
    std::optional<bool> sousPiles;

    bool operator==(const Fiche&) const = default;
};

// One summing Track Stack to build: a run of adjacent tracks of one family and library.
struct Bloc {
    QString famille;
    QString banque;
    QStringList noms; // at least two, in project order

    bool operator==(const Bloc&) const = default;
};

// One family of the record with its libraries and their numbers of tracks, in order of first
// appearance.
struct Famille {
    QString famille;
    QList<std::pair<QString, int>> banques;

    int total() const;
    bool operator==(const Famille&) const = default;
};

// Decodes a record strictly: every listed key with its JSON type (an integer holding a fraction,
// a Boolean holding a number, a missing or null required key fail); `reserve` and `sousPiles` may
// be absent or null; other keys are ignored. Nothing when the bytes are no such record.
std::optional<Fiche> decoderFiche(const QByteArray& bytes);
// The record as compact JSON with its nine fields (`reserve` and `sousPiles` only when present).
QByteArray encoderFiche(const Fiche& fiche);

// The families and libraries of the record's tracks.
QList<Famille> familles(const Fiche& fiche);
// The stacks to build: each run of at least two adjacent tracks of one family and library; none
// when `sousPiles` is true.
QList<Bloc> blocs(const Fiche& fiche);

// Where the planned stacks stand among Logic's track names.
struct Appariement {
    struct Match {
        int bloc;  // index in the planned stacks
        int debut; // index of its first track among the names
    };
    QList<Match> matches; // in the order of the planned stacks
    QList<int> introuvables;
};
// Walks the planned stacks in order with a cursor into `noms`: a stack is found at the first
// position from the cursor where its names stand in order, next to each other (exact equality),
// and the cursor moves past it; a stack not found leaves the cursor where it was.
Appariement apparier(const QList<Bloc>& blocs, const QStringList& noms);
// The log line of a planned stack not found: `bloc introuvable : L ["A", "B"]`.
QString notFoundLine(const Bloc& bloc);

} // namespace vl::finishing
