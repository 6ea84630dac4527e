#pragma once

#include "Contexte.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace vl {

// The user's contexts and their buttons for the whole run, mirrored in "raccourcis.json" in the
// program's data folder after every change. Main thread only.
class Store final : public QObject {
    Q_OBJECT
public:
    // Loads the file. A missing file (or one holding an empty list) gives the four default
    // contexts, which are written. A file that cannot be read or decoded is moved aside, never
    // overwritten, and the run goes on with the defaults in memory.
    explicit Store(QObject* parent = nullptr);

    const QList<Contexte>& contexts() const { return m_contexts; }
    // Replaces the list; a real change is announced and written at once.
    void setContexts(const QList<Contexte>& contexts);
    // Changes the list in place through `change`, then as `setContexts`.
    void modify(const std::function<void(QList<Contexte>&)>& change);
    // Writes the list to `url()` atomically, pretty-printed with sorted keys. Errors are ignored.
    void save();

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
};

} // namespace vl
