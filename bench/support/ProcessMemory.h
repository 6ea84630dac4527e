#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace vl::bench {

// Resident memory of the process `pid`, in MiB, as the system reports it; 0 when it cannot be read.
inline double residentMiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

} // namespace vl::bench
