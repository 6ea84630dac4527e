#pragma once

#include "PatchFamily.h"
#include "PatchIndexer.h"
#include "TarnlyPatch.h"

#include "core/Installed.h"
#include "core/Task.h"

#include <QCollator>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <limits>
#include <utility>

namespace vl {

// The patch library: the user's and Logic's factory patches read from the two index files, offered,
// sorted, grouped and searchable, with vendor logos and track creation. Main thread; only the index
// run goes to a worker thread.
class PatchLib final : public QObject {
    Q_OBJECT
public:
    // Success, and one sentence for the user.
    using Creation = std::pair<bool, QString>;

    explicit PatchLib(QObject* parent = nullptr);
    ~PatchLib() override;

    static PatchLib& current() { return Installed<PatchLib>::get(); }
    // The template product's folder, where both index files, "editeurs.json" and the logos are.
    static QString folder();

    // ---- The eleven instrument groups ----
    static const QList<PatchFamily>& groups();
    // Family key → group key ("autres" when nothing matches).
    static QString groupKey(const QString& family);
    static const PatchFamily* group(const QString& key);

    // ---- Helpers of the reading ----
    // "editeurs.json": vendor folder name → shown vendor name; empty when missing or malformed.
    static QHash<QString, QString> vendorTable();
    // The offered patches of the two index files' texts ("bibliotheque.tsv", "patches-apple.tsv"),
    // user patches first, each in file order; vendor folders shown through `vendors`.
    static QList<TarnlyPatch> readIndex(const QString& userText, const QString& appleText,
                                        const QHash<QString, QString>& vendors);
    // Whether a patch is offered to the user.
    static bool proposable(const TarnlyPatch& patch);
    // Case, diacritics and width folded, with no locale.
    static QString fold(const QString& text);
    // Sorts into the library order: user vendors by name ("Alchemy" among them), "Apple" last, then
    // bank, rank and name; texts the collation finds equal are ordered by the texts themselves.
    static void sortLibrary(QList<TarnlyPatch>& patches);
    // The Finder-like comparison: case-insensitive, digit runs by value.
    static const QCollator& collator();

    // ---- Observable state ----
    const QList<TarnlyPatch>& patches() const { return m_patches; }
    const QString& message() const { return m_message; }
    const QString& busy() const { return m_busy; }
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    const QHash<QString, QList<TarnlyPatch>>& byGroup() const { return m_byGroup; }
    const QStringList& keys() const { return m_keys; }
    const QString& signature() const { return m_signature; }
    bool indexing() const { return m_indexing; }

    // ---- Operations ----
    // Re-reads the index files when they changed, after starting an index run when one is due.
    void load();
    // Starts an index run unless one is under way or (without `force`) one started within a minute.
    void autoIndex(bool force = false);
    QList<TarnlyPatch> search(const QString& query, int limit = 300) const;
    QList<TarnlyPatch> list(const QString& groupKey) const;
    // How many times `list` ran: the palette's benchmark holds it to once per group.
    int listCalls() const { return m_listCalls; }
    // The patches of the user patch folder `id` (the folder store "patchFolders"), in the folder's order.
    QList<TarnlyPatch> folderPatches(const QString& id) const;
    // A vendor's logo, or a null image; looked up once per vendor.
    QImage logo(const QString& vendor);
    // Where logos are looked for, in order.
    static QStringList logoFolders();
    void create(const TarnlyPatch& patch);
    void createMany(const QList<TarnlyPatch>& patches);

signals:
    void patchesChanged();
    void messageChanged();
    void busyChanged();
    void queryChanged();
    void indexingChanged();

private:
    void setMessage(const QString& message);
    void setBusy(const QString& busy);
    void setIndexing(bool indexing);
    void startIndexRun();
    void indexDone(const PatchIndexer::Outcome& outcome);
    void updateMessage(bool reread);
    Task<void> createOne(TarnlyPatch patch);
    Task<void> createSeries(QList<TarnlyPatch> patches);
    Task<Creation> createTrack(const TarnlyPatch& patch);

    QList<TarnlyPatch> m_patches;
    QString m_message;
    QString m_busy;
    QString m_query;
    QHash<QString, QList<TarnlyPatch>> m_byGroup;
    QStringList m_keys;
    QString m_signature;
    bool m_indexing = false;
    mutable int m_listCalls = 0;
    double m_lastIndexCheck = -std::numeric_limits<double>::infinity();
    QHash<QString, QImage> m_logoCache;
    QSet<QString> m_noLogo;
    struct Threads;
    std::unique_ptr<Threads> m_threads;
    TaskScope m_tasks;
};

using ScopedPatchLib = Installed<PatchLib>::Scope;

} // namespace vl
