#include "KontaktLecture.h"

#include "PatchTrackMaker.h"

#include <QDir>
#include <QSaveFile>
#include <QStringList>

namespace vl::KontaktLecture {

namespace {
constexpr int maxLines = 6000;
constexpr int linesPerWrite = 200;

struct State {
    QStringList releve;
    int nonEcrit = 0;
    bool immediat = false;
};

State& state() {
    static State s;
    return s;
}
} // namespace

void trace(const QString& line) {
    State& s = state();
    s.releve.append(line);
    ++s.nonEcrit;
    if (s.releve.size() > maxLines) s.releve.remove(0, s.releve.size() - maxLines);
    if (s.nonEcrit >= linesPerWrite || s.immediat) vider();
}

void vider() {
    State& s = state();
    s.nonEcrit = 0;
    QSaveFile file(QDir(PatchTrackMaker::reportDir()).filePath(QStringLiteral("renommage-kontakt.txt")));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(s.releve.join(QLatin1Char('\n')).toUtf8());
    file.commit();
}

bool immediat() {
    return state().immediat;
}

void setImmediat(bool on) {
    state().immediat = on;
}

void reset() {
    state() = State{};
}

} // namespace vl::KontaktLecture
