/*
 * Reads the JSON result file of a measuring tool into a group of articulation delays, and handles
 * the work around a run. groupe loads the file and groupFromJson builds one row for each usable
 * entry of "mesures", turning measured delays into offsets of zero or below. suspecte and
 * answersSet then judge a finished group without changing it. lister supplies the entries from
 * which pickResult chooses the result of a run. Nothing is kept between calls, and input that
 * cannot be used comes back as an empty optional, so callers test the result rather than catch
 * errors.
 */
#include "ResultIntake.h"

#include "core/Blanks.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace vl::MesureTarnly {

namespace {

// An integer member; JSON numbers with a fraction or out of range are not integers.
std::optional<qint64> integer(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    // The 1e12 bound keeps the cast below within qint64 and in the range where a double holds
    // whole numbers exactly. 12.0 passes as 12, while 12.5 gives nothing.
    if (!std::isfinite(number) || std::floor(number) != number || std::fabs(number) > 1e12)
        return std::nullopt;
    return qint64(number);
}

// One legato transition: its start when it is plausible, else its arrival.
std::optional<qint64> depart(const QJsonObject& mesure, const QString& key) {
    const QJsonValue value = mesure.value(key);
    if (!value.isObject()) return std::nullopt;
    const QJsonObject transition = value.toObject();
    const std::optional<qint64> arrivee = integer(transition.value(QStringLiteral("arrivee")));
    if (!arrivee) return std::nullopt;
    const std::optional<qint64> debut = integer(transition.value(QStringLiteral("debut")));
    // The start counts only from 1 up to the arrival: with an arrival of 120, a start of 40 gives
    // 40, but 0 or 130 falls through to 120.
    if (debut && *debut > 0 && *debut <= *arrivee) return *debut;
    // A negative arrival becomes 0, so callers can negate the result and never get a positive
    // offset.
    return std::max<qint64>(*arrivee, 0);
}

// Slow, medium and fast transition times, still as magnitudes of zero or more; legato() negates
// them.
struct Triple {
    qint64 lent, moyen, rapide;
};

std::optional<Triple> trois(const QJsonObject& mesure, const QString& suffix) {
    // The medium value is required because it stands in for a missing slow or fast one: a medium
    // of 80 alone gives 80, 80, 80.
    const std::optional<qint64> moyen = depart(mesure, QStringLiteral("transition_moyen_") + suffix);
    if (!moyen) return std::nullopt;
    return Triple{depart(mesure, QStringLiteral("transition_lent_") + suffix).value_or(*moyen), *moyen,
                  depart(mesure, QStringLiteral("transition_rapide_") + suffix).value_or(*moyen)};
}

// Flips the sign for the table: a measured 35 becomes -35 and a negative measurement becomes 0. A
// missing value stays empty, which groupFromJson tells apart from a delay of 0.
std::optional<qint64> delai(const QJsonObject& mesure, const QString& key) {
    const std::optional<qint64> value = integer(mesure.value(key));
    if (!value) return std::nullopt;
    return -std::max<qint64>(*value, 0);
}

// The legato transitions replace the plain value; the triple is kept only when slow is the longest.
void legato(const QJsonObject& mesure, const QString& suffix, std::optional<qint64>& m,
            std::optional<QList<qint64>>& t) {
    const std::optional<Triple> triple = trois(mesure, suffix);
    if (!triple) return;
    // The medium time replaces the plain value even when the triple is turned down below.
    m = -triple->moyen;
    // Slow is compared with fast, and must be at least 1. 120, 80, 50 is kept as -120, -80, -50;
    // 50, 80, 120 leaves t unset and only m at -80.
    if (triple->lent >= triple->rapide && triple->lent >= 1)
        t = QList<qint64>{-triple->lent, -triple->moyen, -triple->rapide};
}

// A JSON string that is text: one holding an unpaired surrogate (a lone "\ud8cc" escape, which the
// JSON reader keeps) could not be written into the table as it was read, so it counts as no string.
std::optional<QString> textOf(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    QString text = value.toString();
    if (!text.isValidUtf16()) return std::nullopt;
    return text;
}

} // namespace

std::optional<DelaiGroupe> groupFromJson(const QByteArray& bytes, const QString& fileName) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject()) return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonValue mesures = root.value(QStringLiteral("mesures"));
    if (!mesures.isArray()) return std::nullopt;
    const QJsonArray list = mesures.toArray();
    // One entry that is not an object rejects the whole file. An empty array passes here and ends
    // at the check for a group without rows.
    if (!std::all_of(list.begin(), list.end(), [](const QJsonValue& v) { return v.isObject(); }))
        return std::nullopt;

    DelaiGroupe groupe;
    groupe.banque = tr("My measurements");
    groupe.instrument = textOf(root.value(QStringLiteral("patch"))).value_or(fileName);
    if (auto chemin = textOf(root.value(QStringLiteral("chemin")))) groupe.chemin = *chemin;

    for (const QJsonValue& value : list) {
        const QJsonObject mesure = value.toObject();
        const auto nom = textOf(mesure.value(QStringLiteral("articulation")));
        // An entry without a usable name is skipped alone; the others are still read.
        if (!nom) continue;
        DelaiArticulation row;
        row.nom = *nom;
        row.detail = tr("Measured on this Mac");
        row.m64 = delai(mesure, QStringLiteral("cc64"));
        row.m110 = delai(mesure, QStringLiteral("cc110"));
        // The word may stand anywhere in the name, in any case. When the medium transition is
        // missing, the plain values read above stay in place.
        if (row.nom.toLower().contains(QStringLiteral("legato"))) {
            legato(mesure, QStringLiteral("64"), row.m64, row.t64);
            legato(mesure, QStringLiteral("110"), row.m110, row.t110);
        }
        if (!row.m64 && !row.m110) continue;
        // ms prefers the value at 64 and takes the one at 110 only when there is no other; the
        // check above ensures that one of them exists.
        row.ms = row.m64 ? *row.m64 : *row.m110;
        groupe.articulations.append(row);
    }
    if (groupe.articulations.isEmpty()) return std::nullopt;
    return groupe;
}

std::optional<DelaiGroupe> groupe(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // completeBaseName() cuts only the last extension, so "a.b.json" is named "a.b".
    return groupFromJson(file.readAll(), QFileInfo(path).completeBaseName());
}

bool suspecte(const DelaiGroupe& groupe) {
    QList<qint64> values;
    for (const DelaiArticulation& row : groupe.articulations) {
        // Each row gives at most one value, with the same preference for 64 as ms, so a row
        // holding both does not count twice towards the five.
        if (row.m64)
            values.append(*row.m64);
        else if (row.m110)
            values.append(*row.m110);
    }
    // Besides setting the minimum, this keeps the list non-empty for the dereferences below.
    if (values.size() < 5) return false;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // The limit is exclusive: -100 to -85 is a spread of 15 and is suspect, -100 to -84 is 16 and
    // is not.
    return *high - *low < 16;
}

bool answersSet(const DelaiGroupe& groupe, const QStringList& setArticulations) {
    // The test returns true for a row that disqualifies the group, so one such row is enough, and
    // a group without rows passes.
    return std::none_of(
        groupe.articulations.begin(), groupe.articulations.end(), [&](const DelaiArticulation& row) {
            // Without a set the tool measures the patch itself, under its name.
            const bool patchItself = !groupe.instrument.isEmpty() && row.nom == groupe.instrument &&
                                     !setArticulations.contains(row.nom);
            return isTemporaryName(row.nom) || patchItself ||
                   (!setArticulations.isEmpty() && !setArticulations.contains(row.nom));
        });
}

QString pickResult(const QList<ResultCandidate>& listing, const QDateTime& debut) {
    // The second of slack still admits a file whose time stamp was rounded down to the whole
    // second in which the run began.
    const QDateTime earliest = debut.addMSecs(-1000);
    const ResultCandidate* best = nullptr;
    for (const ResultCandidate& entry : listing) {
        // The comparison is case-sensitive: "x.JSON" is passed over.
        if (QFileInfo(entry.path).suffix() != QLatin1String("json")) continue;
        if (!entry.modified || *entry.modified < earliest) continue;
        // Only entries with a date get this far, so best->modified always holds a value here. The
        // strict comparison keeps the earlier entry on a tie.
        if (!best || *entry.modified > *best->modified) best = &entry;
    }
    return best ? best->path : QString();
}

QList<ResultCandidate> lister(const QString& folder) {
    QList<ResultCandidate> listing;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        ResultCandidate candidate{info.absoluteFilePath(), std::nullopt};
        const QDateTime modified = info.lastModified().toUTC();
        // An entry without a valid date stays in the listing with no date, and pickResult passes
        // over it.
        if (modified.isValid()) candidate.modified = modified;
        listing.append(candidate);
    }
    return listing;
}

std::optional<QString> progressLine(const QByteArray& chunk) {
    // Skipping empty parts drops the piece after a closing newline, so "a\nb\n" gives "b".
    const QStringList pieces = QString::fromUtf8(chunk).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (pieces.isEmpty()) return std::nullopt;
    const QString line = trimSpacesAndTabs(pieces.last());
    if (line.isEmpty()) return std::nullopt;
    return line.left(90);
}

bool isTemporaryName(const QString& name) {
    // The second prefix is the one temporaryPatchName writes, so the two must change together.
    return name.startsWith(QStringLiteral("~Velmor")) || name.startsWith(QStringLiteral("Velmor mesure"));
}

QStringList cles(const QString& piste, const QString& jeu, const QString& patchName,
                 const QString& instrument) {
    QString set = jeu;
    set.remove(QStringLiteral(".plist"));
    QStringList keys;
    // The order is track, set, patch, instrument. Equal names and empty ones are kept; only
    // temporary names are left out.
    for (const QString& key : {piste, set, patchName, instrument})
        if (!isTemporaryName(key)) keys.append(key);
    return keys;
}

QString temporaryPatchName(double wallSeconds) {
    const qint64 seconds = qint64(std::floor(wallSeconds));
    // Adding 1000000 before the second modulo keeps times before 1970 from giving a negative
    // number: -1 becomes 999999. There is no zero padding, so 1700000123 gives "Velmor mesure
    // 123".
    return QStringLiteral("Velmor mesure ") + QString::number(((seconds % 1000000) + 1000000) % 1000000);
}

} // namespace vl::MesureTarnly
