/*
 * Collects the requested kinds of improvement data into a dated folder, zips that folder and
 * offers the zip in an e-mail. `envoyer` drives the whole run: it calls `preparer`, which writes
 * one file or subfolder per kind, then passes the zip to the mail composer or falls back to
 * showing it. The functions that list sets and reports feed both the archive and the counts of
 * `nombre`, so the two follow the same rules. The plug-in list depends on the library pointer
 * given to `setLibrary` beforehand. The work folder outlives each call so that links to
 * articulation sets can be reused, and the zip lies inside it until the next preparation.
 */
#include "Archive.h"

#include "Amelioration.h"

#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "core/SystemInfo.h"
#include "delays/DelayTable.h"
#include "delays/PersonalTable.h"
#include "desktop/MailComposer.h"
#include "desktop/Reveal.h"
#include "desktop/ZipArchive.h"
#include "library/Library.h"
#include "logic/PatchTrackMaker.h"
#include "texts/Texts.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <functional>

namespace vl::Amelioration {

namespace {

constexpr int kMaxArtSets = 500;
// In seconds, the unit of `wallTime` here: 30 × 86400 = 2592000.
constexpr double kTrenteJours = 2592000;

// `jeuxPerso` lists this folder and `preparer` cuts the same path off each result to keep its
// subfolders, so both have to take it from here.
QString artSetsFolder() {
    return Folders::current().inHome(QStringLiteral("Music/Audio Music Apps/Articulation Settings"));
}

QString versionProgramme() {
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral("?") : v;
}

// True only when the file opened and the write took every byte; an existing file is replaced.
bool ecrire(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A copy of `from` with its permissions. QFile::copy syncs every copy to disk, which the throwaway
// work folder does not need.
// Removes everything inside `folder` but `kept` (a path inside it; none when empty).
void removeAllBut(const QString& folder, const QString& kept) {
    const QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // Compared as plain text, so `kept` must be spelled the way `dir` spells its entries;
        // `preparer` builds both with `QDir::filePath` from the same folder.
        if (entry.filePath() == kept) continue;
        // A link to a folder is removed as a file: going into it would delete the user's own files
        // behind the link.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// Copies block by block and stops at the first failed read or short write, which can leave a
// partial target behind. The permissions come last, since a read-only source would otherwise give
// a target that is closed to writing.
bool copyWithPermissions(const QString& from, const QString& to) {
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    char block[16384];
    for (;;) {
        const qint64 n = source.read(block, sizeof block);
        if (n < 0) return false;
        if (n == 0) break;
        if (target.write(block, n) != n) return false;
    }
    return target.setPermissions(source.permissions());
}

// Nothing when the file cannot be opened or is not valid UTF-8. `hasError` is only meaningful
// after the decoding has run, and the decoder converts lazily, hence the assignment to a QString
// first.
std::optional<QString> utf8Text(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(file.readAll());
    if (decoder.hasError()) return std::nullopt;
    return text;
}

} // namespace

// `sorte` searches this list, so a new kind has to be added here as well as in the switches below,
// or its raw name will not be recognised.
const QList<Sorte>& sortes() {
    static const QList<Sorte> all = {Sorte::mesures, Sorte::nonLus,  Sorte::empreintes,
                                     Sorte::jeux,    Sorte::plugins, Sorte::releves};
    return all;
}

// The raw names go into version.txt and are what `sorte` reads back; changing one breaks that
// round trip.
QString brut(Sorte s) {
    switch (s) {
    case Sorte::mesures:
        return QStringLiteral("mesures");
    case Sorte::nonLus:
        return QStringLiteral("nonLus");
    case Sorte::empreintes:
        return QStringLiteral("empreintes");
    case Sorte::jeux:
        return QStringLiteral("jeux");
    case Sorte::plugins:
        return QStringLiteral("plugins");
    case Sorte::releves:
        return QStringLiteral("releves");
    }
    return {};
}

// The match is exact, case included; an unknown name gives nothing.
std::optional<Sorte> sorte(const QString& raw) {
    for (Sorte s : sortes())
        if (brut(s) == raw) return s;
    return std::nullopt;
}

QString titre(Sorte s) {
    switch (s) {
    case Sorte::mesures:
        return tr("Delays I measured");
    case Sorte::nonLus:
        return tr("Instruments whose name could not be read");
    case Sorte::empreintes:
        return tr("Recognised Kontakt patches");
    case Sorte::jeux:
        return tr("My articulation sets");
    case Sorte::plugins:
        return tr("List of my plugins (names only)");
    case Sorte::releves:
        return tr("Error reports (last 30 days)");
    }
    return {};
}

QString detail(Sorte s) {
    switch (s) {
    case Sorte::mesures:
        return tr("Improves the delays shipped with Tarnly.");
    case Sorte::nonLus:
        return tr("Lets Automatic Rename recognise new players.");
    case Sorte::empreintes:
        return tr("Fast Rename will recognise more libraries.");
    case Sorte::jeux:
        return tr("Sets for libraries not yet in the database.");
    case Sorte::plugins:
        return tr("Helps choose which publishers to support first.");
    case Sorte::releves:
        return tr("Helps fix problems without asking for screenshots.");
    }
    return {};
}

namespace {
// Not owned: the library has to outlive its use here, or be replaced through `setLibrary`. While
// null, the plug-in list is empty and its count 0.
const Library* archivedLibrary = nullptr;
} // namespace

void setLibrary(const Library* library) {
    archivedLibrary = library;
}

QList<std::pair<QString, QString>> plugins() {
    QList<std::pair<QString, QString>> list;
    if (!archivedLibrary) return list;
    for (const LibPlugin& plugin : archivedLibrary->plugins())
        list.append({plugin.name, archivedLibrary->category(plugin)});
    return list;
}

// Nothing is cached: each call reads the source again, and for the sets this walks the whole
// folder. The count of sets stops at the same limit as the list.
int nombre(Sorte s) {
    switch (s) {
    case Sorte::mesures:
        return int(PersonalTable::read().size());
    case Sorte::nonLus:
        return int(nonLus().size());
    case Sorte::empreintes:
        return int(empreintes().size());
    case Sorte::jeux:
        return int(jeuxPerso().size());
    case Sorte::plugins:
        return archivedLibrary ? int(archivedLibrary->plugins().size()) : 0;
    case Sorte::releves:
        return int(relevesRecents().size());
    }
    return 0;
}

// An unreadable file, or one without a "sets" object, gives an empty set; `jeuxPerso` then treats
// every set as unknown and lists them all.
QSet<QString> jeuxConnus(const QString& alias) {
    QFile file(alias);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    const QJsonValue sets = doc.object().value(QStringLiteral("sets"));
    if (!doc.isObject() || !sets.isObject()) return {};
    QSet<QString> out;
    for (const QString& key : sets.toObject().keys())
        out.insert(key.toLower());
    return out;
}

QStringList jeuxPerso(const QString& alias) {
    const QString folder = artSetsFolder();
    if (!QFileInfo(folder).isDir()) return {};
    const QSet<QString> known = jeuxConnus(alias);
    QStringList out;
    // Linked folders are not entered, as the iterator is not told to follow links, so a link
    // pointing back up cannot cause an endless walk.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext() && out.size() < kMaxArtSets) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.suffix().toLower() != QLatin1String("plist")) continue;
        // A pipe or a device would block the copy.
        if (info.exists() && !info.isFile()) continue;
        // Only the last extension is dropped before comparing: "Strings.v2.plist" is looked up as
        // "strings.v2".
        if (known.contains(info.completeBaseName().toLower())) continue;
        out << info.filePath();
    }
    return out;
}

QStringList relevesRecents() {
    const QDir dir(PatchTrackMaker::reportDir());
    if (!dir.exists()) return {};
    // The clock counts in seconds and Qt in milliseconds, hence the factor 1000.
    const QDateTime limit =
        QDateTime::fromMSecsSinceEpoch(qint64((Clock::current().wallTime() - kTrenteJours) * 1000));
    QStringList out;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // Unlike the set files, the extension is compared with its case: "REPORT.TXT" is left out.
        if (info.suffix() != QLatin1String("txt")) continue;
        const QDateTime modified = info.lastModified();
        if (modified.isValid() && modified > limit) out << info.filePath();
    }
    return out;
}

QString withoutHomeFolder(const QString& text, const QString& home) {
    // With "/" as home, the replacement would hit separators in unrelated paths.
    if (home.isEmpty() || home == QLatin1String("/")) return text;
    // The home path must be followed by the end of the text or one of these characters. With home
    // "/Users/me", "/Users/me/Music" becomes "~/Music", while "/Users/me2" and "/Users/me.old"
    // stay whole. The home itself is escaped below, since a dot in it would otherwise match any
    // character.
    static const QString tail = QStringLiteral("(?![^/\"'\\s,;:)\\]}])");
    const QRegularExpression re(QRegularExpression::escape(home) + tail);
    QString out = text;
    return out.replace(re, QStringLiteral("~"));
}

std::optional<QString> preparer(const QSet<Sorte>& asked) {
    const Folders& folders = Folders::current();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000));
    // The day is part of the name, so the links of an earlier preparation are reused only on the
    // same day; on another day the old folder is removed with the rest of the work folder.
    const QString name =
        QStringLiteral("VelmorTarnly-ameliorations-") + now.toString(QStringLiteral("yyyy-MM-dd"));
    const QString work = QDir(folders.temporary).filePath(QStringLiteral("VelmorTarnly-envoi"));
    const QString content = QDir(work).filePath(name);
    const QString artSetsCopy = QDir(content).filePath(QStringLiteral("jeux-articulations"));
    // The work folder of an earlier preparation is emptied but for its links to the sets, which
    // are checked below: removing and making them again costs more than the zip.
    removeAllBut(work, asked.contains(Sorte::jeux) ? content : QString());
    removeAllBut(content, artSetsCopy);
    if (!QDir().mkpath(content)) return std::nullopt;
    const QDir out(content);
    // `cleanPath` drops a trailing slash, which the comparisons below need: they add their own "/"
    // after the home.
    const QString home = QDir::cleanPath(folders.home);

    if (asked.contains(Sorte::mesures)) {
        std::vector<DelayTable::Entry> entries = PersonalTable::read().entries();
        // Taken by reference, so that the paths are changed in `entries` before it is moved into
        // the new table. "/Users/me/Music/a" becomes "~/Music/a"; the added "/" in the test keeps
        // "/Users/me2" untouched.
        for (auto& [key, groupes] : entries)
            for (DelaiGroupe& g : groupes)
                if (g.chemin && (*g.chemin == home || g.chemin->startsWith(home + QLatin1Char('/'))))
                    g.chemin = QLatin1Char('~') + g.chemin->mid(home.size());
        // Parsed again only to write it indented.
        const QJsonDocument doc = QJsonDocument::fromJson(encodeTable(DelayTable(std::move(entries))));
        ecrire(out.filePath(QStringLiteral("mesures.json")), doc.toJson(QJsonDocument::Indented));
    }
    // The record files, with the home folder's path taken out like everywhere else.
    for (const auto& [kind, path] :
         {std::pair{Sorte::nonLus, fichierNonLus()}, std::pair{Sorte::empreintes, fichierEmpreintes()}}) {
        if (!asked.contains(kind)) continue;
        QFile file(path);
        // A record file that does not exist yet is simply left out; the other kinds still go in.
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = file.readAll();
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(bytes);
        ecrire(out.filePath(QFileInfo(path).fileName()),
               decoder.hasError() ? bytes : withoutHomeFolder(text, home).toUtf8());
    }
    if (asked.contains(Sorte::jeux)) {
        // Ends with the slash so that `mid` leaves a relative path: "Strings/Legato.plist" in the
        // sets folder keeps its "Strings" subfolder in the archive.
        const QString sets = artSetsFolder() + QLatin1Char('/');
        const QDir dest(artSetsCopy);
        QDir().mkpath(dest.path());
        // Where each set goes in the folder, and what it is.
        QHash<QString, QString> wanted;
        for (const QString& file : jeuxPerso())
            wanted.insert(
                dest.filePath(file.startsWith(sets) ? file.mid(sets.size()) : QFileInfo(file).fileName()),
                QFileInfo(file).absoluteFilePath());
        // The links of the last preparation that still name their set stay; the rest goes.
        QStringList folders;
        QDirIterator it(dest.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info = it.fileInfo();
            // Real folders are set aside, because removing them during the walk would disturb the
            // iterator. A link to a folder goes on to the check below.
            if (info.isDir() && !info.isSymLink()) {
                folders.append(path);
                continue;
            }
            // A correct link leaves `wanted`, so what remains there after the loop is exactly what
            // has to be made. A link to another target, or a plain copy, is removed and stays
            // wanted.
            const auto set = wanted.constFind(path);
            if (set != wanted.cend() && info.isSymLink() && info.symLinkTarget() == *set)
                wanted.erase(set);
            else
                QFile::remove(path);
        }
        // Deepest first: a folder left empty is not in the archive.
        std::sort(folders.begin(), folders.end(), std::greater<>());
        for (const QString& folder : folders)
            QDir().rmdir(folder);
        // Parents already made, so that `mkpath` runs once per folder and not once per set.
        QSet<QString> made{dest.path()};
        for (auto set = wanted.cbegin(); set != wanted.cend(); ++set) {
            const QString parent = QFileInfo(set.key()).path();
            if (!made.contains(parent) && QDir().mkpath(parent)) made.insert(parent);
            // zip follows links: the archive holds the set itself, with its permissions, and
            // nothing is copied. A copy where no link can be made.
            if (!QFile::link(set.value(), set.key())) copyWithPermissions(set.value(), set.key());
        }
    }
    if (asked.contains(Sorte::plugins)) {
        QJsonArray array;
        for (const auto& [nom, categorie] : plugins())
            array.append(QJsonObject{{QStringLiteral("nom"), nom}, {QStringLiteral("categorie"), categorie}});
        ecrire(out.filePath(QStringLiteral("plugins.json")),
               QJsonDocument(array).toJson(QJsonDocument::Indented));
    }
    if (asked.contains(Sorte::releves)) {
        const QDir dest(out.filePath(QStringLiteral("releves")));
        QDir().mkpath(dest.path());
        // A report that cannot be read as UTF-8 is skipped, since its text could not be searched
        // for the home path.
        for (const QString& file : relevesRecents())
            if (const std::optional<QString> text = utf8Text(file))
                ecrire(dest.filePath(QFileInfo(file).fileName()), withoutHomeFolder(*text, home).toUtf8());
    }
    QStringList raws;
    for (Sorte s : asked)
        raws << brut(s);
    // A QSet has no fixed order; sorting gives the same line in version.txt for the same choice of
    // kinds.
    std::sort(raws.begin(), raws.end());
    // The work folder is thrown away after zipping: plain writes, nothing to keep atomic.
    ecrire(out.filePath(QStringLiteral("version.txt")),
           (QStringLiteral("VelmorTarnly ") + versionProgramme() + QStringLiteral("\nmacOS ") +
            SystemFacts::current().osVersion + QLatin1Char('\n') + raws.join(QStringLiteral(", ")) +
            QLatin1Char('\n'))
               .toUtf8());

    // Placed next to the zipped folder and not in it, so the archive does not take itself in. The
    // next call to `preparer` deletes this file, so the returned path is valid only until then.
    const QString zip = QDir(work).filePath(name + QStringLiteral(".zip"));
    if (!ZipArchive::zipFolder(work, name, zip)) return std::nullopt;
    return zip;
}

QString adresse() {
    // No address of the product's own yet: the mail opens with no recipient, for the user to fill in.
    return Defaults::current().stringValue(QStringLiteral("amelioAdresse"), QString());
}

bool envoyer(const QSet<Sorte>& asked) {
    const std::optional<QString> zip = preparer(asked);
    if (!zip) return false;
    const QString subject = QStringLiteral("VelmorTarnly · improvement data · données d'amélioration");
    const QString body = tr("Hello,\n\nHere is my VelmorTarnly data, to improve the app.\n\n") +
                         QStringLiteral("— VelmorTarnly ") + versionProgramme() + QLatin1Char('\n');
    // Stamped once the zip exists and before the mail opens: it dates the preparation, whether or
    // not the user then sends the message.
    Defaults::current().setValue(QStringLiteral("amelioDernierEnvoi"),
                                 QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000)));
    if (MailComposer::compose({adresse(), subject, body, *zip})) return true;
    // A mailto link is not given the attachment, so the zip is shown in the Finder and the body
    // gains a line asking the user to attach it.
    Reveal::files({*zip});
    QUrl link;
    link.setScheme(QStringLiteral("mailto"));
    link.setPath(adresse());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), subject);
    query.addQueryItem(QStringLiteral("body"),
                       body + QLatin1Char('\n') + tr("(Attach the file shown in the Finder.)"));
    link.setQuery(query);
    if (link.isValid()) Workspace::current().openURL(link);
    // Also true after the fallback: false is kept for an archive that could not be prepared.
    return true;
}

} // namespace vl::Amelioration
