/*
 * Selects patches from the library and measures them one at a time, each in its own child process.
 * The list comes from patchesAvecArticulations(), optionally narrowed and extended by folder
 * prefixes, and run() then passes each patch through a chain of skip tests before mesurer()
 * launches a child. Progress between passes lives on disk: an existing result file marks a patch
 * as done, and "_echecs.txt" holds the paths that failed. Within a pass, counters kept per bank
 * stop the work on a bank that keeps failing or timing out.
 */
#include "Batch.h"

#include "PatchReader.h"
#include "ResultFile.h"
#include "VelmorMesure.h"
#include "core/AtomicWrite.h"
#include "core/Folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace vl {

namespace {

// Used as a prefix, so it covers each of the Kontakt names that lecteur() returns, with or without
// a number.
const QString kontakt = QStringLiteral("Kontakt");

// The suffix test comes first, so a package is recorded and never entered. Linked folders are not
// followed, which keeps a link to a parent from causing endless recursion.
void walk(const QString& folder, std::vector<QString>& found) {
    const QDir dir(folder);
    const auto entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.suffix() == QStringLiteral("patch")) {
            found.push_back(entry.filePath());
        } else if (entry.isDir() && !entry.isSymLink()) {
            walk(entry.filePath(), found);
        }
    }
}

// Whole-path order differs from the walk's order by folder name: the walk visits "A" before "A B",
// but "A B/x.patch" sorts before "A/x.patch" because a space precedes a slash.
void sortByPath(std::vector<QString>& paths) {
    std::stable_sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) { return a < b; });
}

// An empty prefix list matches nothing, so an option that was not given selects no patch.
bool startsWithAny(const QString& path, const QStringList& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const QString& p) { return path.startsWith(p); });
}

std::optional<PlistValue> readData(const QString& patch) {
    QFile file(QDir(patch).filePath(QStringLiteral("data.plist")));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return readPlist(file.readAll());
}

// The first channel of a readable "data.plist" whose "channels" is a non-empty array of dictionaries.
std::optional<PlistValue> firstChannel(const QString& patch) {
    const auto data = readData(patch);
    if (!data || !data->isDictionary()) return std::nullopt;
    const PlistValue& channels = (*data)["channels"];
    if (!channels.isArray() || channels.size() == 0) return std::nullopt;
    // One entry of the wrong type rejects the whole list, even though only the first channel is
    // returned.
    for (const auto& c : channels.toArray())
        if (!c.isDictionary()) return std::nullopt;
    return channels.at(0);
}

bool estSine(const QString& patch) {
    QFile file(QDir(patch).filePath(QStringLiteral("#Root.cst")));
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("SINE Player");
}

// Reads one path per line, the form noterEchec() writes. A file that cannot be opened gives an
// empty set, so a first pass starts without failures.
QSet<QString> readFailures(const QString& path) {
    QFile file(path);
    QSet<QString> set;
    if (!file.open(QIODevice::ReadOnly)) return set;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
        set.insert(line);
    return set;
}

} // namespace

// Cleaning the root removes a trailing slash, so the paths found begin with the same text as the
// folders that prefixes() builds. A root that is not a folder gives an empty list.
std::vector<QString> allPatches(const QString& root) {
    std::vector<QString> found;
    if (QFileInfo(root).isDir()) walk(QDir::cleanPath(root), found);
    return found;
}

QSet<int> VelmorMesure::iconesOrchestre() {
    QSet<int> icons;
    const auto value = arguments().value(QStringLiteral("--icones="));
    if (!value) return icons;
    // toInt() tolerates surrounding spaces, and this pattern does not: "--icones=12, 13,+7" yields
    // 12 and 7, while " 13" is dropped.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    for (const QString& piece : value->split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = piece.toInt(&ok, 10);
        if (ok && integer.match(piece).hasMatch()) icons.insert(n);
    }
    return icons;
}

// Collects patches that carry a set, plus those without one whose track icon was asked for. The
// result is ordered by player first, then by group: SINE with a set, SINE by icon, others with a
// set, others by icon, each part sorted by path. Without "--icones=" the icon group stays empty.
std::vector<QString> VelmorMesure::patchesAvecArticulations(const QString& root) {
    const QSet<int> icons = iconesOrchestre();
    std::vector<QString> sets, iconGroup;
    for (const QString& patch : allPatches(root)) {
        if (patch.contains(QStringLiteral("/Mes Track Stacks/"))) continue;
        const auto channel = firstChannel(patch);
        if (!channel) continue;
        if (channel->contains(QStringLiteral("Channel_articulation")))
            sets.push_back(patch);
        else if ((*channel)["Track_icon"].isInteger() &&
                 icons.contains(int((*channel)["Track_icon"].toInt64())))
            iconGroup.push_back(patch);
    }
    sortByPath(sets);
    sortByPath(iconGroup);
    std::vector<QString> sine, others;
    for (const auto* group : {&sets, &iconGroup}) {
        std::vector<QString> groupSine, groupOthers;
        for (const QString& p : *group)
            (estSine(p) ? groupSine : groupOthers).push_back(p);
        sine.insert(sine.end(), groupSine.begin(), groupSine.end());
        others.insert(others.end(), groupOthers.begin(), groupOthers.end());
    }
    sine.insert(sine.end(), others.begin(), others.end());
    return sine;
}

QString Batch::lecteur(const QString& patch) {
    QFile file(QDir(patch).filePath(QStringLiteral("#Root.cst")));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    const QByteArray bytes = file.readAll();
    // The first match wins, so the specific names must stay ahead of plain "Kontakt", which is
    // contained in both numbered ones and would hide the version.
    static const std::pair<const char*, const char*> players[] = {
        {"SINE Player", "SINE Player"}, {"Kontakt 8", "Kontakt 8"}, {"Kontakt 7", "Kontakt 7"},
        {"Kontakt", "Kontakt"},         {"Spitfire", "Spitfire"},   {"rFpS", "Spitfire"},
    };
    for (const auto& [needle, name] : players)
        if (bytes.contains(needle)) return QString::fromUtf8(name);
    return QStringLiteral("autre");
}

bool Batch::aUnSet(const QString& patch) {
    const auto channel = firstChannel(patch);
    return channel && channel->contains(QStringLiteral("Channel_articulation"));
}

// Pieces are separated by "|": with root "/r", "--banques=A|B" gives "/r/A/" and "/r/B/". The
// closing slash keeps "A" from also matching a sibling folder "A2".
QStringList Batch::prefixes(const QString& name, const Arguments& arguments, const QString& root) {
    QStringList list;
    const auto value = arguments.value(QStringLiteral("--") + name + u'=');
    if (!value) return list;
    for (const QString& piece : value->split(u'|', Qt::SkipEmptyParts))
        list << root + u'/' + piece + u'/';
    return list;
}

QString Batch::resultFile(const QString& patch) {
    return resultFileName(patchName(patch));
}

// The second argument names the output folder unless it starts with "--"; otherwise "mesures" is
// used. A relative name is resolved against the current directory here, so children receive an
// absolute path.
Batch::Batch()
    : m_args(VelmorMesure::arguments()), m_root(QDir::cleanPath(Folders::current().inHome(
                                             QStringLiteral("Music/Audio Music Apps/Patches/Instrument")))) {
    const QString second = m_args.at(1);
    const QString folder =
        m_args.size() > 1 && !second.startsWith(QStringLiteral("--")) ? second : QStringLiteral("mesures");
    m_output = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
}

// Rewrites the whole list at each call, sorted because a QSet has no stable order. The set also
// holds what run() loaded at the start, so earlier failures are kept.
void Batch::noterEchec(const QString& patch) {
    m_failures.insert(patch);
    QStringList sorted(m_failures.begin(), m_failures.end());
    std::sort(sorted.begin(), sorted.end());
    writeAtomically(QDir(m_output).filePath(QStringLiteral("_echecs.txt")), sorted.join(u'\n').toUtf8());
}

void Batch::writeProgress(int ordinal, int total) const {
    const QString now = QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000), Qt::UTC)
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss '+0000'"));
    const QString line =
        now + QStringLiteral(" — %1/%2 traités, %3 mesurés, %4 en erreur, %5 Kontakt sautés\n")
                  .arg(ordinal)
                  .arg(total)
                  .arg(m_measured)
                  .arg(m_errors)
                  .arg(m_kontaktSkipped);
    writeAtomically(QDir(m_output).filePath(QStringLiteral("_progression.txt")), line.toUtf8());
}

// The child gets the patch, the output folder and "--auto"; of the batch's own options only
// "--niveau-seulement" is passed on. A launch that fails returns false like any other failure.
bool Batch::mesurer(const QString& patch, const QString& bank) {
    MeasureEnv& env = MeasureEnv::current();
    QStringList childArgs{patch, m_output, QStringLiteral("--auto")};
    if (m_args.has(QStringLiteral("--niveau-seulement"))) childArgs << QStringLiteral("--niveau-seulement");

    auto child = env.launcher();
    QString launchError;
    if (!child->start(env.executable, childArgs, &launchError)) {
        VelmorMesure::log(QStringLiteral("ERREUR : lancement impossible (") + launchError + u')');
        return false;
    }
    // Each slice waits for the child itself, then moves the tool's own time on by the slice.
    auto waitWhileRunning = [&](double limit) {
        const double started = env.timeline->now();
        while (child->isRunning() && env.timeline->now() - started < limit) {
            child->waitForFinished(0.5);
            VelmorMesure::wait(0.5);
        }
    };
    // The child has 360 seconds, then 5 more after terminate(), and is killed if it is still
    // running.
    waitWhileRunning(360);
    bool timedOut = false;
    if (child->isRunning()) {
        child->terminate();
        waitWhileRunning(5);
        if (child->isRunning()) {
            child->kill();
            child->waitForFinished(1.0);
            VelmorMesure::wait(1.0);
        }
        VelmorMesure::log(QStringLiteral("ERREUR : patch trop long (plus de 6 min), arrêté de force"));
        m_timeouts[bank] += 1;
        // Remembered separately because a child that ends cleanly after terminate() could report
        // status 0, yet must still count as a failure.
        timedOut = true;
    }
    if (child->isRunning() || timedOut || child->exitStatus() != 0) return false;
    // Status 0 is not enough: the result file must exist, since it is what later passes look for.
    return QFileInfo::exists(QDir(m_output).filePath(resultFile(patch)));
}

void Batch::run() {
    std::vector<QString> list = VelmorMesure::patchesAvecArticulations(m_root);
    const QStringList banks = prefixes(QStringLiteral("banques"), m_args, m_root);
    const QStringList plain = prefixes(QStringLiteral("simples"), m_args, m_root);
    // "--simples=" adds patches only when "--banques=" is given too. These extras come from the
    // full library walk, so they need neither a set nor a chosen icon; the search in `list`
    // prevents duplicates.
    if (!banks.isEmpty()) {
        std::erase_if(list, [&](const QString& p) { return !startsWithAny(p, banks); });
        if (!plain.isEmpty()) {
            std::vector<QString> extra;
            for (const QString& p : allPatches(m_root))
                if (startsWithAny(p, plain) && std::find(list.begin(), list.end(), p) == list.end())
                    extra.push_back(p);
            sortByPath(extra);
            list.insert(list.end(), extra.begin(), extra.end());
        }
    }
    const int total = int(list.size());
    VelmorMesure::log(QStringLiteral("%1 patches à mesurer (ceux déjà mesurés sont sautés)").arg(total));

    const QString failureFile = QDir(m_output).filePath(QStringLiteral("_echecs.txt"));
    // The "mesures" folder beside the output folder shares its failures: output "/x/essai" also
    // reads "/x/mesures/_echecs.txt". With the default folder both paths are the same file, which
    // is then read once.
    const QString sharedFile =
        QDir::cleanPath(QFileInfo(m_output).dir().filePath(QStringLiteral("mesures/_echecs.txt")));
    m_failures = readFailures(failureFile);
    if (sharedFile != QDir::cleanPath(failureFile)) m_failures.unite(readFailures(sharedFile));

    const bool withKontakt = m_args.has(QStringLiteral("--kontakt"));
    const bool onlyKontakt = m_args.has(QStringLiteral("--kontakt-seulement"));
    const bool onlySets = m_args.has(QStringLiteral("--sets-seulement"));
    const bool retry = m_args.has(QStringLiteral("--reessayer"));
    const bool noSkip = m_args.has(QStringLiteral("--sans-saut"));

    int ordinal = 0;
    for (const QString& patch : list) {
        ++ordinal;
        const QString player = lecteur(patch);
        const bool isKontakt = player.startsWith(kontakt);
        // Only "--kontakt" lets these patches past this point, so "--kontakt-seulement" below
        // narrows the pass without admitting them itself.
        if (!withKontakt && isKontakt) {
            ++m_kontaktSkipped;
            continue;
        }
        if (onlySets && !aUnSet(patch) && !startsWithAny(patch, plain)) continue;
        if (onlyKontakt && !isKontakt) continue;
        if (!retry && m_failures.contains(patch)) continue;
        // A bank is the player plus the name of the folder holding the patch, so one folder with
        // two players counts as two banks.
        const QString bank = player + QStringLiteral(" — ") + QFileInfo(patch).dir().dirName();
        // Three failures in a row or two timeouts close the bank. "--sans-saut" lifts the first
        // limit but not the second. Patches passed over here join the failure list, so a later
        // pass skips them unless "--reessayer" is given.
        if ((!noSkip && m_failuresInARow.value(bank) > 2) || m_timeouts.value(bank) >= 2) {
            noterEchec(patch);
            continue;
        }
        if (QFileInfo::exists(QDir(m_output).filePath(resultFile(patch)))) continue;

        VelmorMesure::log(QString());
        QString shown = patch;
        if (shown.startsWith(m_root + u'/')) shown = shown.mid(m_root.size() + 1);
        VelmorMesure::log(QStringLiteral("=== [%1/%2] ").arg(ordinal).arg(total) + shown);

        if (mesurer(patch, bank)) {
            ++m_measured;
            // One success clears both counters, so the limits apply to failures and timeouts since
            // the last good measurement.
            m_failuresInARow[bank] = 0;
            m_timeouts[bank] = 0;
        } else {
            ++m_errors;
            const int inARow = ++m_failuresInARow[bank];
            noterEchec(patch);
            // Testing for equality announces the limit once, even when "--sans-saut" lets the
            // count go on to 4 and beyond.
            if (inARow == 3)
                VelmorMesure::log(QStringLiteral(">>> 3 échecs d'affilée (") + bank +
                                  QStringLiteral(") : le reste de cette banque est sauté pour cette fois."));
        }
        writeProgress(ordinal, total);
        VelmorMesure::wait(2.0);
    }
    VelmorMesure::log(QStringLiteral("Terminé : %1 mesurés, %2 en erreur, %3 patches Kontakt sautés.")
                          .arg(m_measured)
                          .arg(m_errors)
                          .arg(m_kontaktSkipped));
}

} // namespace vl
