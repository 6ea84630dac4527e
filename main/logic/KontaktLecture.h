#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace vl {

// The report log's category ("vl.logic.report"): lines written to it with `writeTrace` go to the
// current session's log below.
Q_DECLARE_LOGGING_CATEGORY(lcReportLog)

// The shared report log of the long jobs against Logic: the last 6000 lines of the run, kept in
// memory and written as a whole to "renommage-kontakt.txt" in the report folder every 200 new
// lines and on `vider`. While `immediat` is on, every line reaches the file at once: appended to
// the file last written whole, which is written whole again once it holds 200 lines more than
// 6000. Main thread only. The log is the current LogicSession's; the functions below act on it.
namespace KontaktLecture {

// The log of one session; the members mean what the functions of the same names below say.
class State final {
public:
    // Adds one line (without line feed); the log adds no prefix of its own.
    void trace(const QString& line);
    void vider();
    bool immediat() const { return m_immediat; }
    // The lines kept in memory, oldest first.
    const QStringList& releve() const { return m_releve; }
    void setImmediat(bool on) { m_immediat = on; }
    // What the last reading of a plug-in window found its name with, and whether it was a guess.
    const QString& origine() const { return m_origine; }
    bool generique() const { return m_generique; }
    void setOrigine(const QString& origine) { m_origine = origine; }
    void setGenerique(bool generique) { m_generique = generique; }

private:
    void ajouter();

    QStringList m_releve;
    int m_nonEcrit = 0;
    // The lines the file holds as this log wrote them, -1 when unknown (never written whole, or
    // a write failed): only a known file is appended to.
    int m_fichier = -1;
    QString m_chemin;
    bool m_immediat = false;
    QString m_origine;
    bool m_generique = false;
};

// Writes the file now. Write errors are ignored; the lines stay in memory.
void vider();

// The lines kept in memory, oldest first.
QStringList releve();

// On while the sound capture runs: every line is written at once.
bool immediat();
void setImmediat(bool on);

} // namespace KontaktLecture
} // namespace vl
