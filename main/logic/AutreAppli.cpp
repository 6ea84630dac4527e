#include "AutreAppli.h"

#include "DateText.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "workspace/DistributedNotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vl::AutreAppli {

const QString notification = QStringLiteral("com.dorlinquest.velmor.automation");

namespace {
constexpr double pauseLength = 1200.0;

struct State {
    std::optional<double> jusqua;
    int occupe = 0;
};

State& state() {
    static State s;
    return s;
}

bool g_listening = false;

// Developer diagnostic: one line per notification in "diagnostic-pause.txt".
void noteDiagnostic(const QVariant& object) {
    const QString folder = Folders::current().developer();
    if (!QFileInfo(folder).isDir()) return;
    const bool isString = object.typeId() == QMetaType::QString;
    const QString line = dateDescription(Clock::current().wallTime()) + QStringLiteral(" : ") +
                         (isString ? object.toString() : QStringLiteral("?")) + QLatin1Char('\n');
    QFile file(QDir(folder).filePath(QStringLiteral("diagnostic-pause.txt")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write(line.toUtf8());
        return;
    }
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(line.toUtf8());
}
} // namespace

void ecouter() {
    if (g_listening) return;
    g_listening = true;
    DistributedNotificationCenter::defaultCenter().addObserver(
        notification, nullptr, [](const QString&, const QVariant& object) { recevoir(object); });
}

void recevoir(const QVariant& object) {
    State& s = state();
    if (object.typeId() == QMetaType::QString && object.toString() == QStringLiteral("debut"))
        s.jusqua = Clock::current().now() + pauseLength;
    else
        s.jusqua.reset();
    noteDiagnostic(object);
}

bool autreAppli() {
    const State& s = state();
    return s.jusqua && *s.jusqua > Clock::current().now();
}

bool actif() {
    return state().occupe > 0 || autreAppli();
}

std::optional<double> jusqua() {
    return state().jusqua;
}

int occupe() {
    return state().occupe;
}

void setOccupe(int count) {
    state().occupe = count;
}

void reset() {
    state() = State{};
}

} // namespace vl::AutreAppli
