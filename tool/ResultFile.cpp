/*
 * Turns one measurement into a JSON document and saves it under a file name derived from the
 * patch's name. write creates the folder, builds the name and the JSON, and replaces the target
 * only once all bytes are written.
 */
#include "ResultFile.h"

#include "MeasureError.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QSaveFile>

#include <cmath>
#include <optional>

namespace vl {

QString resultFileName(const QString& nom) {
    QString name = nom;
    name.replace(u'/', u'-');
    name.replace(QChar(u'\0'), u'-');
    // File systems take names of up to 255 bytes: the name is cut, between characters, to fit with
    // its extension.
    constexpr qsizetype kMaxBytes = 255 - 5;
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < name.size()) {
        // A surrogate pair is one character of 4 bytes in UTF-8; it is counted and kept whole,
        // since half of it would not be valid text.
        const bool pair =
            name[end].isHighSurrogate() && end + 1 < name.size() && name[end + 1].isLowSurrogate();
        const qsizetype size = QStringView(name).sliced(end, pair ? 2 : 1).toUtf8().size();
        if (bytes + size > kMaxBytes) break;
        bytes += size;
        end += pair ? 2 : 1;
    }
    name.truncate(end);
    bool onlyDots = true;
    for (QChar c : name)
        onlyDots = onlyDots && c == u'.';
    // An empty name leaves onlyDots true as well and becomes "_.json".
    if (onlyDots) name.prepend(u'_');
    return name + QStringLiteral(".json");
}

QJsonValue millisecondes(const std::optional<double>& ms) {
    // JSON has no NaN or infinity, so these are stored as null like a missing time.
    if (!ms || !std::isfinite(*ms)) return QJsonValue(QJsonValue::Null);
    return QJsonValue(qint64(std::round(*ms)));
}

QJsonObject ResultFile::toJson() const {
    QJsonObject root;
    root[QStringLiteral("patch")] = patch;
    root[QStringLiteral("chemin")] = chemin;
    // Rounded down to whole seconds; the literal Z in the format is right only because the time is
    // built in UTC.
    root[QStringLiteral("date")] =
        QDateTime::fromMSecsSinceEpoch(qint64(std::floor(wallTime)) * 1000, Qt::UTC)
            .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
    root[QStringLiteral("note")] = note;
    root[QStringLiteral("seuil")] = QStringLiteral("-20 dB sous le maximum");
    root[QStringLiteral("mesures")] = mesures;
    return root;
}

QString ResultFile::write(const QString& folder) const {
    if (!QDir().mkpath(folder))
        throw MeasureError(QStringLiteral("fichier"), 513,
                           QStringLiteral("Le dossier « %1 » n’a pas pu être créé.").arg(folder));
    const QString path = QDir(folder).filePath(resultFileName(patch));
    QSaveFile file(path);
    const QByteArray bytes = QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
    // The conditions run in order: after a failed or short write, commit is not reached and an
    // existing result file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw MeasureError(QStringLiteral("fichier"), 512,
                           QStringLiteral("Le fichier « %1 » n’a pas pu être enregistré (%2).")
                               .arg(path, file.errorString()));
    return path;
}

} // namespace vl
