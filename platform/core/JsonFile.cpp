/*
 * Loads and saves JSON files without letting a bad one be overwritten. readJsonFile sorts the
 * outcome into missing, unreadable, damaged or ok, and moves the file away through keepAside in
 * the two bad cases. writeJsonFile makes the folder, then passes the text from jsonBytes to the
 * atomic writer.
 */
#include "JsonFile.h"

#include "AtomicWrite.h"
#include "Clock.h"
#include "Folders.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace vl {

QString keepAside(const QString& path, const QString& suffix) {
    const QString stamp = QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000))
                              .toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = QStringLiteral("%1.%2-%3").arg(path, suffix, stamp);
    // Two files set aside within the same second share a stamp, so the later one gets "-2", then
    // "-3", until a name is free.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QStringLiteral("%1.%2-%3-%4").arg(path, suffix, stamp).arg(n);
    return QFile::rename(path, target) ? target : QString();
}

JsonLoad readJsonFile(const QString& path) {
    JsonLoad load;
    QFile file(path);
    if (!file.exists()) return load;
    if (!file.open(QIODevice::ReadOnly)) {
        load.status = JsonLoad::Unreadable;
        load.keptAside = keepAside(path, QStringLiteral("unreadable"));
        return load;
    }
    const QByteArray bytes = file.readAll();
    // Taken before close(), which can clear the error. A partial read must count as unreadable,
    // not be parsed and reported as damaged.
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    if (readFailed) {
        load.status = JsonLoad::Unreadable;
        load.keptAside = keepAside(path, QStringLiteral("unreadable"));
        return load;
    }
    QJsonParseError error{};
    load.document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || load.document.isNull()) {
        load.status = JsonLoad::Damaged;
        load.document = {};
        load.keptAside = keepAside(path);
        return load;
    }
    load.status = JsonLoad::Ok;
    return load;
}

QByteArray jsonBytes(const QJsonValue& value) {
    // A value that is neither an array nor an object is written as an empty object.
    const QJsonDocument doc =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return doc.toJson(QJsonDocument::Indented);
}

bool writeJsonFile(const QString& path, const QJsonValue& value) {
    if (!ensureFolder(QFileInfo(path).absolutePath())) return false;
    return writeAtomically(path, jsonBytes(value));
}

} // namespace vl
