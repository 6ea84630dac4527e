/*
 * Keeps the patch library in memory and creates Logic tracks from it. load() reads both index
 * files, sorts the records, then builds the groups and search keys from that order; it also asks
 * for a new indexing run, which works on its own thread and comes back through indexDone to load
 * again if files changed. Creations run one at a time as coroutines, guarded by m_busy, and share
 * m_message with the indexing texts. Position i in m_keys must stay the record at position i in
 * m_patches, since search relies on it.
 */
#include "PatchLib.h"

#include "PatchTrackCreation.h"

#include "library/FolderStore.h"
#include "logic/LogicFree.h"
#include "logic/PatchTrackMaker.h"
#include "texts/Texts.h"

#include "core/Clock.h"
#include "core/Folders.h"
#include "desktop/PdfFile.h"
#include "workspace/Workspace.h"

#include <QCollatorSortKey>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace vl {

namespace {

const QString kSeparator = QStringLiteral(" › ");
// Index files beyond this are not the template product's; reading them whole would starve the app.
constexpr qint64 kMaxIndexFile = 256 * 1024 * 1024;
constexpr qint64 kMaxVendorTable = 4 * 1024 * 1024;

// A missing file gives "0", so its appearing or going changes the stamp. 17 digits keep the
// milliseconds.
QString fileStamp(const QString& path) {
    const QFileInfo info(path);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    return QString::number(modified.isValid() ? modified.toMSecsSinceEpoch() / 1000.0 : 0.0, 'g', 17);
}

QString readText(const QString& path) {
    QFile file(path);
    if (!PatchIndexer::openSmall(file, kMaxIndexFile)) return {};
    return QString::fromUtf8(file.readAll());
}

// Lines at line feeds without the empty ones; fields at TAB with the empty ones.
template <typename F> void eachRecord(const QString& text, F&& take) {
    // The fields are views into `text`; whoever keeps one must copy it, as readIndex does with
    // toString().
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        take(line.split(QLatin1Char('\t')));
}

// 99 is also what PatchIndexer::rank gives an unknown family, so a damaged number sorts with
// those.
int rankOf(QStringView field) {
    bool ok = false;
    const int value = field.toInt(&ok);
    return ok ? value : 99;
}

// The sub-folders between the bank folder and the package.
QString groupOf(const QString& path, const QString& rawBank) {
    // For bank B, "…/Instrument/V/B/Solo/Legato/X.patch" splits into five parts with B at 1; the
    // two between it and the package give "Solo › Legato". Directly inside B nothing lies between
    // and the result is empty.
    const qsizetype at = path.indexOf(QLatin1String("/Instrument/"));
    if (at < 0 || rawBank.isEmpty()) return {};
    const QStringList parts = path.mid(at + 12).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const qsizetype j = parts.indexOf(rawBank);
    if (j < 0 || parts.size() - 1 - j < 2) return {};
    return parts.mid(j + 1, parts.size() - j - 2).join(kSeparator);
}

QImage loadImage(const QString& path) {
    // Logos are drawn small: two pixels a point is plenty, and bounds a hostile page size.
    if (path.endsWith(QLatin1String(".pdf"))) return PdfFile::firstPage(path, 2, QSize(1024, 1024));
    QImageReader reader(path);
    return reader.read();
}

} // namespace

// The indexing runs, each on a thread of its own; going, it waits for those still running.
struct PatchLib::Threads {
    struct Run {
        std::thread thread;
        // Set by the thread as its last step, because std::thread can't tell whether its work is
        // over.
        std::shared_ptr<std::atomic<bool>> ended;
    };
    std::vector<Run> running;
    // Joins just the runs that have ended, so the caller doesn't wait for a scan.
    void prune() {
        std::erase_if(running, [](Run& run) {
            if (!run.ended->load()) return false;
            run.thread.join();
            return true;
        });
    }
    // Destroying a joinable std::thread ends the program, so each is joined, however long its scan
    // still takes.
    ~Threads() {
        for (Run& run : running)
            run.thread.join();
    }
};

PatchLib::PatchLib(QObject* parent) : QObject(parent), m_threads(std::make_unique<Threads>()) {}

PatchLib::~PatchLib() {
    // Creations stop first; then the reset waits for the scans.
    m_tasks.cancel();
    m_threads.reset();
}

QString PatchLib::folder() {
    return PatchIndexer::folder();
}

// ---- Reading ----

QHash<QString, QString> PatchLib::vendorTable() {
    // Any failure gives an empty table, and readIndex then falls back on the folder names.
    QHash<QString, QString> table;
    QFile file(QDir(folder()).filePath(QStringLiteral("editeurs.json")));
    if (!PatchIndexer::openSmall(file, kMaxVendorTable)) return table;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject()) return table;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Not an object of texts to texts: no table at all.
        if (!it.value().isString()) return {};
        table.insert(it.key(), it.value().toString());
    }
    return table;
}

QList<TarnlyPatch> PatchLib::readIndex(const QString& userText, const QString& appleText,
                                       const QHash<QString, QString>& vendors) {
    QList<TarnlyPatch> read;
    eachRecord(userText, [&](const QList<QStringView>& f) {
        if (f.size() < 7 || f[0] != QLatin1String("@@P")) return;
        const QString path = f[1].toString();
        const QString rawVendor = f[2].toString();
        const QString rawBank = f[3].toString();
        // groupOf gets the bank as it is on disk, before the lines below rewrite it for display.
        TarnlyPatch p{path, {}, {}, f[4].toString(), f[5].toString(), rankOf(f[6]), groupOf(path, rawBank)};
        if (path.contains(QLatin1String("/Instrument/Divers/"))) {
            // Under Divers the vendor folder moves into the bank: V with bank B becomes "V › B",
            // and V alone, or repeated as its own bank, stays "V". The vendor is then "Divers"
            // unless the table names one for V.
            p.vendor = vendors.value(rawVendor, QStringLiteral("Divers"));
            p.bank = rawBank.isEmpty() || rawBank == rawVendor ? rawVendor : rawVendor + kSeparator + rawBank;
        } else {
            p.vendor = vendors.value(rawVendor, rawVendor);
            p.bank = rawBank;
        }
        if (proposable(p)) read.append(std::move(p));
    });
    eachRecord(appleText, [&](const QList<QStringView>& f) {
        if (f.size() < 7) return;
        // The engine, field 5, takes the vendor's place and the category the bank's.
        TarnlyPatch p{f[0].toString(), f[5].toString(), f[1].toString(), f[2].toString(),
                      f[3].toString(), rankOf(f[4]),    f[6].toString()};
        if (proposable(p)) read.append(std::move(p));
    });
    return read;
}

// Keeps specially marked names and records without a vendor out of the library. The space in each
// prefix matters: "Ref 3" is dropped, "Reflex" is not.
bool PatchLib::proposable(const TarnlyPatch& patch) {
    const QString upper = patch.name.toUpper();
    for (const char* prefix : {"REF ", "TEST ", "CAL "})
        if (upper.startsWith(QLatin1String(prefix))) return false;
    if (patch.name.toLower().contains(QLatin1String("-scripter"))) return false;
    if (patch.vendor.isEmpty() || patch.vendor == QStringLiteral("Modèles")) return false;
    return patch.bank != QLatin1String("Mes Track Stacks");
}

// Library keys and queries both go through here, so a query for "flute" finds "Flûte" and the
// other way round. Text that is all ASCII has no accents to strip and takes the short way.
QString PatchLib::fold(const QString& text) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) return text.toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        kept.append(c);
    }
    return kept.toCaseFolded();
}

const QCollator& PatchLib::collator() {
    static const QCollator finder = [] {
        // The C locale collates by code point, ignoring the options: its users get English collation.
        const QLocale system;
        QCollator c{system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                    : system};
        // Numbers compare by value, so "Horn 2" comes before "Horn 10".
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return finder;
}

void PatchLib::sortLibrary(QList<TarnlyPatch>& patches) {
    // Sort keys are made once per distinct text, so the sort compares bytes.
    std::vector<QCollatorSortKey> keys;
    QHash<QString, int> keyIndex;
    const auto keyOf = [&](const QString& text) {
        const auto found = keyIndex.constFind(text);
        if (found != keyIndex.constEnd()) return *found;
        // Keys are known by index, not by address, because the vector moves them as it grows.
        keys.push_back(collator().sortKey(text));
        keyIndex.insert(text, int(keys.size() - 1));
        return int(keys.size() - 1);
    };
    struct Entry {
        bool apple;
        int vendor, bank, name;
        qsizetype index;
    };
    std::vector<Entry> entries;
    entries.reserve(patches.size());
    for (qsizetype i = 0; i < patches.size(); ++i) {
        const TarnlyPatch& p = patches[i];
        entries.push_back(
            {p.vendor == QLatin1String("Apple"), keyOf(p.vendor), keyOf(p.bank), keyOf(p.name), i});
    }
    const auto compareKeys = [&](int a, int b) { return a == b ? 0 : keys[a].compare(keys[b]); };
    // Lexicographic over (Apple last, vendor, bank, rank, name), each text by the collation and,
    // where the collation finds two texts equal, by the texts themselves: a strict weak order.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.apple != b.apple) return b.apple;
        const TarnlyPatch& pa = patches[a.index];
        const TarnlyPatch& pb = patches[b.index];
        if (int c = compareKeys(a.vendor, b.vendor)) return c < 0;
        if (int c = compareKeys(a.bank, b.bank)) return c < 0;
        if (pa.rank != pb.rank) return pa.rank < pb.rank;
        if (int c = compareKeys(a.name, b.name)) return c < 0;
        if (int c = pa.vendor.compare(pb.vendor)) return c < 0;
        if (int c = pa.bank.compare(pb.bank)) return c < 0;
        return pa.name.compare(pb.name) < 0;
    });
    QList<TarnlyPatch> sorted;
    sorted.reserve(patches.size());
    // The comparison reads `patches` through the indexes, so the records can be moved out just
    // after the sort is over.
    for (const Entry& e : entries)
        sorted.append(std::move(patches[e.index]));
    patches = std::move(sorted);
}

void PatchLib::load() {
    // This only books a run for later, so the reading below works on the present files; indexDone
    // loads again if they change.
    autoIndex(false);
    const QString userFile = QDir(folder()).filePath(QStringLiteral("bibliotheque.tsv"));
    const QString appleFile = QDir(folder()).filePath(QStringLiteral("patches-apple.tsv"));
    const QString stamp = fileStamp(userFile) + QLatin1Char('|') + fileStamp(appleFile);
    if (stamp == m_signature) {
        updateMessage(false);
        return;
    }
    m_signature = stamp;
    const QHash<QString, QString> vendors = vendorTable();

    QList<TarnlyPatch> read = readIndex(readText(userFile), readText(appleFile), vendors);
    sortLibrary(read);

    m_byGroup.clear();
    m_keys.clear();
    m_keys.reserve(read.size());
    for (const TarnlyPatch& p : std::as_const(read)) {
        m_byGroup[groupKey(p.family)].append(p);
        m_keys.append(fold(p.name + QLatin1Char(' ') + p.bank + QLatin1Char(' ') + p.vendor));
    }
    m_patches = std::move(read);
    // Sent once list, groups and keys agree, as a listener may query at once.
    emit patchesChanged();
    updateMessage(true);
}

void PatchLib::updateMessage(bool reread) {
    // A creation's message stays until the creation clears it, or a re-read finds no patch at all.
    if (!m_busy.isEmpty()) return;
    const QString indexingText = vl::tr("Indexing your patches…");
    const QString noneText = vl::tr("No patches found in Music › Audio Music Apps › Patches.");
    // There is no owner flag: the message counts as this method's when it is empty or one of its
    // two texts.
    const bool own = m_message.isEmpty() || m_message == indexingText || m_message == noneText;
    if (!own && (!reread || !m_patches.isEmpty())) return;
    setMessage(m_patches.isEmpty() ? (m_indexing ? indexingText : noneText) : QString());
}

void PatchLib::autoIndex(bool force) {
    if (m_indexing) return;
    // indexDone can call load(), which comes back here; without this limit the end of one run
    // could start the next over and over.
    if (!force && vl::now() - m_lastIndexCheck <= 60) return;
    m_lastIndexCheck = vl::now();
    // Set now, not when the run starts, so a second request in between is turned away.
    setIndexing(true);
    // The run starts from the event loop, after what asked for it has read the index files as they are.
    Clock::current().schedule(0, [self = QPointer<PatchLib>(this)] {
        if (self) self->startIndexRun();
    });
}

void PatchLib::startIndexRun() {
    // The run's end comes back through the clock on the main thread, dropped if the library went
    // meanwhile.
    auto outcome = std::make_shared<PatchIndexer::Outcome>();
    Clock::Opened opened = Clock::current().handOver([self = QPointer<PatchLib>(this), outcome] {
        if (self) self->indexDone(*outcome);
    });
    m_threads->prune();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // Memory and candidates are evaluated here, on the calling thread, because they read the
    // defaults and the workspace; the new thread just gets the results.
    std::thread thread([memory = PatchIndexer::remembered(), candidates = PatchIndexer::logicCandidates(),
                        outcome, end = std::move(opened.end), ended]() mutable {
        {
            // What the run shares with the main thread is let go before the hand-back, so that
            // the last copy of each is freed on the main thread.
            const PatchIndexer::Memory remembered = std::move(memory);
            const QStringList folders = std::move(candidates);
            *outcome = PatchIndexer::run(remembered, folders);
        }
        // The order matters: the thread drops its hold on the outcome, then posts the end, then
        // raises `ended`, after which prune() can join it almost at once.
        outcome.reset();
        end.post();
        ended->store(true);
    });
    m_threads->running.push_back({std::move(thread), std::move(ended)});
}

void PatchLib::indexDone(const PatchIndexer::Outcome& outcome) {
    PatchIndexer::remember(outcome);
    // Cleared before load(), whose message depends on it: an empty library can then say no patches
    // were found and not that indexing goes on.
    setIndexing(false);
    if (outcome.changed) {
        // Forgetting the stamp makes load() read again even if the file times look the same.
        m_signature.clear();
        load();
    } else if (m_patches.isEmpty()) {
        load();
    }
}

// ---- Queries ----

QList<TarnlyPatch> PatchLib::search(const QString& query, int limit) const {
    const QStringList words = fold(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<TarnlyPatch> found;
    if (words.isEmpty() || limit <= 0) return found;
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        const QString& key = m_keys[i];
        // Each word must occur somewhere in name, bank or vendor, in any order and also inside a
        // word. Hits follow library order, so the limit keeps the first ones.
        if (!std::all_of(words.begin(), words.end(), [&](const QString& w) { return key.contains(w); }))
            continue;
        found.append(m_patches[i]);
        if (found.size() >= limit) break;
    }
    return found;
}

QList<TarnlyPatch> PatchLib::list(const QString& key) const {
    ++m_listCalls;
    return m_byGroup.value(key);
}

QList<TarnlyPatch> PatchLib::folderPatches(const QString& id) const {
    std::optional<QStringList> items;
    for (const PluginFolder& folder : FolderStore::load(FolderStore::patches)) {
        if (folder.id != id) continue;
        items = folder.plugins;
        break;
    }
    QList<TarnlyPatch> result;
    if (!items) return result;
    QHash<QString, qsizetype> byPath;
    // The first record of a path wins.
    for (qsizetype i = m_patches.size() - 1; i >= 0; --i)
        byPath.insert(m_patches[i].path, i);
    // The result has the folder's own order; paths no longer in the library are left out.
    for (const QString& path : *items) {
        const auto found = byPath.constFind(path);
        if (found != byPath.constEnd()) result.append(m_patches[*found]);
    }
    return result;
}

QStringList PatchLib::logoFolders() {
    const QDir base(folder());
    // First match wins in logo(), so the Logos folder outranks the application's images and _auto
    // comes last.
    QStringList folders{base.filePath(QStringLiteral("Logos"))};
    const QStringList apps =
        Workspace::current().applicationLocations(QStringLiteral("com.dorlinquest.velmortemplate"));
    if (!apps.isEmpty())
        folders.append(QDir(apps.first()).filePath(QStringLiteral("Contents/Resources/logos")));
    folders.append(base.filePath(QStringLiteral("Logos/_auto")));
    return folders;
}

QImage PatchLib::logo(const QString& vendor) {
    const auto cached = m_logoCache.constFind(vendor);
    if (cached != m_logoCache.constEnd()) return *cached;
    // Misses are remembered too: a vendor without a logo would otherwise cost up to 30 file tests
    // a call, 3 folders by 2 names by 5 types.
    if (m_noLogo.contains(vendor)) return {};
    // "Big Horn" is also looked for as "BigHorn".
    QStringList names{vendor, QString(vendor).remove(QLatin1Char(' '))};
    // A vendor name comes from files others write: it names a file in the folder, never a path.
    names.removeIf([](const QString& n) {
        return n.isEmpty() || n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')) ||
               n.contains(QChar(0));
    });
    for (const QString& dir : logoFolders()) {
        for (const QString& name : std::as_const(names)) {
            for (const char* ext : {"png", "jpg", "jpeg", "pdf", "tiff"}) {
                const QString path = QDir(dir).filePath(name + QLatin1Char('.') + QLatin1String(ext));
                if (!QFileInfo(path).isFile()) continue;
                const QImage image = loadImage(path);
                if (image.isNull()) continue;
                m_logoCache.insert(vendor, image);
                return image;
            }
        }
    }
    m_noLogo.insert(vendor);
    return {};
}

// ---- Track creation ----

Task<PatchLib::Creation> PatchLib::createTrack(const TarnlyPatch& patch) {
    // A new track would take Logic's selection from under a take.
    const QString said = m_message;
    bool waited = false;
    co_await awaitLogicFree([this, &patch, &waited](HoldBack why) {
        waited = true;
        setMessage(why == HoldBack::recording
                       ? vl::tr("Waiting for Logic to stop recording to create “%@”…", patch.name)
                       : vl::tr("Waiting for the pause another application asked for to end to create “%@”…",
                                patch.name));
    });
    // Puts back the caller's progress text, if the wait replaced it.
    if (waited) setMessage(said);
    // The maker and the referenced patch must last through the await; the maker lives in this
    // frame and the patch in that of createOne or createSeries.
    PatchTrackMaker maker;
    co_return co_await createPatchTrack(maker, patch);
}

void PatchLib::create(const TarnlyPatch& patch) {
    if (!m_busy.isEmpty()) return;
    setBusy(patch.name);
    setMessage(vl::tr("Creating a track with “%@”…", patch.name));
    m_tasks.start(createOne(patch));
}

// Takes the patch by value, since create() can return long before the coroutine ends.
Task<void> PatchLib::createOne(TarnlyPatch patch) {
    const Creation result = co_await createTrack(patch);
    const QString text = vl::tr(result.second);
    // Busy goes first: updateMessage, which load() calls below, returns at once while it is set.
    setBusy({});
    setMessage(text);
    if (result.first) {
        co_await sleep(4);
        // Something else may have been said during the wait, so the text is cleared only if it is
        // still this one.
        if (m_message == text) setMessage({});
    } else {
        // The creation may have taken a factory patch out of its index.
        load();
    }
}

void PatchLib::createMany(const QList<TarnlyPatch>& patches) {
    if (!m_busy.isEmpty() || patches.isEmpty()) return;
    // One patch takes the simpler path, whose texts name it instead of counting.
    if (patches.size() == 1) {
        create(patches.first());
        return;
    }
    setBusy(patches.first().name);
    m_tasks.start(createSeries(patches));
}

Task<void> PatchLib::createSeries(QList<TarnlyPatch> patches) {
    const qint64 n = patches.size();
    qint64 created = 0;
    QStringList notFound;
    for (qint64 i = 0; i < n; ++i) {
        const TarnlyPatch patch = patches[i];
        setBusy(patch.name);
        setMessage(vl::tr("Creating track %lld of %lld: “%@”…", i + 1, n, patch.name));
        // One at a time, and a failure is noted without stopping the rest.
        const Creation result = co_await createTrack(patch);
        if (result.first)
            ++created;
        else
            notFound.append(patch.name);
    }
    setBusy({});
    if (notFound.isEmpty()) {
        setMessage(vl::trCount("✓ %lld new tracks", created, created));
    } else {
        // With five failures A to E the text lists "A, B, C…".
        QString names = notFound.mid(0, 3).join(QStringLiteral(", "));
        if (notFound.size() > 3) names += QStringLiteral("…");
        setMessage(vl::tr("%lld of %lld tracks created · not found: %@", created, n, names));
    }
}

// ---- State ----

void PatchLib::setQuery(const QString& query) {
    if (query == m_query) return;
    m_query = query;
    emit queryChanged();
}

// Like the other setters here, stays silent when nothing changes, so a listener that sets the same
// value again causes no loop.
void PatchLib::setMessage(const QString& message) {
    if (message == m_message) return;
    m_message = message;
    emit messageChanged();
}

void PatchLib::setBusy(const QString& busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    emit busyChanged();
}

void PatchLib::setIndexing(bool indexing) {
    if (indexing == m_indexing) return;
    m_indexing = indexing;
    emit indexingChanged();
}

} // namespace vl

#include "moc_PatchLib.cpp"
