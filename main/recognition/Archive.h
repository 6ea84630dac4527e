#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The improvement data gathered into a zip for the maker, kind by kind. No path of the user's
// home folder enters the archive: "~" stands in its place. Main thread.
namespace vl {
class Library;
}

namespace vl::Amelioration {

enum class Sorte { mesures, nonLus, empreintes, jeux, plugins, releves };
// In the window's order.
const QList<Sorte>& sortes();
QString brut(Sorte sorte);
std::optional<Sorte> sorte(const QString& brut);

QString titre(Sorte sorte);
QString detail(Sorte sorte);

// The plug-in library the archive lists, set by the composition root; none: no plug-ins.
void setLibrary(const Library* library);
// The library's plug-ins in its order: name and effective category.
QList<std::pair<QString, QString>> plugins();

// How many items of the kind there are to send.
int nombre(Sorte sorte);

// The articulation-set names the shipped alias table knows, lower-cased ("sets" of `alias`).
QSet<QString> jeuxConnus(const QString& alias = QStringLiteral(":/delais/delais-alias.json"));
// The user's own set files (".plist" in any case) the alias table does not know; 500 at most.
QStringList jeuxPerso(const QString& alias = QStringLiteral(":/delais/delais-alias.json"));
// The reports (".txt") of the report folder changed in the last 30 days.
QStringList relevesRecents();

// `text` with the home folder's path replaced by "~" where it stands as a whole path or the start
// of one (followed by "/"), not as the start of a longer name.
QString withoutHomeFolder(const QString& text, const QString& home);

// Gathers the kinds into "VelmorTarnly-ameliorations-<date>" of the working folder (emptied first)
// and zips it beside it. The zip's path, or nothing when the folder cannot be made or zip fails.
std::optional<QString> preparer(const QSet<Sorte>& sortes);

// The address that receives the improvement data: the setting "amelioAdresse".
QString adresse();

// Prepares the archive and offers it in a new e-mail to `adresse` (or, without a mail program that
// takes attachments, shows the zip and opens a mail link); stamps "amelioDernierEnvoi". False only
// when the archive could not be prepared.
bool envoyer(const QSet<Sorte>& sortes);

} // namespace vl::Amelioration
