#pragma once

#include "Contexte.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace vl {

// The user's contexts and their buttons for the whole run, mirrored in "raccourcis.json" in the
// program's data folder after every change: at once, or for typing after a short pause (and in
// any case before quitting or destruction). Main thread only.
class Store final : public QObject {
    Q_OBJECT
public:
    // Loads the file. A missing file (or one holding an empty list) gives the four default
    // contexts, which are written. A file that cannot be read or decoded is moved aside, never
    // overwritten, and the run goes on with the defaults in memory.
    explicit Store(QObject* parent = nullptr);
    ~Store() override;

    // When a change reaches the file: at once, or after `typingPause` without another change.
    enum class Write { now, soon };
    static constexpr int typingPause = 400; // ms

    const QList<Contexte>& contexts() const { return m_contexts; }
    // Replaces the list; a real change is announced and written as `write` says.
    void setContexts(const QList<Contexte>& contexts, Write write = Write::now);
    // Changes the list in place through `change`, then as `setContexts`.
    void modify(const std::function<void(QList<Contexte>&)>& change, Write write = Write::now);
    // Writes the list to `url()` atomically, pretty-printed with sorted keys, and drops a pending
    // write. Errors are ignored.
    void save();
    // Writes a pending change now; nothing when none waits.
    void flush();
    bool pending() const;

    // Holds back the announcement and the write of the changes made while it lives: when the
    // last batch ends, one announcement and one immediate write, if anything changed.
    class Batch {
    public:
        explicit Batch(Store& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Store& m_store;
    };

    QString url() const { return m_url; }
    // Where a file that could not be read or decoded was moved at load; empty otherwise.
    QString keptAside() const { return m_keptAside; }

    // The four default contexts, made once per run.
    static const QList<Contexte>& defaults();
    // The name to display: the localised text of a default name, any other name unchanged.
    static QString shown(const QString& name);

signals:
    void contextsChanged();

private:
    void load();

    QList<Contexte> m_contexts;
    QString m_url;
    QString m_keptAside;
    // False while the file on disk holds data that could not be kept aside: it is never
    // written over.
    bool m_writable = true;
    // Cancels the pending write's wake-up, if any.
    void cancelPending();
    // The pending write's wake-up on the program's clock (0: none waits), and that clock's lifetime.
    std::uint64_t m_pending = 0;
    std::weak_ptr<const void> m_pendingClock;
    // Open batches, and whether a change waits for the last one to end.
    int m_batches = 0;
    bool m_batchChanged = false;
};

} // namespace vl
