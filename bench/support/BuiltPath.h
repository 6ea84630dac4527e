#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>

namespace vl::bench {

// A path the build gives the benchmark (a program it starts, a file it reads), from the file
// "<benchmark>.paths" beside it (`vl_test_paths`): kept out of the compile lines, where it would
// make another clone compile the benchmark again instead of reusing the cached object. Empty when
// not listed.
inline QString builtPath(const char* name) {
    QFile listing(QCoreApplication::applicationFilePath() + QStringLiteral(".paths"));
    if (!listing.open(QIODevice::ReadOnly)) return {};
    const QByteArray prefix = QByteArray(name) + '=';
    for (const QByteArray& line : listing.readAll().split('\n'))
        if (line.startsWith(prefix)) return QString::fromUtf8(line.mid(prefix.size()));
    return {};
}

} // namespace vl::bench
