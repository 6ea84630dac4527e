#pragma once

#include "ax/Element.h"
#include "core/Task.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vl {

class PatchTrackMaker;

// The driver's hands on Logic's Library and Browser panel for one job: the bounded tree search,
// typing into a search field, counting the headers that quote a name, finding the Library's search
// field (showing the Library when needed), closing the panel the job opened, clearing the
// Browser's filters, the Library's result rows and the inspector's Setting button.
class LibraryControls final {
public:
    explicit LibraryControls(PatchTrackMaker& maker) : m_maker(maker) {}

    // Menu paths of the View menu that show the Library, hide it, and show or hide the Library
    // or the Browser panel (one path per language and spelling, tried in order).
    static const QList<QStringList>& afficherBibliotheque();
    static const QList<QStringList>& masquerBibliotheque();
    static const QList<QStringList>& browserMenus();
    // The search field found last by any job, kept for the program's run.
    static ax::Element& cachedField();

    // The elements below `root` that `match` accepts, depth-first, within `limit` elements and
    // `seconds` (looked at every 200 elements); no descent into a zone named by `skip`.
    QList<ax::Element> all(const ax::Element& root, int limit, double seconds, const QStringList& skip,
                           const std::function<bool(const ax::Element&)>& match);
    // Puts `text` into a search field: through its selected text, else its value and a confirm.
    void setSearch(const ax::Element& field, const QString& text);
    // The track headers of `window` whose label quotes `key` (a name already through `norm`).
    int headerCount(const QString& key, const ax::Element& window);

    // Logic's Library search field in the project window `w`, switching the Library (at most
    // twice) and, as a last resort, opening the Library or Browser panel. Inverts `shown` at each
    // switch, and sets it to whether the last resort's press worked.
    Task<ax::Element> librarySearch(ax::Element w, bool& shown);

    // Closes the Library or Browser panel again.
    void toggleBrowser();
    // Presses the first clear-filter button under `root`; true when there was one.
    bool clearNavigatorFilters(const ax::Element& root);
    // The Library's result rows next to `field` that show `name`, in the order found.
    QList<ax::Element> resultRows(const ax::Element& field, const QString& name);
    // Clicks just left of the inspector's channel-strip Setting button; true when it was found.
    bool focusReglage(const ax::Element& window);

    // An element that is a search field.
    static bool isSearchField(const ax::Element& el);

private:
    Task<ax::Element> chercher(int passes);
    void retenir(const ax::Element& field);
    // The search field among `el` and up to three ancestors; the roles met on the way otherwise.
    ax::Element fieldAround(const ax::Element& el, QStringList* levels);
    ax::Element choose(const QList<ax::Element>& fields);
    bool pressPath(const QStringList& path);

    PatchTrackMaker& m_maker;
    ax::Element m_window;
};

} // namespace vl
