#pragma once

#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

namespace vl {

// User data files: JSON written atomically, pretty-printed with sorted keys, read leniently.
struct JsonLoad {
    enum Status {
        Ok,
        Missing,    // no file: the caller uses (and writes) its built-in defaults
        Unreadable, // the file exists but cannot be read
        Damaged,    // the file was read but is not JSON
    };
    Status status = Missing;
    QJsonDocument document;
    // Where an unreadable or damaged file was moved, so that it is never overwritten.
    QString keptAside;

    bool ok() const { return status == Ok; }
};

// Reads `path`. A file that cannot be read or decoded is moved aside next to itself
// ("name.damaged-<date>") so that the next write cannot destroy it.
JsonLoad readJsonFile(const QString& path);

// Writes `value` (an object or an array) to `path` atomically, creating the folder.
// Keys come out sorted (QJsonObject keeps them so). False when the file could not be written.
bool writeJsonFile(const QString& path, const QJsonValue& value);

// The bytes `writeJsonFile` writes.
QByteArray jsonBytes(const QJsonValue& value);

// Moves `path` aside to a free name beside it; returns the new path, or empty when it could not.
QString keepAside(const QString& path, const QString& suffix = QStringLiteral("damaged"));

} // namespace vl
