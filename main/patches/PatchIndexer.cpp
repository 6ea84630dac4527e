/*
 * Turns patch folders on disk into two TAB-separated index files and decides when they need
 * rewriting. A run compares the user tree's signature and Logic's bundle version with what was
 * remembered, scans what differs and reports what to remember next. The scans share one
 * depth-first walk, whose visitor says for each item whether to go deeper, and they name a patch's
 * family from its icon or from words in its folders and name. remembered() must come before the
 * run and remember() after it, since the run with a Memory argument leaves the user defaults
 * alone.
 */
#include "PatchIndexer.h"

#include "logic/LogicAX.h"

#include "core/ByteSearch.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "core/Plist.h"
#include "workspace/Workspace.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace vl::PatchIndexer {

Q_LOGGING_CATEGORY(lcIndexer, "vl.patches.indexer")

const QStringList order = {
    QStringLiteral("flute"),     QStringLiteral("hautbois"),    QStringLiteral("clarinette"),
    QStringLiteral("basson"),    QStringLiteral("bois"),        QStringLiteral("cor"),
    QStringLiteral("trompette"), QStringLiteral("trombone"),    QStringLiteral("tuba"),
    QStringLiteral("cuivres"),   QStringLiteral("percussions"), QStringLiteral("batterie"),
    QStringLiteral("harpe"),     QStringLiteral("guitare"),     QStringLiteral("basse"),
    QStringLiteral("piano"),     QStringLiteral("choeurs"),     QStringLiteral("violon"),
    QStringLiteral("alto"),      QStringLiteral("violoncelle"), QStringLiteral("contrebasse"),
    QStringLiteral("cordes"),
};

// Keys are 4096 plus the offset, so 4099 means "piano". The synth and sound_design values are not
// in `order`, which gives them rank 99.
const QHash<int, QString>& iconFamily() {
    static const QHash<int, QString> table = [] {
        const std::pair<int, const char*> offsets[] = {
            {3, "piano"},         {13, "batterie"},    {59, "guitare"},     {80, "contrebasse"},
            {93, "trompette"},    {94, "trombone"},    {95, "cor"},         {102, "violon"},
            {103, "violoncelle"}, {104, "alto"},       {110, "harpe"},      {111, "percussions"},
            {128, "tuba"},        {140, "clarinette"}, {141, "hautbois"},   {142, "basson"},
            {160, "flute"},       {172, "synth_pad"},  {199, "choeurs"},    {209, "sound_design"},
            {318, "synth_arp"},   {328, "basse"},      {397, "synth_lead"}, {399, "synth_basse"},
            {402, "cordes"},      {459, "cuivres"},
        };
        QHash<int, QString> t;
        for (const auto& [n, family] : offsets)
            t.insert(4096 + n, QString::fromLatin1(family));
        return t;
    }();
    return table;
}

QString home() {
    return Folders::current().home;
}

QString userRoot() {
    return QDir(Folders::current().music).filePath(QStringLiteral("Audio Music Apps/Patches/Instrument"));
}

QString folder() {
    return QDir(Folders::current().music).filePath(QStringLiteral("VelmorTemplate"));
}

QString userTSV() {
    return QDir(folder()).filePath(QStringLiteral("bibliotheque.tsv"));
}

QString appleTSV() {
    return QDir(folder()).filePath(QStringLiteral("patches-apple.tsv"));
}

namespace {

const QString kPatch = QStringLiteral("patch");
const QString kSeparator = QStringLiteral(" › ");
// Property lists of a patch are small; anything larger is not one.
constexpr qint64 kMaxDataPlist = 8 * 1024 * 1024;
constexpr qint64 kMaxRootFile = 64 * 1024 * 1024;
// Deeper trees than this are not patch libraries (and may be loops of mount points).
constexpr int kMaxDepth = 64;

enum class Visit { descend, skip };

// Depth-first, in name order, hidden items left out, linked folders never entered. `visit` gets each
// item with its path parts below the root. False when the root cannot be enumerated.
template <typename F> void walkFolder(const QString& dir, QStringList& parts, int depth, F& visit) {
    // The root is depth 0, so folders are listed down to depth 64 and anything below is dropped
    // without an error.
    if (depth > kMaxDepth) return;
    // Collected and sorted first because QDirIterator gives no fixed order; the same tree then
    // yields the same index text.
    std::vector<QFileInfo> entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    while (it.hasNext()) {
        it.next();
        entries.push_back(it.fileInfo());
    }
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    for (const QFileInfo& info : entries) {
        // One list is shared by the whole walk and pushed and popped around each item. A visitor
        // that wants to change or keep it takes a copy.
        parts.append(info.fileName());
        if (visit(info, std::as_const(parts)) == Visit::descend && info.isDir() && !info.isSymLink())
            walkFolder(info.filePath(), parts, depth + 1, visit);
        parts.removeLast();
    }
}

template <typename F> bool walk(const QString& root, F&& visit) {
    const QFileInfo info(root);
    // This separates an unreadable root from an empty one: signature() turns false into "0", and
    // run() then empties the index.
    if (!info.isDir() || !info.isReadable()) return false;
    QStringList parts;
    walkFolder(info.absoluteFilePath(), parts, 0, visit);
    return true;
}

// A TAB or a line break would shift the fields of the shared format, which has no escaping.
bool writable(const QString& path) {
    if (!path.contains(QLatin1Char('\t')) && !path.contains(QLatin1Char('\n')) &&
        !path.contains(QLatin1Char('\r')))
        return true;
    qCInfo(lcIndexer) << "left out of the index (a TAB or line break in its path):" << path;
    return false;
}

QString line(const QStringList& fields) {
    return fields.join(QLatin1Char('\t'));
}

QString withoutPatch(QString name) {
    return name.remove(QStringLiteral(".patch"));
}

} // namespace

bool openSmall(QFile& file, qint64 limit) {
    // Only regular files: opening a FIFO someone left in the tree would block the walk.
    const QFileInfo info(file.fileName());
    if (!info.isFile() || info.size() > limit) return false;
    return file.open(QIODevice::ReadOnly);
}

namespace {

// Names of top-level folders that merely group vendors, taken from the string values of a JSON
// object; its keys are ignored. A missing, oversized or malformed file gives an empty set, and
// libraryScan then drops no folder level.
QSet<QString> groupFolders() {
    QSet<QString> names;
    QFile file(QDir(userRoot()).filePath(QStringLiteral(".velmorpatch-groupes.json")));
    if (!openSmall(file, kMaxDataPlist)) return names;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject()) return names;
    for (const QJsonValue& value : doc.object())
        if (value.isString()) names.insert(value.toString());
    return names;
}

struct PatchData {
    // 0 stands for an unreadable or empty list; libraryScan keeps such a patch and leaves out
    // those above 1.
    int channels = 0;
    std::optional<QString> iconFamily;
};

// Fills in what it can and returns at the first thing that doesn't fit, so a damaged package still
// gets a record. An icon family is set just for a package of one channel whose icon number is in
// the table.
PatchData readData(const QString& package) {
    PatchData data;
    QFile file(QDir(package).filePath(QStringLiteral("data.plist")));
    if (!openSmall(file, kMaxDataPlist)) return data;
    const auto plist = readPlist(file.readAll());
    if (!plist) return data;
    const PlistValue& channels = (*plist)[QStringLiteral("channels")];
    if (!channels.isArray()) return data;
    data.channels = int(channels.size());
    if (data.channels != 1) return data;
    const PlistValue& icon = channels.at(0)[QStringLiteral("Track_icon")];
    if (!icon.isInteger()) return data;
    // The clamp comes before the narrowing to int: 4294971395 would otherwise wrap to 4099 and
    // pass for "piano". Out-of-range values end at -1 or INT32_MAX, neither of which is in the
    // table.
    const auto found = iconFamily().constFind(int(std::clamp<qint64>(icon.toInt64(), -1, INT32_MAX)));
    if (found != iconFamily().constEnd()) data.iconFamily = *found;
    return data;
}

bool writeText(const QString& path, const QString& text) {
    // QSaveFile writes to a temporary file and swaps it in at commit, so a reader doesn't find
    // half an index, and a failed write leaves the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace

QString signature() {
    qint64 count = 0;
    double latest = 0;
    const bool walked = walk(userRoot(), [&](const QFileInfo& info, const QStringList&) {
        const QDateTime modified = info.lastModified();
        if (modified.isValid()) latest = std::max(latest, modified.toMSecsSinceEpoch() / 1000.0);
        if (info.suffix() == kPatch) {
            ++count;
            // Packages are counted and not entered; what happens inside one counts just through
            // the package's own time.
            return Visit::skip;
        }
        return Visit::descend;
    });
    if (!walked) return QStringLiteral("0");
    // For example, 12 packages and a latest time of 1700000000.7 give "12|1700000000|v522".
    return QStringLiteral("%1|%2|v522").arg(count).arg(qint64(latest));
}

QString libraryScan() {
    const QSet<QString> groups = groupFolders();
    QStringList lines;
    const bool walked = walk(userRoot(), [&](const QFileInfo& info, const QStringList& relative) {
        if (!info.isDir()) return Visit::skip;
        // Tested before the suffix, so the underscore hides a package as well as a folder with
        // everything in it.
        if (info.fileName().startsWith(QLatin1Char('_'))) return Visit::skip;
        if (relative.first() == QLatin1String("Mes Track Stacks")) return Visit::skip;
        if (info.suffix() != kPatch) return Visit::descend;
        const QString path = info.filePath();
        if (!writable(path)) return Visit::skip;
        QStringList parts = relative;
        // Drops a grouping level: "Grp/V/B/X.patch" is read as vendor V, bank B. With
        // "Grp/X.patch" the folder is kept, as there would be no vendor left.
        if (groups.contains(parts.first()) && parts.size() > 2) parts.removeFirst();
        const QString vendor = parts.size() >= 2 ? parts[0] : QString();
        // Folders below the bank get no field of their own; PatchLib works them out from the path
        // when it reads the record.
        const QString bank = parts.size() >= 3 ? parts[1] : QString();
        const QString name = info.fileName().chopped(6);
        const PatchData data = readData(path);
        if (data.channels > 1) return Visit::skip;
        QString fam;
        if (data.iconFamily) {
            const QString& icon = *data.iconFamily;
            fam = icon;
            // These icons say little about the instrument, so the name may refine them, but only
            // to a key in `order`: with a sound_design icon, "Solo Violin" becomes "violon" and
            // "Dark Pad" keeps sound_design.
            if (icon == QLatin1String("sound_design") || icon.startsWith(QLatin1String("synth"))) {
                const QString byName = family(name);
                if (order.contains(byName)) fam = byName;
            }
        } else {
            // Without a usable icon the folder names count too, so "Strings/Warm.patch" is found
            // as "cordes".
            fam = family(QStringList(parts.begin(), parts.end() - 1).join(QLatin1Char(' ')) +
                         QLatin1Char(' ') + name);
        }
        // PatchLib::readIndex reads these seven fields by position and needs the "@@P" mark, so
        // both sides change together.
        lines.append(
            line({QStringLiteral("@@P"), path, vendor, bank, name, fam, QString::number(rank(fam))}));
        return Visit::skip;
    });
    return walked ? lines.join(QLatin1Char('\n')) : QString();
}

// Reads no data.plist and skips no folder names, so it also lists the stacks and underscore
// folders that libraryScan passes over.
QString plainScan() {
    QStringList lines;
    const bool walked = walk(userRoot(), [&](const QFileInfo& info, const QStringList& parts) {
        if (info.suffix() != kPatch) return Visit::descend;
        const QString path = info.filePath();
        if (!writable(path)) return Visit::skip;
        // A patch at the root gets a vendor here because PatchLib::proposable drops records whose
        // vendor is empty.
        const QString vendor = parts.size() >= 2 ? parts[0] : QStringLiteral("Divers");
        const QString bank = parts.size() >= 3 ? parts[1] : QString();
        const QString name = withoutPatch(parts.last());
        const QString fam = family(QStringList(parts.begin(), parts.end() - 1).join(QLatin1Char(' ')) +
                                   QLatin1Char(' ') + name);
        lines.append(
            line({QStringLiteral("@@P"), path, vendor, bank, name, fam, QString::number(rank(fam))}));
        return Visit::skip;
    });
    return walked ? lines.join(QLatin1Char('\n')) : QString();
}

QString appleScan(const QString& logicBundle) {
    if (logicBundle.isEmpty()) return {};
    const QString root = QDir(logicBundle).filePath(QStringLiteral("Contents/Resources/Patches/Instrument"));
    QStringList lines;
    walk(root, [&](const QFileInfo& info, const QStringList& parts) {
        if (info.suffix() != kPatch) return Visit::descend;
        // A patch straight under the root has no category folder, and folders.first() below needs
        // one.
        if (parts.size() < 2) return Visit::skip;
        const QString path = info.filePath();
        if (!writable(path)) return Visit::skip;
        const QString name = withoutPatch(parts.last());
        QStringList folders;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)
            folders.append(clean(parts[i]));
        const QString fam = family(folders.join(QLatin1Char(' ')) + QLatin1Char(' ') + name);
        QString engine = QStringLiteral("Apple");
        if (folders.first() != QLatin1String("Quick Sampler")) {
            // Read whole: these files are small, and mapping each costs more than reading it.
            QFile root(QDir(path).filePath(QStringLiteral("#Root.cst")));
            // The bytes decide the engine, which readIndex then uses as the vendor; a missing or
            // oversized file leaves "Apple".
            if (openSmall(root, kMaxRootFile) && findBytes(root.readAll(), "Alchemy") >= 0)
                engine = QStringLiteral("Alchemy");
        }
        // A different layout from the user records: no mark, and path, category, name, family,
        // rank, engine, then the deeper folders joined, which is empty for a patch directly in its
        // category.
        lines.append(line({path, folders.first(), name, fam, QString::number(rank(fam)), engine,
                           QStringList(folders.begin() + 1, folders.end()).join(kSeparator)}));
        return Visit::skip;
    });
    return lines.join(QLatin1Char('\n'));
}

QString appleScan() {
    return appleScan(logicApp().value_or(QString()));
}

QStringList logicCandidates() {
    QStringList candidates;
    if (const auto logic = LogicAX::app()) {
        const QString location = logic->bundleLocation();
        if (!location.isEmpty()) candidates.append(location);
    }
    const QDir applications(Folders::current().applications);
    for (const char* name : {"Logic Pro 12.app", "Logic Pro.app", "Logic Pro X.app"})
        candidates.append(applications.filePath(QString::fromLatin1(name)));
    for (const QString& id : LogicAX::knownIDs)
        candidates += Workspace::current().applicationLocations(id);
    return candidates;
}

std::optional<QString> logicApp(const QStringList& candidates) {
    for (const QString& candidate : candidates)
        if (QFileInfo(QDir(candidate).filePath(QStringLiteral("Contents/Resources/Patches/Instrument")))
                .isDir())
            return candidate;
    return std::nullopt;
}

std::optional<QString> logicApp() {
    return logicApp(logicCandidates());
}

QString bundleVersion(const QString& bundle) {
    if (bundle.isEmpty()) return {};
    QFile file(QDir(bundle).filePath(QStringLiteral("Contents/Info.plist")));
    if (!openSmall(file, kMaxDataPlist)) return {};
    const auto info = readPlist(file.readAll());
    return info ? (*info)[QStringLiteral("CFBundleVersion")].toString() : QString();
}

// Looks for words as plain substrings of the lowercased text, and the first rule that matches
// wins, so order carries the meaning. Synth words come before all the rules: "Synth Strings" is a
// synth_pad, not "cordes".
QString family(const QString& text) {
    const QString t = text.toLower();
    const auto any = [&](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(),
                           [&](const char* w) { return t.contains(QString::fromUtf8(w)); });
    };
    if (any({"synth", "arpeggiat", "pad", "lead", "pluck", "sequenced"})) {
        if (any({"arpeggiat", "arp ", "sequenced"})) return QStringLiteral("synth_arp");
        if (any({"lead"})) return QStringLiteral("synth_lead");
        if (any({"synth bass", "bass synth"})) return QStringLiteral("synth_basse");
        return QStringLiteral("synth_pad");
    }
    struct Rule {
        std::initializer_list<const char*> words;
        const char* family;
    };
    // Longer or narrower words must stand before those they contain: "violoncelle" before
    // "violon", "bassoon" and "contrabass" before "bass", "harpsichord" before "harp", "french
    // horn" before "horn". Moving a row can change the family of existing patches.
    static const Rule rules[] = {
        {{"sound effect", "fx", "texture", "atmosphere", "cinematic"}, "sound_design"},
        {{"drum kit", "drummer", "drums", "beat", "batterie"}, "batterie"},
        {{"violoncelle"}, "violoncelle"},
        {{"violin", "violon"}, "violon"},
        {{"viola", "alto"}, "alto"},
        {{"cello"}, "violoncelle"},
        {{"contrabass", "double bass", "contrebasse"}, "contrebasse"},
        {{"string", "cordes"}, "cordes"},
        {{"flute", "flûte", "piccolo"}, "flute"},
        {{"oboe", "hautbois", "english horn"}, "hautbois"},
        {{"clarinet"}, "clarinette"},
        {{"bassoon", "basson"}, "basson"},
        {{"woodwind", "wind", "bois"}, "bois"},
        {{"french horn", "horns", " cor "}, "cor"},
        {{"trumpet", "trompette"}, "trompette"},
        {{"trombone"}, "trombone"},
        {{"tuba"}, "tuba"},
        {{"brass", "horn", "cuivre"}, "cuivres"},
        {{"choir", "vocal", "voice", "chœur", "choeur"}, "choeurs"},
        {{"harpsichord"}, "piano"},
        {{"harp", "harpe"}, "harpe"},
        {{"timpani", "percussion", "mallet", "glockenspiel", "marimba", "vibraphone", "xylophone", "celesta",
          "bell"},
         "percussions"},
        {{"guitar", "guitare"}, "guitare"},
        {{"bass", "basse"}, "basse"},
        {{"piano", "keyboard", "organ", "orgue", "clav", "rhodes", "wurli"}, "piano"},
    };
    for (const Rule& rule : rules) {
        if (!any(rule.words)) continue;
        // Horns named inside a brass section are the section, not the horn family.
        if (qstrcmp(rule.family, "cor") == 0 && t.contains(QLatin1String("brass section"))) continue;
        return QString::fromLatin1(rule.family);
    }
    return {};
}

int rank(const QString& family) {
    const qsizetype i = order.indexOf(family);
    return i < 0 ? 99 : int(i);
}

QString clean(const QString& name) {
    // The number needs white space after it: "z12 Legacy" becomes "Legacy", while "808" or "2nd
    // Take" stays as it is.
    static const QRegularExpression sortNumber(QStringLiteral("^z?\\d+\\s+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return QString(name).remove(sortNumber);
}

Outcome run(const Memory& memory, const QStringList& logicCandidates) {
    Outcome outcome;
    ensureFolder(folder());
    const QString sig = signature();
    outcome.userSignature = sig;
    // An unset memory never equals a signature, so a first run scans, and a deleted index file is
    // rebuilt even when the tree is unchanged.
    if (memory.userSignature != sig || !QFileInfo::exists(userTSV())) {
        QString text = libraryScan();
        if (!text.contains(QLatin1String("@@P"))) text = plainScan();
        // A tree that yields nothing keeps the index it had; one that cannot be read empties it.
        if (text.contains(QLatin1String("@@P")) || sig == QLatin1String("0")) {
            writeText(userTSV(), text);
            outcome.changed = true;
        }
    }
    const auto logic = logicApp(logicCandidates);
    const QString version = logic ? bundleVersion(*logic) : QString();
    // Returning here leaves logicVersion unset, and remember() then keeps the stored one.
    if (QFileInfo::exists(appleTSV()) && memory.logicVersion == version) return outcome;
    const QString text = appleScan(logic.value_or(QString()));
    // Without Logic or its patches the old index stays, and no version is reported, so the stored
    // one isn't replaced after a scan that found nothing.
    if (text.isEmpty()) return outcome;
    writeText(appleTSV(), text);
    outcome.logicVersion = version;
    outcome.changed = true;
    return outcome;
}

Memory remembered() {
    Memory memory;
    Defaults& d = Defaults::current();
    // A missing key stays unset instead of becoming empty text, which could equal the empty
    // version of an absent Logic.
    if (d.contains(QStringLiteral("patchIndexSig")))
        memory.userSignature = d.stringValue(QStringLiteral("patchIndexSig"));
    if (d.contains(QStringLiteral("applePatchLogic2")))
        memory.logicVersion = d.stringValue(QStringLiteral("applePatchLogic2"));
    return memory;
}

void remember(const Outcome& outcome) {
    Defaults& d = Defaults::current();
    d.setValue(QStringLiteral("patchIndexSig"), outcome.userSignature);
    if (outcome.logicVersion) d.setValue(QStringLiteral("applePatchLogic2"), *outcome.logicVersion);
}

bool run() {
    const Outcome outcome = run(remembered(), logicCandidates());
    remember(outcome);
    return outcome.changed;
}

} // namespace vl::PatchIndexer
