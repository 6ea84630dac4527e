#include "StepLog.h"

#include "core/Clock.h"
#include "core/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vl {

StepLog::StepLog() : m_t0(vl::now()) {}

void StepLog::trace(const QString& line) {
    m_lines.append(QString::asprintf("%6.1f s  ", vl::now() - m_t0) + line);
    QStringList pieces = m_precedents;
    pieces.append(m_lines.join(QLatin1Char('\n')));
    // A plain rewrite: a diagnostic rewritten at every step needs no sync to the disk.
    QFile file(QDir(reportDir()).filePath(QStringLiteral("diagnostic-patch-etapes.txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write(pieces.join(QStringLiteral("\n\n")).toUtf8());
}

QString StepLog::reportDir() {
    const Folders& folders = Folders::current();
    const QString developer = folders.developer();
    if (QFileInfo(developer).isDir()) return developer;
    const QString data = folders.appData();
    ensureFolder(data);
    return data;
}

} // namespace vl
