/*
 * Turns control-file bytes into entries and derives from an entry its log lines, file name, track
 * name and path, without touching the disk or keeping state. Decoded text goes through entrees or
 * faits; a single entry then passes to the naming and path functions. The last two functions judge
 * track headers: soleSelected finds an unambiguous selection, and sameTrack uses it to confirm a
 * track noted earlier.
 */
#include "OvernightRules.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTimeZone>

#include <cmath>

namespace vl::OvernightRules {

namespace {

// Separator_Space includes the no-break space as well as the ordinary one.
bool blanc(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QStringList lignes(const QString& texte) {
    return texte.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

Lecture decoder(const QByteArray& bytes) {
    // Stateless: a sequence cut at the end is an error, not input still to come.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString texte = utf8.decode(bytes);
    if (utf8.hasError()) return {{}, QStringLiteral("pas en UTF-8")};
    return {std::move(texte), {}};
}

QString withoutBlanks(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && blanc(text.at(from)))
        ++from;
    while (to > from && blanc(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

QStringList entrees(const QString& texte) {
    QStringList out;
    for (const QString& ligne : lignes(texte)) {
        const QString entree = withoutBlanks(ligne);
        if (entree.isEmpty() || entree.startsWith(QLatin1Char('#'))) continue;
        out.append(entree);
    }
    return out;
}

QSet<QString> faits(const QString& texte) {
    const QStringList all = lignes(texte);
    return QSet<QString>(all.begin(), all.end());
}

QString stateLine(double wallSeconds, const QString& message) {
    // Floor drops the fraction towards the past: 12.9 becomes second 12, and -0.5 becomes -1
    // rather than 0.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(qint64(std::floor(wallSeconds)), QTimeZone::utc());
    return at.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")) + QStringLiteral("  ") + message +
           QLatin1Char('\n');
}

QString debut(qsizetype total, qsizetype alreadyDone) {
    return QStringLiteral("DÉBUT %1 patches (%2 déjà faits)").arg(total).arg(alreadyDone);
}

QString creation(qsizetype position, qsizetype total, const QString& entree) {
    // The entry is appended after the numbers are filled in, so a "%1" inside it stays as written.
    return QStringLiteral("[%1/%2] ").arg(position).arg(total) + entree +
           QStringLiteral(" — création de la piste");
}

QString mesure(int n, const QString& note) {
    return QStringLiteral("  mesure : %1 articulations — ").arg(n) + note;
}

QString copyName(const QString& entree) {
    QString nom = entree;
    return nom.replace(QLatin1Char('/'), QStringLiteral("__")) + QStringLiteral(".json");
}

QString trackName(const QString& entree) {
    // cleanPath drops a trailing slash, which would leave the file name empty: "A/B.patch/" gives
    // "B".
    QString nom = QFileInfo(QDir::cleanPath(entree)).fileName();
    // Removes every occurrence, not just the ending: "A.patch.patch" gives "A".
    return nom.remove(QStringLiteral(".patch"));
}

std::optional<QString> patchPath(const QString& racine, const QString& entree) {
    // Leading slashes join the root like any other entry; ".." may not climb out of it.
    const QString chemin = QDir::cleanPath(racine + QLatin1Char('/') + entree);
    // The slash belongs to the test: with root "/r", the entry "../r2/x" becomes "/r2/x", which
    // begins with "/r" but not with "/r/". An entry that resolves to the root itself fails too.
    if (!chemin.startsWith(racine + QLatin1Char('/'))) return std::nullopt;
    // An entry such as "A/.patch" leaves no track name.
    if (trackName(entree).isEmpty()) return std::nullopt;
    return chemin;
}

std::optional<EntetePiste> soleSelected(const QList<EntetePiste>& entetes) {
    std::optional<EntetePiste> found;
    for (const EntetePiste& e : entetes) {
        if (!e.selectionnee) continue;
        // A second selected header makes the answer ambiguous, so the first is given up.
        if (found) return std::nullopt;
        found = e;
    }
    return found;
}

bool sameTrack(const QList<EntetePiste>& entetes, const EntetePiste& notee) {
    const std::optional<EntetePiste> sole = soleSelected(entetes);
    return sole && sole->index == notee.index && sole->nom == notee.nom;
}

} // namespace vl::OvernightRules
