#include "DateText.h"

#include <QDateTime>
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

} // namespace vl
