// Finding a track's delay table.
#include "Delais.h"

#include <QRegularExpression>
#include <QSet>

namespace vl {

namespace {

// White space of names: spaces of every kind (the no-break space included) and tabs, not line breaks.
bool isBlank(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Cuts blanks from both ends but leaves line breaks, which QString::trimmed() would remove as
// well. An all-blank text gives an empty string, since `start` then reaches `end`.
QString trimBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Matches one bracket group at the end of a name with the white space around it: "Violins [v2] "
// becomes "Violins". Brackets in the middle of a name stay.
const QRegularExpression& trailingBrackets() {
    static const QRegularExpression re(QStringLiteral("\\s*\\[[^\\]]*\\]\\s*$"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression& plistSuffix() {
    static const QRegularExpression re(QStringLiteral("\\.plist$"));
    return re;
}

const QRegularExpression& versionGroup() {
    static const QRegularExpression re(QStringLiteral("\\[([^\\]]*)\\]\\s*$"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

} // namespace

// Tries its sources in a fixed order and returns the first hit: the personal table by track then
// by set, the index by the name as given, by its shortened forms, and last by the patch of the
// set. An empty list means that nothing matched or that the name was blank.
QList<DelaiGroupe> Delais::groupes(const QString& trackName, const std::optional<QString>& jeu) {
    // Without a value the engine's own setName() is used; an empty string is kept as it is and
    // leaves the set lookups without a name.
    const QString set = jeu ? *jeu : setName();
    const QString track = trimBlanks(trackName);
    if (track.isEmpty()) return {};
    rechargerPerso(false);

    if (!m_perso.isEmpty()) {
        const auto own = m_perso.constFind(key(track));
        if (own != m_perso.constEnd()) return *own;
        const QString setWithout = QString(set).remove(QStringLiteral(".plist"));
        if (!setWithout.isEmpty()) {
            const auto bySet = m_perso.constFind(key(setWithout));
            if (bySet != m_perso.constEnd()) return *bySet;
        }
    }

    if (const QList<DelaiGroupe>* found = m_index.exact(track)) return *found;

    QStringList candidates{track};
    const QStringList words = track.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A short first word in capitals may be a prefix, so the rest becomes a second candidate: "VL1
    // Legato" also tries "Legato". Digits equal their own upper case, so "12 Legato" does too. The
    // length counts code points, not UTF-16 units.
    if (words.size() >= 2) {
        const QString& first = words.first();
        if (first.toUcs4().size() <= 4 && first.toUpper() == first)
            candidates.append(words.mid(1).join(QLatin1Char(' ')));
    }
    for (const QString& candidate : candidates) {
        if (const QList<DelaiGroupe>* found = m_index.exact(candidate)) return *found;
        if (const QList<DelaiGroupe>* found = m_index.byKey(key(candidate))) return *found;
    }

    // The bracket patterns need a "]": most names have none and skip them.
    const QString bare =
        track.contains(QLatin1Char(']')) ? trimBlanks(QString(track).remove(trailingBrackets())) : track;
    if (!bare.isEmpty() && bare != track) {
        if (const QList<DelaiGroupe>* found = m_index.exact(bare)) return *found;
        if (const QList<DelaiGroupe>* found = m_index.byKey(key(bare))) return *found;
    }

    if (const std::optional<QString> patch = patchPourJeu(set))
        if (const QList<DelaiGroupe>* found = m_index.exact(*patch)) return *found;
    return {};
}

std::optional<QString> Delais::patchPourJeu(const QString& jeu) {
    chargerAlias();
    const QString name = trimBlanks(QString(jeu).remove(plistSuffix()));
    if (name.isEmpty()) return std::nullopt;
    const QString k = key(name);
    const auto direct = m_alias.constFind(k);
    if (direct != m_alias.constEnd()) return *direct;

    // The set name may be just the start of a known alias. Keys under 8 characters are not tried
    // this way, and several matching aliases count only when they all lead to one patch.
    if (k.size() >= 8) {
        QSet<QString> patches;
        for (auto it = m_alias.constBegin(); it != m_alias.constEnd(); ++it)
            if (it.key().startsWith(k)) patches.insert(it.value());
        if (patches.size() == 1) return *patches.constBegin();
    }

    const QRegularExpressionMatch match =
        name.contains(QLatin1Char(']')) ? versionGroup().match(name) : QRegularExpressionMatch();
    // Reduces the version to its letters: "Strings [v1.2b]" is looked up as "Strings [VB]".
    if (match.hasMatch()) {
        QString letters;
        for (const QChar c : match.captured(1))
            if (c.isLetter()) letters.append(c);
        const QString versionless = trimBlanks(name.left(match.capturedStart())) + QStringLiteral(" [") +
                                    letters.toUpper() + QLatin1Char(']');
        const auto found = m_aliasVersion.constFind(key(versionless));
        if (found != m_aliasVersion.constEnd()) return *found;
    }
    return std::nullopt;
}

} // namespace vl
