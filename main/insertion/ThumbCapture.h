#pragma once

#include "library/LibPlugin.h"

#include "ax/Element.h"
#include "core/Task.h"

#include "core/Installed.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace vl {

class Insertion;
class Library;

// The progress of the picture batch, read by its banner. The batch is its only writer, except
// `stop`, which the banner's Stop sets. Main thread.
class ThumbBatch final : public QObject {
    Q_OBJECT
public:
    // The program's, installed by its owner with `ScopedThumbBatch` (named so beside `current`,
    // the plug-in being pictured).
    static ThumbBatch& shared() { return Installed<ThumbBatch>::get(); }

    bool running() const { return m_running; }
    int total() const { return m_total; }
    int done() const { return m_done; }
    QString current() const { return m_current; }
    bool stop() const { return m_stop; }
    void setStop(bool stop) { m_stop = stop; }

    void setRunning(bool running);
    void setTotal(int total);
    void setDone(int done);
    void setCurrent(const QString& current);

signals:
    void changed();

private:
    bool m_running = false;
    int m_total = 0;
    int m_done = 0;
    QString m_current;
    bool m_stop = false;
};

using ScopedThumbBatch = Installed<ThumbBatch>::Scope;

// Pictures of plug-ins by insertion: the new window is captured, closed, and the insertion taken
// back with Logic's own Undo. Main thread.
namespace ThumbCapture {

// Logic's Edit ▸ Undo item (the three languages), or null.
ax::Element undoItem();
// Whether the Undo item may be pressed: enabled, and its title names an insertion or changed
// since before the insertion.
bool undoLooksLikeInsertion(const QString& title, const QString& before, bool enabled);
// Captures the window the insertion opened (else the plug-in's slot again) and undoes the
// insertion when something was inserted.
Task<void> captureAndUndo(Insertion& insertion, LibPlugin plugin, ax::Element app, QList<ax::Element> before,
                          QString undoBefore);
// The available plug-ins that need a picture: not hidden, no shortcut copy, no channel-format
// name, no picture yet; one per folded name.
QList<LibPlugin> pluginsWithoutThumb(Library& library,
                                     const std::function<bool(const QString& key)>& hasThumb);
// Inserts and pictures every plug-in without a picture, one after the other, while Logic stays in
// front and Stop is not pressed.
Task<void> captureMissingThumbs(Insertion& insertion);

} // namespace ThumbCapture
} // namespace vl
