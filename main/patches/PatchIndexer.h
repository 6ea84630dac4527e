#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class QFile;

namespace vl {

// Turns the user's patch tree and Logic's factory patches into the two index files the library
// model reads ("bibliotheque.tsv", "patches-apple.tsv": UTF-8, TAB-separated, LF between lines, none
// after the last, no header, shared with the maker's template product). The scans and `run(Memory…)`
// touch only the file system and may run on any thread; the user defaults are read and written by
// the caller on the main thread.
namespace PatchIndexer {

// The 22 orchestral family keys; a family's index here is its rank.
extern const QStringList order;
// Logic's "Track_icon" number → family key.
const QHash<int, QString>& iconFamily();

QString home();
// Logic's folder of the user's instrument patches.
QString userRoot();
// The template product's folder, "Music/VelmorTemplate".
QString folder();
QString userTSV();
QString appleTSV();

// Count of packages in the user tree, "|", latest modification time in whole seconds, "|v522";
// "0" when the tree cannot be enumerated.
QString signature();
// The content of "bibliotheque.tsv"; empty when the user tree cannot be enumerated.
QString libraryScan();
// A simpler scan in the same format, for when `libraryScan` finds nothing.
QString plainScan();
// The content of "patches-apple.tsv" for the Logic bundle at `logicBundle`; empty without one.
QString appleScan(const QString& logicBundle);
QString appleScan();

// Where Logic's bundle may be, in the order to try: the running Logic's, the applications folder's
// fixed names, then every location the workspace knows for Logic's bundle identifiers. Main thread.
QStringList logicCandidates();
// The first candidate holding factory patches, or nothing.
std::optional<QString> logicApp(const QStringList& candidates);
std::optional<QString> logicApp();
// "CFBundleVersion" of a bundle's information dictionary; empty when it cannot be read.
QString bundleVersion(const QString& bundle);

// The family key of a text (folder and patch names), or empty.
QString family(const QString& text);
// The family's index in `order`, or 99.
int rank(const QString& family);
// A folder name without its leading sort number ("01 Orchestral" → "Orchestral").
QString clean(const QString& name);

// Opens a regular file of at most `limit` bytes for reading; false for anything else (a missing file,
// a folder, a FIFO, a device, a larger file).
bool openSmall(QFile& file, qint64 limit);

// What the user defaults remember of the last scans.
struct Memory {
    std::optional<QString> userSignature; // "patchIndexSig"
    std::optional<QString> logicVersion;  // "applePatchLogic2"
};
// What a run found: whether it rewrote a file, and what to remember.
struct Outcome {
    bool changed = false;
    QString userSignature;
    std::optional<QString> logicVersion;
};
// Brings both index files up to date against what `memory` remembers. Any thread.
Outcome run(const Memory& memory, const QStringList& logicCandidates);
// The same, reading and writing the user defaults. Main thread.
bool run();
Memory remembered();
void remember(const Outcome& outcome);

} // namespace PatchIndexer

} // namespace vl
