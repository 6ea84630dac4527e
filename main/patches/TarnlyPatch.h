#pragma once

#include <QHashFunctions>
#include <QString>

#include <functional>

namespace vl {

// One channel-strip patch of the patch library. Equal when all seven fields are; identified by its
// path, which is what selections and patch folders store.
struct TarnlyPatch {
    // Absolute path of the ".patch" package.
    QString path = {};
    // Shown vendor: the vendor folder (or its display name), "Apple" or "Alchemy".
    QString vendor = {};
    QString bank = {};
    // The package name without ".patch".
    QString name = {};
    // A family key, or empty.
    QString family = {};
    // The family's position in the orchestral order (0…21), or 99.
    int rank = 99;
    // The sub-folders between the bank folder and the package, joined with " › ".
    QString group = {};

    const QString& id() const { return path; }
    bool operator==(const TarnlyPatch&) const = default;
};

inline size_t qHash(const TarnlyPatch& p, size_t seed = 0) {
    return qHashMulti(seed, p.path, p.vendor, p.bank, p.name, p.family, p.rank, p.group);
}

} // namespace vl

template <> struct std::hash<vl::TarnlyPatch> {
    size_t operator()(const vl::TarnlyPatch& p) const noexcept { return vl::qHash(p); }
};
