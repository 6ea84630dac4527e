/*
 * Loads a delay table from disk and reports failure as a status rather than an exception. The
 * bytes are read whole, then handed to decodeTable, and the table is filled in only when both
 * steps succeed. The modification date serves to limit the warnings about a table that does not
 * decode.
 */
#include "TableFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

#include <mutex>

namespace vl {

Q_LOGGING_CATEGORY(lcDelayTables, "vl.delays.tables", QtInfoMsg)

namespace TableFile {

std::optional<QDateTime> modified(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return std::nullopt;
    const QDateTime date = info.lastModified();
    if (!date.isValid()) return std::nullopt;
    return date;
}

namespace {

// Warns once per file and date, so a bad table read at every match does not flood the trace.
void warnOnce(const QString& path, const TableError& error) {
    // Shared by all callers for the life of the process, hence the lock. The mark joins path and
    // date, so a file saved again with a new date can warn again.
    static std::mutex lock;
    static QSet<QString> warned;
    const std::optional<QDateTime> date = modified(path);
    const QString mark = path + QLatin1Char('\n') + (date ? date->toString(Qt::ISODateWithMs) : QString());
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (warned.contains(mark)) return;
        warned.insert(mark);
    }
    qCWarning(lcDelayTables).noquote()
        << "delay table" << path
        << "cannot be decoded:" << (error.where.isEmpty() ? QStringLiteral("document") : error.where)
        << error.reason;
}

} // namespace

TableRead read(const QString& path) {
    TableRead result;
    QFile file(path);
    if (!file.exists()) return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = TableRead::Unreadable;
        return result;
    }
    const QByteArray bytes = file.readAll();
    // readAll reports no failure itself; without this check a partly read file would go on to the
    // decoder.
    if (file.error() != QFileDevice::NoError) {
        result.status = TableRead::Unreadable;
        return result;
    }
    TableDecoding decoded = decodeTable(bytes);
    if (!decoded.ok) {
        warnOnce(path, decoded.error);
        result.status = TableRead::Undecodable;
        return result;
    }
    result.status = TableRead::Ok;
    result.table = std::move(decoded.table);
    return result;
}

} // namespace TableFile
} // namespace vl
