/*
 * Chooses the delay of an articulation from its measured values, and hashes delay rows and tables.
 * The choice narrows by velocity first, then blends by CC1, and uses the plain table delay only
 * when nothing measured applies. The hashes take in the same fields as the defaulted comparisons,
 * so equal values hash alike; a new field should be added there too.
 */
#include "DelaiArticulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vl {

qint64 DelaiArticulation::msFor(std::optional<int> cc1, std::optional<int> vel) const {
    std::optional<qint64> a = m64;
    std::optional<qint64> b = m110;
    if (vel) {
        // A velocity table of exactly three values replaces the general measurement at its end of
        // the CC1 range.
        const int band = *vel < 65 ? 0 : *vel <= 100 ? 1 : 2;
        if (t64 && t64->size() == 3) a = t64->at(band);
        if (t110 && t110->size() == 3) {
            b = t110->at(band);
            if (!a) return *b;
        }
    }
    if (!a) return b ? *b : ms;
    if (!b) return *a;
    // A hand-edited table may hold any 64-bit values: the arithmetic is done wider, and the result,
    // which lies between the two, is held inside the range.
    if (cc1) {
        const int clamped = std::clamp(*cc1, 64, 110);
        // 46 is the span from 64 to 110. With delays of 20 and 66, a CC1 of 87 gives 0.5 and so
        // 43.
        const double f = double(clamped - 64) / 46.0;
        // std::round rounds halves away from zero.
        const double r = std::round((double(*b) - double(*a)) * f + double(*a));
        if (r >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
        if (r <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
        return qint64(r);
    }
    // Without a CC1 value the midpoint is used, truncated toward zero: 10 and 15 give 12.
    return qint64((__int128(*a) + *b) / 2);
}

namespace {

template <typename T> size_t feedOptional(size_t seed, const std::optional<T>& value) {
    QtPrivate::QHashCombine combine;
    // Hashing presence first sets an absent value apart from a present zero or empty one.
    seed = combine(seed, value.has_value());
    if (value) seed = combine(seed, *value);
    return seed;
}

} // namespace

size_t qHash(const DelaiArticulation& row, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, row.nom);
    seed = combine(seed, row.ms);
    seed = feedOptional(seed, row.detail);
    seed = feedOptional(seed, row.m64);
    seed = feedOptional(seed, row.m110);
    seed = feedOptional(seed, row.t64);
    seed = feedOptional(seed, row.t110);
    return seed;
}

size_t qHash(const DelaiGroupe& groupe, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, groupe.banque);
    seed = combine(seed, groupe.instrument);
    seed = feedOptional(seed, groupe.chemin);
    seed = combine(seed, groupe.articulations.size());
    for (const DelaiArticulation& row : groupe.articulations)
        seed = combine(seed, row);
    return seed;
}

} // namespace vl
