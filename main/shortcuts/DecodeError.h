#pragma once

#include <QString>

namespace vl {

// Gives the reason a decoding failed to a caller that asked for it.
inline void setDecodeError(QString* error, const QString& message) {
    if (error) *error = message;
}

} // namespace vl
