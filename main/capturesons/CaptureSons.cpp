/*
 * Holds the state of a sound capture and files the patch packages that Logic writes. A save looks
 * for the fresh package with `patchEcrit`, then `ranger` computes its place through `emplacement`,
 * moves it there and has `habiller` write its name, colour and icon. `habiller` reads and writes
 * the files, while `dress` works on bytes in memory and `famille` picks the family that decides
 * the colour and icon. The setters signal a change to observers, and `arret` is the flag through
 * which `arreter` asks a running procedure to end.
 */
#include "CaptureSons.h"

#include "audio/ComponentRegistry.h"
#include "classifier/Classeur.h"
#include "core/AtomicWrite.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "core/Plist.h"
#include "core/Trace.h"
#include "logic/KontaktLecture.h"
#include "texts/Texts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimeZone>
#include <QtEndian>

#include <filesystem>
#include <span>

namespace vl {

namespace {

// The bound `readSmall` puts on a file it loads whole into memory: 67,108,864 bytes, a file of
// exactly that size being still accepted.
constexpr qint64 kMaxStateFile = 64 * 1024 * 1024;
// Where a strip's state file keeps its icon number (32 bits, little-endian).
constexpr qint64 kIconOffset = 148;

// Tabs and Unicode spaces off both ends; line breaks stay.
QString trimSpaces(const QString& text) {
    // The Unicode category also covers the no-break space. A line feed is a control character, so
    // it fails both tests and stays, which `QString::trimmed` would not allow.
    auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Nothing means not a regular file, too large or not openable; an empty file gives an empty array
// instead, so callers must tell the two apart.
std::optional<QByteArray> readSmall(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxStateFile) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// Walks `folder` in directory order: folders entered, packages and hidden items not.
template <typename Visit> bool walk(const QString& folder, const Visit& visit) {
    // The iterator lists one level and the recursion does the descending, which lets packages be
    // skipped. Leaving symbolic links out also keeps a link to a parent folder from making the
    // walk endless.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        // The visitor sees an item before it is entered, so a package is offered although its
        // contents are not walked. True from the visitor ends the walk at every level of the
        // recursion.
        if (visit(info)) return true;
        if (info.isDir() && info.suffix() != QLatin1String("patch") && walk(info.filePath(), visit))
            return true;
    }
    return false;
}

struct Key {
    const char* key;
    const char* family;
};

// The spaces around each key make it match whole words only: " str " is found in " warm str " but
// not in " strange ". The searched text must therefore be padded with a space at both ends, as
// `famille` does.
constexpr Key abbreviations[] = {
    {" pno ", "piano"},        {" pf ", "piano"},    {" kbd ", "piano"},   {" keys ", "piano"},
    {" ep ", "piano"},         {" str ", "cordes"},  {" strs ", "cordes"}, {" brs ", "cuivres"},
    {" perc ", "percussions"}, {" vox ", "choeurs"},
};

// These keys match anywhere in the player's name, so they are written in lower case for a lowered
// name. A specific key and a broad one such as "drum" may both match; the earlier row wins.
constexpr Key players[] = {
    {"battery", "batterie"},         {"ezdrummer", "batterie"}, {"superior drummer", "batterie"},
    {"addictive drums", "batterie"}, {"drum", "batterie"},      {"bfd", "batterie"},
    {"keyscape", "piano"},           {"noire", "piano"},        {"pianoteq", "piano"},
    {"omnisphere", "synth_pad"},     {"serum", "synth_lead"},   {"diva", "synth_pad"},
    {"massive", "synth_pad"},        {"pigments", "synth_pad"}, {"analog lab", "synth_pad"},
    {"vital", "synth_pad"},          {"spire", "synth_lead"},   {"trilian", "basse"},
    {"modo bass", "basse"},          {"ample", "guitare"},      {"guitar", "guitare"},
};

QString firstKey(const QString& text, std::span<const Key> table) {
    for (const Key& k : table)
        if (text.contains(QLatin1String(k.key))) return QString::fromLatin1(k.family);
    return {};
}

} // namespace

namespace {
// Runs `procedure` from the event loop, so that the menu's action returns first.
Task<void> runLater(std::function<Task<void>()> procedure) {
    co_await sleep(0);
    // The callable is a by-value parameter, so it lives in this coroutine's frame until the
    // awaited run ends, even if `executer` is reassigned meanwhile.
    co_await procedure();
}
} // namespace

// The value is stored before the signal goes out, so a directly connected slot reads the new one.
// Setting an equal value emits nothing; the other setters follow the same pattern.
void CaptureSons::setEtape(const QString& etape) {
    if (etape == m_etape) return;
    m_etape = etape;
    emit etapeChanged();
}

void CaptureSons::setEnCours(bool enCours) {
    if (enCours == m_enCours) return;
    m_enCours = enCours;
    emit enCoursChanged();
}

void CaptureSons::setNombre(int nombre) {
    if (nombre == m_nombre) return;
    m_nombre = nombre;
    emit nombreChanged();
}

// An absent instruction and an empty one are different values here, so going from one to the other
// does emit.
void CaptureSons::setConsigne(const std::optional<QString>& consigne) {
    if (consigne == m_consigne) return;
    m_consigne = consigne;
    emit consigneChanged();
}

void CaptureSons::lancer() {
    QString ligne = QStringLiteral("—— Capturer les sons : menu choisi");
    if (m_enCours) ligne += QStringLiteral(" (une capture est déjà en cours : arrêt demandé)");
    writeTrace(lcReportLog(), ligne);
    KontaktLecture::vider();
    if (m_enCours) {
        arreter();
        return;
    }
    if (executer) m_tasks.start(runLater(executer));
}

// Stopping is cooperative: the task is not cancelled and `m_enCours` is left as it is, so the
// capture counts as running until its procedure notices the flag and leaves.
void CaptureSons::arreter() {
    arret = true;
    setEtape(vl::tr("Stopping…"));
}

QString CaptureSons::patchesFolder() {
    return QDir(Folders::current().music).filePath(QStringLiteral("Audio Music Apps/Patches"));
}

QString CaptureSons::marqueurTemplate() {
    return QDir(Folders::current().music).filePath(QStringLiteral("VelmorTemplate/patches-modifies.txt"));
}

// Names are compared exactly, and the first package in walk order that passes wins. An empty set
// returns at once, without touching the disk.
std::optional<QString> CaptureSons::patchEcrit(const QSet<QString>& noms, const QDateTime& depuis) {
    QSet<QString> packages;
    for (const QString& nom : noms)
        packages.insert(nom + QStringLiteral(".patch"));
    if (packages.isEmpty()) return std::nullopt;
    std::optional<QString> found;
    walk(patchesFolder(), [&](const QFileInfo& item) {
        if (!packages.contains(item.fileName())) return false;
        // The date is taken from the file inside the package because a folder's own date does not
        // change when a file in it is merely rewritten.
        const QFileInfo root(QDir(item.filePath()).filePath(QStringLiteral("#Root.cst")));
        if (!root.exists()) return false;
        const QDateTime changed = root.lastModified();
        // A date equal to `depuis` is refused. Returning false lets the walk go on, so an old
        // package does not hide a fresh one of the same name in another folder.
        if (!changed.isValid() || changed <= depuis) return false;
        found = item.filePath();
        return true;
    });
    return found;
}

std::optional<std::pair<QString, QString>> CaptureSons::lecteurDuPatch(const QString& package) {
    return lecteurDuPatch(package, ComponentRegistry::current());
}

// The file is treated as raw bytes in which XML lists are embedded: each stretch from "<?xml" to
// the next "</plist>" is cut out and parsed alone.
QList<std::pair<std::uint32_t, std::uint32_t>> CaptureSons::instrumentStates(const QByteArray& root) {
    QList<std::pair<std::uint32_t, std::uint32_t>> found;
    const QByteArrayView start("<?xml");
    const QByteArrayView end("</plist>");
    qsizetype from = 0;
    while (true) {
        const qsizetype open = root.indexOf(start, from);
        if (open < 0) return found;
        const qsizetype close = root.indexOf(end, open);
        if (close < 0) return found;
        // Moving past the closing tag before parsing guarantees progress: each `continue` below
        // goes on with the next list instead of meeting the same one again.
        from = close + end.size();
        const auto state = readPlist(root.mid(open, from - open));
        if (!state || !state->isDictionary() || state->size() == 0) continue;
        const PlistValue& type = (*state)["type"];
        const PlistValue& subtype = (*state)["subtype"];
        const PlistValue& maker = (*state)["manufacturer"];
        if (!type.isInteger() || !subtype.isInteger() || !maker.isInteger()) continue;
        if (type.toInt64() != qint64(AudioUnitType::MusicDevice)) continue;
        found.append({std::uint32_t(subtype.toUInt64(std::uint64_t(subtype.toInt64()))),
                      std::uint32_t(maker.toUInt64(std::uint64_t(maker.toInt64())))});
    }
}

// States are tried in file order, and one whose instrument is not installed is passed over in
// favour of the next. The pair is vendor first, then player. An unreadable "#Root.cst" gives
// nothing, just like one without a match.
std::optional<std::pair<QString, QString>> CaptureSons::lecteurDuPatch(const QString& package,
                                                                       const ComponentRegistry& components) {
    const auto bytes = readSmall(QDir(package).filePath(QStringLiteral("#Root.cst")));
    if (!bytes) return std::nullopt;
    for (const auto& [subtype, maker] : instrumentStates(*bytes)) {
        ComponentDescription query;
        query.componentType = AudioUnitType::MusicDevice;
        query.componentSubType = subtype;
        query.componentManufacturer = maker;
        const auto matching = components.components(query);
        if (!matching.empty())
            return std::pair{trimSpaces(matching.front().manufacturerName),
                             trimSpaces(matching.front().name)};
    }
    return std::nullopt;
}

// Three attempts, from the most to the least specific: the classifier on name and player together,
// then abbreviations in the sound's name, then the player's name alone. A normalised name "soft
// pno" becomes " soft pno " and yields "piano" at the second attempt.
QString CaptureSons::famille(const QString& nom, const QString& lecteur) {
    const auto classes = Classeur::classer({nom + QLatin1Char('\t') + lecteur});
    if (!classes.empty() && !classes.front().family().isEmpty()) return classes.front().family();
    const QString padded = QLatin1Char(' ') + Classeur::norm(nom) + QLatin1Char(' ');
    if (QString family = firstKey(padded, abbreviations); !family.isEmpty()) return family;
    return firstKey(lecteur.toLower(), players);
}

std::optional<CaptureSons::Dressing> CaptureSons::dress(const QByteArray& data,
                                                        const std::optional<QByteArray>& state,
                                                        const QString& nom, const QString& family) {
    auto plist = readPlist(data);
    if (!plist || !plist->isDictionary()) return std::nullopt;
    PlistValue& channels = plist->dictionary()[QStringLiteral("channels")];
    if (!channels.isArray() || channels.size() == 0) return std::nullopt;
    // Every channel is checked before anything is changed, although only the first one is dressed
    // below.
    for (const PlistValue& channel : channels.toArray())
        if (!channel.isDictionary()) return std::nullopt;

    Dressing dressing;
    PlistValue::Dictionary& first = channels.array().front().dictionary();
    first[QStringLiteral("Channel_name")] = PlistValue(nom);
    const auto oldIcon = first.find(QStringLiteral("Track_icon"));
    // The old icon must be read before it is overwritten below, as it serves to recognise the icon
    // field in the state. -1 stands for an absent or non-integer icon.
    const qint64 before =
        oldIcon != first.end() && oldIcon->second.isInteger() ? oldIcon->second.toInt64() : -1;
    if (!family.isEmpty()) {
        if (const int colour = Classeur::couleur(family); colour >= 0)
            first[QStringLiteral("Channel_seqColorIndex")] = PlistValue(colour);
        if (const int icon = Classeur::icone(family); icon >= 0) {
            first[QStringLiteral("Track_icon")] = PlistValue(icon);
            // The four bytes at 148 to 151 are replaced only if they hold the icon that the
            // property list held, so the state needs at least 152 bytes. With an old icon of 5
            // they must read 05 00 00 00; any other content leaves the state alone and
            // `dressing.state` unset.
            if (state && state->size() >= kIconOffset + 4 &&
                qFromLittleEndian<quint32>(state->constData() + kIconOffset) == quint32(before)) {
                QByteArray changed = *state;
                qToLittleEndian<quint32>(quint32(icon), changed.data() + kIconOffset);
                dressing.state = changed;
            }
        }
    }
    dressing.data = writePlist(*plist, PlistFormat::Binary);
    return dressing;
}

// The family comes back even when the data cannot be read or dressed, so the result does not prove
// that anything was written.
QString CaptureSons::habiller(const QString& package, const QString& nom, const QString& lecteur) {
    const QString family = famille(nom, lecteur);
    const QString dataPath = QDir(package).filePath(QStringLiteral("data.plist"));
    const auto bytes = readSmall(dataPath);
    if (!bytes) return family;
    // The state is read only when the family's icon may go into it.
    const QString statePath = QDir(package).filePath(QStringLiteral("#Root.cst"));
    const bool icon = !family.isEmpty() && Classeur::icone(family) >= 0;
    const auto dressing = dress(*bytes, icon ? readSmall(statePath) : std::nullopt, nom, family);
    if (!dressing) return family;
    if (dressing->state) writeAtomically(statePath, *dressing->state);
    if (!dressing->data.isEmpty()) writeAtomically(dataPath, dressing->data);
    return family;
}

// "01. Warm Keys - Soft" loses "01. " and then everything from the first spaced dash, giving "Warm
// Keys". "Lo-Fi" keeps its dash for want of spaces, and "808 Kit" keeps its number because no dot
// or parenthesis follows.
QString CaptureSons::serie(const QString& nom) {
    static const QRegularExpression number(QStringLiteral("^\\d{1,3}[.)]\\s*"));
    static const QRegularExpression dash(QStringLiteral("\\s+[-\u2013\u2014]\\s+"));
    QString text = nom;
    text.remove(number);
    if (const auto match = dash.match(text); match.hasMatch()) text.truncate(match.capturedStart());
    return trimSpaces(text);
}

// Leading characters go first, then colons, then the remaining slashes: "../Bass: Sub/Low" becomes
// "Bass: Sub/Low", "Bass - Sub/Low" and finally "Bass - Sub-Low". A text made only of such leading
// characters, like "...", comes out empty, which callers must handle.
QString CaptureSons::nettoyerComposant(const QString& text) {
    static const QRegularExpression leading(QStringLiteral("^[\\s*\u2022~/.]+"));
    static const QRegularExpression colon(QStringLiteral("\\s*:\\s*"));
    QString cleaned = text;
    cleaned.remove(leading);
    cleaned.replace(colon, QStringLiteral(" - "));
    cleaned.replace(QLatin1Char('/'), QLatin1Char('-'));
    return trimSpaces(cleaned);
}

// A level that is empty once cleaned is dropped rather than leaving a double slash. Player
// "Kontakt", vendor "Vendor" and sound "01. Felt - Soft", with no `serieCapture`, give
// Instrument/Vendor/Kontakt/Felt/01. Felt - Soft.patch.
QString CaptureSons::emplacement(const QString& nom, const QString& editeur, const QString& lecteur) const {
    QString path = QDir(patchesFolder()).filePath(QStringLiteral("Instrument"));
    auto add = [&](const QString& level) {
        const QString cleaned = nettoyerComposant(level);
        if (!cleaned.isEmpty()) path += QLatin1Char('/') + cleaned;
    };
    if (!editeur.isEmpty()) add(editeur);
    add(lecteur);
    // A `serieCapture` that is set but empty still replaces the derived series, and then no series
    // level is added.
    if (lecteur.toLower().startsWith(QLatin1String("kontakt"))) add(serieCapture.value_or(serie(nom)));
    // The fallback is cleaned too: a "/" or ".." must never lead out of the folder.
    QString file = nettoyerComposant(nom);
    if (file.isEmpty()) file = nettoyerComposant(lecteur);
    if (file.isEmpty()) file = nomProvisoire;
    return path + QLatin1Char('/') + file + QStringLiteral(".patch");
}

std::optional<QString> CaptureSons::ranger(const QString& written, const QString& nom, const QString& editeur,
                                           const QString& lecteur) {
    const QString destination = emplacement(nom, editeur, lecteur);
    // Only the last suffix is dropped, so "01. Felt.patch" gives "01. Felt". The channel thus
    // receives the cleaned name of the file, not the raw `nom`.
    const QString finalName = QFileInfo(destination).completeBaseName();
    QDir().mkpath(QFileInfo(destination).absolutePath());
    const QFileInfo there(destination);
    // `exists` follows links and is false for a broken one, so the link test is needed to see that
    // the place is taken.
    if (there.exists() || there.isSymLink()) {
        // Logic may have written the package right where it belongs: that one is kept and dressed.
        if (QFileInfo(written).canonicalFilePath() != there.canonicalFilePath()) {
            QDir(written).removeRecursively();
            writeTrace(lcReportLog(), QStringLiteral("   déjà présent : gardé tel quel (pas de doublon)"));
            // This return skips `habiller`, so the patch already in place keeps its own name,
            // colour and icon.
            return destination;
        }
    } else {
        std::error_code error;
        // The package is a folder, and renaming moves it whole. The error code form reports a
        // failure, such as a destination on another volume, without throwing; the function then
        // returns nothing.
        std::filesystem::rename(written.toStdString(), destination.toStdString(), error);
        if (error) {
            writeTrace(lcReportLog(), QStringLiteral("capture : rangement impossible (") +
                                          QString::fromStdString(error.message()) + QLatin1Char(')'));
            return std::nullopt;
        }
    }
    const QString family = habiller(destination, finalName, lecteur);
    if (!family.isEmpty()) writeTrace(lcReportLog(), QStringLiteral("   famille : ") + family);
    return destination;
}

// The marker's content is the current UTC time in whole seconds. `QSaveFile` puts the new file in
// place at `commit`, so a reader does not meet a half-written one. A failure to open it is silent.
void CaptureSons::prevenirTemplate() {
    const QString marker = marqueurTemplate();
    QDir().mkpath(QFileInfo(marker).absolutePath());
    QSaveFile file(marker);
    if (!file.open(QIODevice::WriteOnly)) return;
    const auto now = QDateTime::fromSecsSinceEpoch(qint64(Clock::current().wallTime()), Qt::UTC);
    file.write(now.toString(Qt::ISODate).toUtf8());
    file.commit();
}

} // namespace vl

#include "moc_CaptureSons.cpp"
