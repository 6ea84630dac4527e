#pragma once

#include "core/Task.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The bridge to Kontakt's own scripting: the program writes a Lua script and a command file into
// "Music/VelmorTarnly" of the home folder; the script, started from Kontakt's menu inside Logic,
// answers in "reponse.txt" with the command's token. Main thread.
namespace vl::KontaktLua {

// The folder and its three files, under the current home folder.
QString dossier();
QString script();
QString commande();
QString reponse();

// One answer: `ok` when the status line is "ok"; every piece after the status line, the file
// split at each line feed (a status with an empty body gives one empty string).
struct Answer {
    bool ok = false;
    QStringList lignes;

    bool operator==(const Answer&) const = default;
};

// The script for the folder `folder` (without its trailing slash): the comment line, the folder
// as the local `D` between long brackets of the lowest level from 2 that the path cannot end,
// then the body.
QByteArray scriptText(const QString& folder);
// Creates the folder and writes the script; errors are ignored.
void ecrireScript();

// The command file's bytes: the command, the argument or "-" when empty, the token, each
// followed by a line feed.
QByteArray commandText(const QString& commande, const QString& argument, const QString& token);
// Writes the script, deletes the old answer and writes the command file with a new token, which
// it returns. Errors are ignored.
QString preparer(const QString& commande, const QString& argument = {});

// The answer carrying `token` in the answer file's bytes; nothing for another token, a file of
// one line, or bytes that are not UTF-8.
std::optional<Answer> readAnswer(const QByteArray& bytes, const QString& token);
// Polls the answer file every 0.15 s on the clock until it carries `token` or `delai` seconds
// have passed. Empties `derniere` first and sets it to the answer read.
Task<std::optional<Answer>> attendre(QString token, double delai);
// The answer read by the most recent wait that got one, since that wait started.
const std::optional<Answer>& derniere();

// An instrument name without a leading number of one to three digits followed by "." or ")" or
// by blanks, trimmed of spaces and tabs.
QString propre(const QString& nom);

} // namespace vl::KontaktLua
