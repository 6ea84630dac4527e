#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace vl {

// The delay row of one articulation. Two rows are equal only when the same optional fields are
// present with equal values.
struct DelaiArticulation {
    QString nom;
    // The table's delay in milliseconds, used when no measured value applies.
    qint64 ms = 0;
    std::optional<QString> detail;
    // Delays measured with CC1 at 64 and at 110.
    std::optional<qint64> m64;
    std::optional<qint64> m110;
    // The same by velocity band (below 65, 65 to 100, 101 and up); used only with exactly three values.
    std::optional<QList<qint64>> t64;
    std::optional<QList<qint64>> t110;

    // The row holds measured values.
    bool mesure() const { return m64.has_value() || m110.has_value(); }

    // The delay to write for a take played with this CC1 value and velocity (either may be unknown).
    // (The field `ms` holds the name, so the computation is `msFor`.)
    qint64 msFor(std::optional<int> cc1, std::optional<int> vel) const;

    friend bool operator==(const DelaiArticulation&, const DelaiArticulation&) = default;
};

// The delay table of one instrument; the rows keep the table's order, which matching relies on.
struct DelaiGroupe {
    QString banque;
    QString instrument;
    std::optional<QString> chemin;
    QList<DelaiArticulation> articulations;

    friend bool operator==(const DelaiGroupe&, const DelaiGroupe&) = default;
};

size_t qHash(const DelaiArticulation& row, size_t seed = 0);
size_t qHash(const DelaiGroupe& groupe, size_t seed = 0);

} // namespace vl
