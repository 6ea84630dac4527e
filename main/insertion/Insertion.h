#pragma once

#include "InsertionLog.h"

#include "library/LibPlugin.h"

#include "ax/Element.h"
#include "core/Task.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace vl {

class Library;
class Rack;

// What insertion needs of the rack's pictures, set by the composition root. An unset hook gives
// the quiet answer noted beside it.
struct RackPictures {
    // Captures the first window of `app` not in `before` as `plugin`'s picture, pressing its close
    // button when `close`. Unset: no picture (false).
    std::function<Task<bool>(ax::Element app, ax::Pid pid, QList<ax::Element> before, QString plugin,
                             bool close, double settle)>
        captureNewWindow;
    // Opens the plug-in's slot on the selected track again and captures it; a text beginning "✓"
    // on success. Unset: the empty text.
    std::function<Task<QString>(QString plugin)> recapture;
    // The rack's pictures hold this picture key. Unset: none does.
    std::function<bool(const QString& key)> hasThumb;
    // A line of the pictures' developer log. Unset: nothing.
    std::function<void(const QString& line, bool reset)> vlog;
};

// Logic's application element and its open insert menu.
struct OpenMenu {
    ax::Element app;
    ax::Element menu;
    // The strip whose slot opened it.
    ax::Element strip;
};

// Inserting plug-ins of the library into Logic's selected track through a free effect slot's
// insert menu, and reading that menu into the library. Holds the prefetched slot and the
// insertion log; `Library::busy` keeps one procedure at a time. Main thread.
class Insertion final {
public:
    static constexpr double distantPast = -std::numeric_limits<double>::infinity();

    Insertion(Library& library, Rack& rack);
    ~Insertion();
    Insertion(const Insertion&) = delete;
    Insertion& operator=(const Insertion&) = delete;

    void setPictures(RackPictures pictures) { m_pictures = std::move(pictures); }
    const RackPictures& pictures() const { return m_pictures; }
    Library& library() { return m_library; }
    Rack& rack() { return m_rack; }
    InsertionLog& log() { return m_log; }
    // The follow-ups and drag follows, cancelled with this object.
    TaskScope& tasks() { return m_tasks; }

    // ---- Free slots (pure over Logic's elements) ----
    // The description names a free effect slot (folded, trimmed; the three languages).
    static bool estVide(const QString& description);
    // The highest button child of `strip` that is a free slot at least 6 pt high, or null.
    static ax::Element emptySlot(const ax::Element& strip);

    // ---- Opening ----
    // Locates the selected track's strip and free slot ahead of a click (at most every 0.8 s
    // unless forced; never while the program drives Logic, Logic records or the library is busy).
    void prefetch(bool force);
    // The prefetched strip and slot when still fresh, else a fresh search.
    std::optional<std::pair<ax::Element, ax::Element>> slotNow();
    // Starts the insertion log and opens the menu; nothing after setting the library's message.
    Task<std::optional<OpenMenu>> open();

    // ---- Insertion and reading ----
    // Walks the plug-in's path by remembered positions, then by titles, then the whole menu, and
    // presses its item. With `thumbOnly`, captures the new window and undoes the insertion.
    Task<void> insert(LibPlugin plugin, bool thumbOnly);
    // Reads the whole menu into the library and remembers every leaf's positions.
    Task<void> scan();

    // Prefetch state, for the views and tests.
    ax::Element preStrip() const { return m_preStrip; }
    ax::Element preSlot() const { return m_preSlot; }
    QString preTrack() const { return m_preTrack; }
    double preDate() const { return m_preDate; }

private:
    void rememberPositions(const QString& id, const QList<int>& positions);
    // After a normal insertion: the rack re-read, the next slot located, the new window pictured.
    Task<void> followUp(OpenMenu opened, QString plugin, QList<ax::Element> before, int slotsBefore,
                        QString track);
    // "diagnostic-bibliotheque.txt" in the developer folder, else in the program's own folder.
    static void writeSurvey(const QList<MenuLeaf>& leaves);

    Library& m_library;
    Rack& m_rack;
    RackPictures m_pictures;
    InsertionLog m_log;
    ax::Element m_preStrip;
    ax::Element m_preSlot;
    QString m_preTrack;
    double m_preDate = distantPast;
    // Last: ends with the object, before the members the follow-ups read.
    TaskScope m_tasks;
};

} // namespace vl
