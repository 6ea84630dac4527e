#include "KontaktLecture.h"

#include "LogicSession.h"
#include "PatchTrackMaker.h"

#include <QDir>
#include <QSaveFile>
#include <QStringList>

namespace vl::KontaktLecture {

namespace {
constexpr int maxLines = 6000;
constexpr int linesPerWrite = 200;
} // namespace

void State::trace(const QString& line) {
    m_releve.append(line);
    ++m_nonEcrit;
    if (m_releve.size() > maxLines) m_releve.remove(0, m_releve.size() - maxLines);
    if (m_nonEcrit >= linesPerWrite || m_immediat) vider();
}

void State::vider() {
    m_nonEcrit = 0;
    QSaveFile file(QDir(PatchTrackMaker::reportDir()).filePath(QStringLiteral("renommage-kontakt.txt")));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(m_releve.join(QLatin1Char('\n')).toUtf8());
    file.commit();
}

void trace(const QString& line) {
    LogicSession::current().kontaktLecture().trace(line);
}

void vider() {
    LogicSession::current().kontaktLecture().vider();
}

QStringList releve() {
    return LogicSession::current().kontaktLecture().releve();
}

bool immediat() {
    return LogicSession::current().kontaktLecture().immediat();
}

void setImmediat(bool on) {
    LogicSession::current().kontaktLecture().setImmediat(on);
}

} // namespace vl::KontaktLecture
