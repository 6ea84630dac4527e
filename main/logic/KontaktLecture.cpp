/*
 * Keeps a bounded log in memory and mirrors it to a file. `trace` takes each line and picks the
 * way out: `ajouter` appends the unwritten lines to a file whose content is known, `vider`
 * replaces the whole file. The free functions pass on to the current session's log.
 */
#include "KontaktLecture.h"

#include "LogicSession.h"
#include "PatchTrackMaker.h"

#include "core/Trace.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace vl {
VL_TRACE_CATEGORY(lcReportLog, "vl.logic.report",
                  [](const QString& line) { LogicSession::current().kontaktLecture().trace(line); })
}

namespace vl::KontaktLecture {

namespace {
constexpr int maxLines = 6000;
constexpr int linesPerWrite = 200;

QString logPath() {
    return QDir(PatchTrackMaker::reportDir()).filePath(QStringLiteral("renommage-kontakt.txt"));
}

} // namespace

void State::trace(const QString& line) {
    m_releve.append(line);
    ++m_nonEcrit;
    if (m_releve.size() > maxLines) m_releve.remove(0, m_releve.size() - maxLines);
    // After a whole write of 6000 lines, 200 can be appended one by one; the next would make 6201,
    // so the file is rewritten with the 6000 kept. The last test keeps the start index in
    // `ajouter` from going below 0.
    if (m_immediat && m_fichier >= 0 && m_fichier + m_nonEcrit <= maxLines + linesPerWrite &&
        m_nonEcrit <= m_releve.size())
        ajouter();
    else if (m_nonEcrit >= linesPerWrite || m_immediat)
        vider();
}

void State::ajouter() {
    const QString path = logPath();
    // The report folder moved: the new file starts whole.
    if (path != m_chemin) return vider();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_fichier = -1;
        return;
    }
    QString text;
    for (qsizetype i = m_releve.size() - m_nonEcrit; i < m_releve.size(); ++i) {
        // The file ends without a line feed, so each line brings its own in front, except the
        // first one of an empty file.
        if (m_fichier > 0 || i > m_releve.size() - m_nonEcrit) text += QLatin1Char('\n');
        text += m_releve[i];
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        m_fichier = -1;
        return;
    }
    m_fichier += m_nonEcrit;
    m_nonEcrit = 0;
}

void State::vider() {
    // Reset before the attempt: after a failure the file counts as unknown and is not appended to.
    m_nonEcrit = 0;
    m_fichier = -1;
    m_chemin = logPath();
    QSaveFile file(m_chemin);
    if (!file.open(QIODevice::WriteOnly)) return;
    // A failed write makes `commit` fail too, and the former file then stays as it was.
    file.write(m_releve.join(QLatin1Char('\n')).toUtf8());
    if (file.commit()) m_fichier = int(m_releve.size());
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
