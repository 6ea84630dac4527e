/*
 * Describes bounced audio files and converts their list to and from JSON. What encoder writes,
 * decoder reads back under the same three keys, checking each element before it is accepted.
 */
#include "BounceFichier.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace vl {

QString BounceFichier::nom() const {
    return QFileInfo(chemin).fileName();
}

bool BounceFichier::existe() const {
    return QFileInfo::exists(chemin);
}

QDateTime BounceFichier::dateTime() const {
    // A date of 0 becomes 978307200000 ms, the start of 2001 in UTC; fractions of a millisecond
    // are cut off. The decoder's limit of 1e13 seconds gives about 1e16 ms, well within a qint64.
    return QDateTime::fromMSecsSinceEpoch(qint64((date + kSecondsTo2001) * 1000.0), Qt::UTC);
}

namespace BounceListFile {

namespace {
// Seconds from 2001 beyond which a date is no date: the year 10,000 is far inside it.
constexpr double kLatestDate = 1e13;
} // namespace

QByteArray encoder(const QList<BounceFichier>& liste) {
    QJsonArray array;
    for (const BounceFichier& b : liste)
        array.append(QJsonObject{{QStringLiteral("chemin"), b.chemin},
                                 {QStringLiteral("projet"), b.projet},
                                 {QStringLiteral("date"), b.date}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<BounceFichier>> decoder(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
    QList<BounceFichier> liste;
    for (const QJsonValue& value : document.array()) {
        // Returning here drops the elements already read too, so a caller never gets a partial
        // list. Extra keys are ignored.
        if (!value.isObject()) return std::nullopt;
        const QJsonObject o = value.toObject();
        const QJsonValue chemin = o.value(QStringLiteral("chemin"));
        const QJsonValue projet = o.value(QStringLiteral("projet"));
        const QJsonValue date = o.value(QStringLiteral("date"));
        if (!chemin.isString() || !projet.isString() || !date.isDouble()) return std::nullopt;
        // A date's milliseconds must fit in a whole number (some 290 million years either way).
        if (!std::isfinite(date.toDouble()) || std::abs(date.toDouble()) > kLatestDate) return std::nullopt;
        // The values follow the field order of BounceFichier; swapping the two strings would still
        // compile.
        liste.append({chemin.toString(), projet.toString(), date.toDouble()});
    }
    return liste;
}

} // namespace BounceListFile
} // namespace vl
