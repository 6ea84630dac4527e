/*
 * Looks a path up by name, first in the environment and then in a listing beside the test program;
 * a name found in neither fails the test and returns an empty path.
 */
#include "BuiltPath.h"

#include "TestEnv.h"

#include <QCoreApplication>

namespace vl::test {

QString builtPath(const char* name) {
    const QByteArray env = qgetenv(name);
    // A variable set to nothing counts as unset.
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    const QString listing = QCoreApplication::applicationFilePath() + QStringLiteral(".paths");
    const QByteArray prefix = QByteArray(name) + '=';
    for (const QByteArray& line : readAll(listing).split('\n'))
        if (line.startsWith(prefix)) return QString::fromUtf8(line.mid(prefix.size()));
    ADD_FAILURE() << name << " is neither set nor listed in " << listing.toStdString();
    return {};
}

} // namespace vl::test
