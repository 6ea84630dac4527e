#pragma once

#include "DelayTable.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vl {

// One read of a table file. The file is only read: a bad file is never moved or rewritten.
struct TableRead {
    enum Status {
        Ok,
        Missing,
        Unreadable,
        Undecodable,
    };
    Status status = Missing;
    DelayTable table;

    bool ok() const { return status == Ok; }
};

namespace TableFile {

// The modification date of `path`; nothing when the file is missing or its date cannot be read.
std::optional<QDateTime> modified(const QString& path);

// Reads and strictly decodes the table at `path`. An undecodable file gets one trace warning per
// file and modification date, naming the file and its first bad member.
TableRead read(const QString& path);

} // namespace TableFile
} // namespace vl
