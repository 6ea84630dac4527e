/*
 * Stateless tests on texts and frames for finding Logic's track-name field and typing into it. A
 * label is recognised through labelKey, and champAcote judges by position whether a field belongs
 * to it. The expected words are in French, English and Spanish, so a new interface language
 * touches several of these functions.
 */
#include "NameRules.h"

#include "logic/Chunked.h"
#include "logic/LogicAX.h"

namespace vl::NameRules {

const QList<QStringList>& renameMenuPaths() {
    static const QList<QStringList> paths{
        {QStringLiteral("Piste"), QStringLiteral("Renommer la piste")},
        {QStringLiteral("Piste"), QStringLiteral("Nommer la piste")},
        {QStringLiteral("Track"), QStringLiteral("Rename Track")},
        {QStringLiteral("Track"), QStringLiteral("Name Track")},
        {QStringLiteral("Pista"), QStringLiteral("Renombrar pista")},
    };
    return paths;
}

bool isTextField(const QString& role) {
    return role == QStringLiteral("AXTextField") || role == QStringLiteral("AXTextArea");
}

QRegularExpression headerPattern(int n) {
    return QRegularExpression(QStringLiteral("^(?:Piste|Track|Pista)\\s+") + QString::number(n) +
                              QStringLiteral("\\b"));
}

// French puts a space, often a non-breaking one, before the colon; removing it lets “Piste :”
// match “piste:”.
QString labelKey(const QString& text) {
    QString key = LogicAX::fold(text);
    key.remove(QLatin1Char(' '));
    key.remove(QChar(0x00A0));
    key.remove(QChar(0x202F));
    return key;
}

bool estEtiquette(const QString& text) {
    const QString key = labelKey(text);
    return key == QStringLiteral("piste:") || key == QStringLiteral("track:") ||
           key == QStringLiteral("pista:");
}

// Expects a folded key with its spaces kept: a labelKey result would join “smart controls” into
// one word and miss it. A match on part of the description is enough.
bool estConteneurExclu(const QString& descriptionKey) {
    static const QStringList mots{
        QStringLiteral("bibliotheque"),    QStringLiteral("library"),
        QStringLiteral("biblioteca"),      QStringLiteral("navigateur"),
        QStringLiteral("browser"),         QStringLiteral("explorador"),
        QStringLiteral("smart controls"),  QStringLiteral("pistes contenus"),
        QStringLiteral("tracks contents"), QStringLiteral("table de mixage"),
        QStringLiteral("mixer"),           QStringLiteral("piano roll"),
    };
    if (descriptionKey.isEmpty()) return false;
    for (const QString& mot : mots)
        if (descriptionKey.contains(mot)) return true;
    return false;
}

bool champAcote(const QRectF& etiquette, const QRectF& champ) {
    // For a label ending at x 100 and centred at y 50, the field must start at 98 or later, with
    // its centre strictly between 44 and 56.
    return std::abs(champ.center().y() - etiquette.center().y()) < 6 && champ.left() >= etiquette.right() - 2;
}

bool isProjectTitle(const QString& title) {
    return title.contains(QStringLiteral(".logicx")) || title.endsWith(QStringLiteral(" - Pistes")) ||
           title.endsWith(QStringLiteral(" - Tracks")) || title.endsWith(QStringLiteral(" - Pistas"));
}

QStringList morceaux(const QString& nom) {
    return chunked(nom, 20);
}

} // namespace vl::NameRules
