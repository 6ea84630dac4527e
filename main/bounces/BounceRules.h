#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vl {

// Where a candidate path was reported from.
enum class BounceSource { projet, spotlight };

// The pure tests of the bounce watcher's filter, in the order it applies them.
namespace BounceRules {

// "wav", "aif", "aiff", "mp3", "m4a", "caf", "flac".
const QStringList& extensions();
// The path's extension, lower-cased, is one of `extensions()`.
bool extensionAcceptee(const QString& path);
// The path holds one of the fragments of Logic's own files, libraries, the trash or a temporary
// bounce folder (compared with case).
bool excludedPath(const QString& path);
// The file name begins with ".".
bool cache(const QString& path);
// The project's name as shown: the package's last component without its extension.
QString projectNameOf(const std::optional<QString>& projet);
// The name rules: a parent folder named "bounces" (any case), or a file name beginning with the
// open project's name (any case); otherwise only a file directly in the watched folder, reported by
// that folder's watch.
bool matchesNamingRules(const QString& path, BounceSource source, const std::optional<QString>& projet,
                        const std::optional<QString>& dossierSurveille);

} // namespace BounceRules
} // namespace vl
