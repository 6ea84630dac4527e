/*
 * Tracks whether Logic is being automated, from two independent sources: a deadline set by another
 * application's notifications and a counter of the program's own jobs. Once `ecouter` has
 * installed the observer, each notification goes through `recevoir`, which sets or clears the
 * deadline, and `actif` combines both sources. The free functions forward to the State of
 * whichever LogicSession is current at the call.
 */
#include "AutreAppli.h"

#include "LogicSession.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "texts/DateText.h"
#include "workspace/DistributedNotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vl::AutreAppli {

const QString notification = QStringLiteral("com.dorlinquest.velmor.automation");

namespace {
// In seconds. The limit lets a pause lapse by itself if its end is never announced: one begun at
// 500 is over at 1700.
constexpr double pauseLength = 1200.0;

State& state() {
    return LogicSession::current().autreAppli();
}

// Developer diagnostic: one line per notification in "diagnostic-pause.txt".
void noteDiagnostic(const QVariant& object) {
    const QString folder = Folders::current().developer();
    // The folder is not created here, so its existence is what switches the diagnostic on.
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

State::~State() {
    // The observer's callback captures `this`, so it must be gone before the state is. Zero means
    // that none was installed.
    if (m_listener) DistributedNotificationCenter::defaultCenter().removeObserver(m_listener);
}

void State::ecouter() {
    if (m_listener) return;
    m_listener = DistributedNotificationCenter::defaultCenter().addObserver(
        notification, nullptr, [this](const QString&, const QVariant& object) { recevoir(object); });
}

// A repeated "debut" restarts the full pause from now rather than adding to the time left.
void State::recevoir(const QVariant& object) {
    if (object.typeId() == QMetaType::QString && object.toString() == QStringLiteral("debut"))
        m_jusqua = Clock::current().now() + pauseLength;
    else
        m_jusqua.reset();
    noteDiagnostic(object);
}

bool State::autreAppli() const {
    // Expiry is judged at reading time and clears nothing, so `jusqua` can still return a past
    // time when this is false.
    return m_jusqua && *m_jusqua > Clock::current().now();
}

bool State::actif() const {
    return m_occupe > 0 || autreAppli();
}

void ecouter() {
    state().ecouter();
}

void recevoir(const QVariant& object) {
    state().recevoir(object);
}

bool autreAppli() {
    return state().autreAppli();
}

bool actif() {
    return state().actif();
}

std::optional<double> jusqua() {
    return state().jusqua();
}

int occupe() {
    return state().occupe();
}

void setOccupe(int count) {
    state().setOccupe(count);
}

} // namespace vl::AutreAppli
