#include "EntetePiste.h"

#include <QRegularExpression>

namespace vl {

std::optional<HeaderLabel> analyserLibelle(const QString& label) {
    // Whitespace and digits in the Unicode sense; a number in other digits does not convert (0).
    static const QRegularExpression quoted(
        QStringLiteral("^(?:Piste|Track|Pista)\\s+(\\d+)\\s*[«“\"]\\s*(.*?)\\s*[»”\"]\\s*(,.*)?$"),
        QRegularExpression::UseUnicodePropertiesOption);
    // A bare name starts with a character that is no blank: blanks alone are no name.
    static const QRegularExpression bare(
        QStringLiteral("^(?:Piste|Track|Pista)\\s+(\\d+)\\s*[,:\\-–]?\\s*["
                       "«“\"]?\\s*([^,«»“”\"\\s][^,«»“”\"]*?)\\s*[»”\"]?\\s*(,.*)?$"),
        QRegularExpression::UseUnicodePropertiesOption);
    QRegularExpressionMatch match = quoted.match(label);
    if (!match.hasMatch()) match = bare.match(label);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    const int index = match.captured(1).toInt(&ok);
    return HeaderLabel{ok ? index : 0, match.captured(2)};
}

} // namespace vl
