/*
 * Keeps the list of contexts in memory and mirrors it to one JSON file. Changes go through
 * `setContexts`, which ignores an equal list, announces a real change and then writes now or sets
 * a wake-up for later. An open batch holds back both the announcement and the write until the last
 * one ends. Writing is gathered in `save`, which also drops any waiting wake-up, so a delayed
 * write is not repeated after an immediate one.
 */
#include "Store.h"

#include "core/Clock.h"
#include "core/Folders.h"
#include "core/JsonFile.h"
#include "texts/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>

namespace vl {

Q_LOGGING_CATEGORY(lcStore, "vl.shortcuts.store")

namespace {
const QStringList& defaultNames() {
    // These are also the stored names, and Seeds uses three of them as target contexts. `defaults`
    // picks them by position, so keep the order in step with it.
    static const QStringList names{QStringLiteral("Toujours"), QStringLiteral("Éditeur de partition"),
                                   QStringLiteral("Table de mixage"), QStringLiteral("Pistes")};
    return names;
}
} // namespace

Store::Store(QObject* parent) : QObject(parent) {
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Store::flush);
    const QString folder = Folders::current().appData();
    ensureFolder(folder);
    m_url = QDir(folder).filePath(QStringLiteral("raccourcis.json"));
    load();
}

void Store::load() {
    const JsonLoad file = readJsonFile(m_url);
    if (file.status == JsonLoad::Missing) {
        m_contexts = defaults();
        save();
        return;
    }
    if (!file.ok()) {
        // The file is there but unreadable or not JSON: readJsonFile moved it aside.
        m_keptAside = file.keptAside;
        // An empty path means the file could not be moved and still sits at m_url; `save` then
        // does nothing for the whole run, so its content survives.
        m_writable = !m_keptAside.isEmpty();
        qCWarning(lcStore) << "raccourcis.json illisible, mis de côté :" << m_keptAside;
        m_contexts = defaults();
        return;
    }
    const QJsonValue root =
        file.document.isArray() ? QJsonValue(file.document.array()) : QJsonValue(file.document.object());
    QString error;
    const auto decoded = Contexte::listFromJson(root, &error);
    if (!decoded) {
        m_keptAside = keepAside(m_url, QStringLiteral("undecodable"));
        m_writable = !m_keptAside.isEmpty();
        qCWarning(lcStore) << "raccourcis.json non décodable (" << error << "), mis de côté :" << m_keptAside;
        m_contexts = defaults();
        return;
    }
    // A file holding an empty list gives the defaults, which differ from what was read and are
    // therefore written just below.
    m_contexts = decoded->isEmpty() ? defaults() : *decoded;
    // Rewritten at once in normalised form (every key, sorted, identifiers given) when it was not.
    if (Contexte::listToJson(m_contexts) != root) save();
}

Store::~Store() {
    flush();
}

void Store::setContexts(const QList<Contexte>& contexts, Write write) {
    // Setting an equal list neither announces nor writes, and leaves a waiting write in place.
    if (contexts == m_contexts) return;
    m_contexts = contexts;
    // Inside a batch the `write` argument has no effect: the batch ends with an immediate write.
    if (m_batches > 0) {
        m_batchChanged = true;
        return;
    }
    emit contextsChanged();
    if (write == Write::soon) {
        // Each new change restarts the wait. With changes at 0 and 200 ms, the first wake-up is
        // cancelled and the file is written at about 600 ms.
        cancelPending();
        m_pendingClock = Clock::current().lifetime();
        // Dividing by 1000.0 gives 0.4 s; an integer division would give 0. The guarded pointer
        // makes a late wake-up harmless once the store is gone.
        m_pending = Clock::current().schedule(typingPause / 1000.0, [self = QPointer(this)] {
            if (!self) return;
            // Cleared first, so that `save` does not try to cancel the wake-up that is running.
            self->m_pending = 0;
            self->save();
        });
    } else
        save();
}

void Store::modify(const std::function<void(QList<Contexte>&)>& change, Write write) {
    QList<Contexte> copy = m_contexts;
    change(copy);
    setContexts(copy, write);
}

Store::Batch::Batch(Store& store) : m_store(store) {
    ++m_store.m_batches;
}

Store::Batch::~Batch() {
    // With two nested batches the inner one brings the count from 2 to 1 and returns; the outer
    // one reaches 0 and does the work.
    if (--m_store.m_batches > 0 || !m_store.m_batchChanged) return;
    // Reset before the announcement, so a batch opened by a receiver starts with a clean flag.
    m_store.m_batchChanged = false;
    emit m_store.contextsChanged();
    m_store.save();
}

void Store::flush() {
    if (pending()) save();
}

bool Store::pending() const {
    // The number has meaning only while the clock that gave it exists, so a wake-up of a destroyed
    // clock no longer counts.
    return m_pending != 0 && !m_pendingClock.expired();
}

void Store::cancelPending() {
    if (pending()) Clock::current().cancel(m_pending);
    m_pending = 0;
}

void Store::save() {
    // Comes before the writable test, so no wake-up stays pending even when the file must not be
    // touched.
    cancelPending();
    if (!m_writable) return;
    if (!writeJsonFile(m_url, Contexte::listToJson(m_contexts)))
        qCWarning(lcStore) << "écriture impossible :" << m_url;
}

const QList<Contexte>& Store::defaults() {
    static const QList<Contexte> contexts{
        Contexte(defaultNames()[0], QString()),
        Contexte(defaultNames()[1],
                 QStringLiteral("éditeur de partition, piano roll, score, partitura, editor de teclado")),
        Contexte(defaultNames()[2], QStringLiteral("table de mixage, mixer, mezclador")),
        Contexte(defaultNames()[3], QStringLiteral("pistes, tracks, pistas")),
    };
    return contexts;
}

QString Store::shown(const QString& name) {
    // Only the display is translated; the stored name stays as it is. A context the user gives one
    // of the default names is translated too.
    return defaultNames().contains(name) ? vl::tr(name) : name;
}

} // namespace vl

#include "moc_Store.cpp"
