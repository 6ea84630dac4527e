#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace vl {

// Seconds between 1970-01-01 and 2001-01-01 (UTC), the reference date of the list file's dates.
constexpr double kSecondsTo2001 = 978307200.0;

// One listed bounce. Its identity in lists is `chemin`.
struct BounceFichier {
    // The audio file's absolute path.
    QString chemin;
    // The project open in Logic when the file was accepted (package name without ".logicx");
    // empty when none was open.
    QString projet;
    // When the file was accepted: seconds since 2001-01-01 UTC.
    double date = 0;

    const QString& id() const { return chemin; }
    QUrl url() const { return QUrl::fromLocalFile(chemin); }
    // The file name shown to the user.
    QString nom() const;
    // Asked of the file system at each call.
    bool existe() const;
    QDateTime dateTime() const;

    bool operator==(const BounceFichier&) const = default;
};

// The list file "bounces.json": a compact JSON array of {"chemin", "projet", "date"}.
namespace BounceListFile {

QByteArray encoder(const QList<BounceFichier>& liste);
// Strict: one element without the three keys of the right types makes the whole file unreadable
// (nothing). An empty array is an empty list.
std::optional<QList<BounceFichier>> decoder(const QByteArray& bytes);

} // namespace BounceListFile

} // namespace vl
