#pragma once

#include <QString>

namespace vl::FinderOrder {

// The order in which the Finder sorts names: locale-aware, numbers by value, case ignored.
// Negative, zero or positive. Main thread (the collator is shared).
int compare(const QString& a, const QString& b);
inline bool less(const QString& a, const QString& b) {
    return compare(a, b) < 0;
}

} // namespace vl::FinderOrder
