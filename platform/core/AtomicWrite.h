#pragma once

#include <QByteArray>
#include <QString>

namespace vl {

// Writes `bytes` to `path` through a temporary file in the same folder renamed over the old one:
// an interrupted or short write leaves the old file as it was. False when anything failed.
bool writeAtomically(const QString& path, const QByteArray& bytes);

// Whether the file at `path` holds exactly `bytes`.
bool fileHolds(const QString& path, const QByteArray& bytes);

// As `writeAtomically`, except that a file already holding exactly `bytes` is left alone (neither
// written nor synced, its dates kept). True when the file holds them afterwards.
bool writeAtomicallyIfChanged(const QString& path, const QByteArray& bytes);

} // namespace vl
