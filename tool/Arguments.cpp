#include "Arguments.h"

#include <QFileInfo>

#include <algorithm>

namespace vl {

namespace {

const char* const kExactOptions[] = {
    "--tout",       "--auto",      "--rapide",     "--niveau-seulement",  "--hors-processus",
    "--temps-reel", "--fenetre",   "--kontakt",    "--kontakt-seulement", "--sets-seulement",
    "--reessayer",  "--sans-saut", "--prechauffe",
};
const char* const kPrefixOptions[] = {
    "--jeu=", "--prechauffe=", "--seulement=", "--banques=", "--simples=", "--icones=",
};

bool isOption(const QString& argument) {
    for (const char* exact : kExactOptions)
        if (argument == QLatin1String(exact)) return true;
    for (const char* prefix : kPrefixOptions)
        if (argument.startsWith(QLatin1String(prefix))) return true;
    return false;
}

} // namespace

bool Arguments::asksForHelp() const {
    return has(QStringLiteral("--help")) || has(QStringLiteral("-h"));
}

std::optional<QString> Arguments::firstUnknown() const {
    if (m_arguments.isEmpty()) return std::nullopt;
    const QString& first = m_arguments.front();
    qsizetype positional = 0;
    if (first == QStringLiteral("--tout")) {
        // The batch's folder, unless the second argument is an option.
        positional = size() > 1 && !at(1).startsWith(QStringLiteral("--")) ? 2 : 1;
    } else {
        // The patch: a path, or "--test" as its last component; an option there is no patch.
        if (first.startsWith(u'-') && QFileInfo(first).fileName() != QStringLiteral("--test")) return first;
        // The second argument is always the folder.
        positional = std::min<qsizetype>(size(), 2);
    }
    for (qsizetype i = positional; i < size(); ++i)
        if (!isOption(m_arguments[i])) return m_arguments[i];
    return std::nullopt;
}

} // namespace vl
