/*
 * Turns wall-clock seconds into UTC or local text through one shared conversion to milliseconds,
 * and writes calendar days by the UI language.
 */
#include "DateText.h"

#include "Texts.h"
#include "VLApp.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <cmath>

namespace vl {

namespace {
qint64 millis(double wallTime) {
    return qint64(std::floor(wallTime * 1000.0));
}
} // namespace

QString dateDescription(double wallTime) {
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(millis(wallTime), QTimeZone::utc());
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

QString timeWithMillis(double wallTime) {
    return QDateTime::fromMSecsSinceEpoch(millis(wallTime)).toString(QStringLiteral("HH:mm:ss.zzz"));
}

// The locale supplies the month's name and L the order of the parts; the quotes keep the Spanish
// "de" from being read as the day code d.
QString dayText(const QDate& day) {
    return QLocale(VLApp::codeLangue())
        .toString(day, L(QStringLiteral("MMMM d, yyyy"), QStringLiteral("d MMMM yyyy"),
                         QStringLiteral("d 'de' MMMM 'de' yyyy")));
}

} // namespace vl
