#pragma once

#include <QString>

namespace vl {

// An error of the audio layer, with the description the user is shown.
struct AudioError {
    QString domain;
    int code = 0;
    QString description;
};

// Error codes of the audio layer (domain "audio").
namespace AudioErrorCode {
inline constexpr int ComponentNotFound = -3000;
inline constexpr int InvalidFormat = -10868;
inline constexpr int NotRunning = -10867;
inline constexpr int NotInManualRendering = -80800;
inline constexpr int InstantiationFailed = -10875;
} // namespace AudioErrorCode

inline AudioError audioError(int code, const QString& description) {
    return AudioError{QStringLiteral("audio"), code, description};
}

} // namespace vl
