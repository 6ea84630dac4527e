#pragma once

#include <QString>
#include <QStringList>

namespace vl {

// The shared report log of the long jobs against Logic: the last 6000 lines of the run, kept in
// memory and written as a whole to "renommage-kontakt.txt" in the report folder every 200 new
// lines, on `vider`, and after every line while `immediat` is on. Main thread only. The log is
// the current LogicSession's; the functions below act on it.
namespace KontaktLecture {

// The log of one session; the members mean what the functions of the same names below say.
class State final {
public:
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
    QStringList m_releve;
    int m_nonEcrit = 0;
    bool m_immediat = false;
    QString m_origine;
    bool m_generique = false;
};

// Adds one line (without line feed); the log adds no prefix of its own.
void trace(const QString& line);
// Writes the file now. Write errors are ignored; the lines stay in memory.
void vider();

// The lines kept in memory, oldest first.
QStringList releve();

// On while the sound capture runs: every line is written at once.
bool immediat();
void setImmediat(bool on);

} // namespace KontaktLecture
} // namespace vl
