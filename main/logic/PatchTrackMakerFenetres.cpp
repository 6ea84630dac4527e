// Logic's windows, menu items and keyboard focus, and the menu commands and preparation of a job.
#include "PatchTrackMaker.h"

#include "LogicAX.h"

#include "ax/Attributes.h"
#include "ax/Trust.h"

namespace vl {

namespace {
using namespace vl::ax::attr;
} // namespace

// ---- Windows, menu items, keyboard focus ------------------------------------------------------

QList<ax::Element> PatchTrackMaker::windows() const {
    // Without an application element the list is empty, exactly as when AXWindows cannot be read,
    // so callers cannot tell the two cases apart.
    if (!m_app) return {};
    return lire(m_app, QStringLiteral("AXWindows")).toElements().value_or(QList<ax::Element>());
}

// Tries four choices in turn: a title with a Tracks suffix in one of three languages, a title
// ending in .logicx, the window of largest area, then whatever Logic gives as AXMainWindow. The
// result can still be null, so callers test it.
ax::Element PatchTrackMaker::mainWindow() const {
    if (!m_app) return {};
    const QList<ax::Element> list = windows();
    // Titles are read once and kept in step with list, because both passes below look them up by
    // the same position.
    QStringList titles;
    for (const ax::Element& w : list)
        titles.append(str(w, kTitle));
    for (qsizetype i = 0; i < list.size(); ++i)
        for (const char* suffix : {" - Pistes", " - Tracks", " - Pistas"})
            if (titles[i].endsWith(QString::fromUtf8(suffix))) return list[i];
    // This is a pass of its own so that a Tracks suffix on a later window still wins over a
    // .logicx title on an earlier one.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (titles[i].endsWith(QStringLiteral(".logicx"))) return list[i];

    ax::Element largest;
    std::optional<QRectF> largestFrame;
    // Starting at -1 lets a window with an unreadable frame, counted as area 0, become the
    // candidate; its missing frame then rejects it below. On equal areas the first window stays.
    double largestArea = -1;
    for (const ax::Element& w : list) {
        if (str(w, kRole) != QStringLiteral("AXWindow")) continue;
        const auto f = frame(w);
        const double area = f ? f->width() * f->height() : 0;
        if (area > largestArea) {
            largest = w;
            largestFrame = f;
            largestArea = area;
        }
    }
    // Only the largest window is tested for width. With one of 480×900 (432000) and one of 600×400
    // (240000), the first is the largest, fails the width test, and the answer comes from
    // AXMainWindow.
    if (largest && largestFrame && largestFrame->width() > 500) return largest;
    return lire(m_app, QStringLiteral("AXMainWindow")).toElement();
}

// Goes down one level for each title of the path and returns the element reached by the last one.
// A title that matches nothing at its level gives a null element, as does an empty path.
ax::Element PatchTrackMaker::menuItem(const QStringList& path) const {
    if (!m_app || path.isEmpty()) return {};
    ax::Element current = lire(m_app, QStringLiteral("AXMenuBar")).toElement();
    if (!current) return {};
    for (qsizetype level = 0; level < path.size(); ++level) {
        QList<ax::Element> candidates;
        if (level == 0) {
            for (const ax::Element& child : kids(current))
                if (str(child, kRole) == QStringLiteral("AXMenuBarItem")) candidates.append(child);
        } else {
            // Below the bar, an item's entries are not its direct children: they sit inside an
            // AXMenu element, so two generations are crossed for one title.
            for (const ax::Element& menu : kids(current)) {
                if (str(menu, kRole) != QStringLiteral("AXMenu")) continue;
                for (const ax::Element& item : kids(menu))
                    if (str(item, kRole) == QStringLiteral("AXMenuItem")) candidates.append(item);
            }
        }
        // Both sides of the comparison go through cle(), and the first candidate that matches is
        // taken.
        const QString wanted = cle(path[level]);
        ax::Element matched;
        for (const ax::Element& c : candidates) {
            QString label = str(c, kTitle);
            if (label.isEmpty()) label = str(c, kDescription);
            if (cle(label) == wanted) {
                matched = c;
                break;
            }
        }
        if (!matched) return {};
        current = matched;
    }
    return current;
}

// Sets AXFocused on the first element whose role and label both fit. Failure is only traced, so
// the caller is not told about it.
Task<void> PatchTrackMaker::focusTracks(ax::Element window) {
    co_await pause(0.2);
    // Entries must be in lower case and complete: the element's text is lowered and compared
    // whole, not searched for a part.
    static const QStringList labels{QStringLiteral("pistes"),
                                    QStringLiteral("tracks"),
                                    QStringLiteral("pistas"),
                                    QStringLiteral("zone des pistes"),
                                    QStringLiteral("tracks area"),
                                    QStringLiteral("área de pistas"),
                                    QStringLiteral("pistes contenus"),
                                    QStringLiteral("tracks contents"),
                                    QStringLiteral("contenido de pistas")};
    auto label = [this](const ax::Element& el) {
        QString text = str(el, kTitle);
        return text.isEmpty() ? str(el, kDescription) : text;
    };
    // The role is tested first so that the title and description are read only for the few kinds
    // of element that can be the Tracks area.
    const QList<ax::Element> found = all(window, 30000, 1.5, {}, [&](const ax::Element& el) {
        const QString role = str(el, kRole);
        if (role != QStringLiteral("AXLayoutArea") && role != QStringLiteral("AXGroup") &&
            role != QStringLiteral("AXScrollArea"))
            return false;
        return labels.contains(label(el).toLower());
    });
    if (found.isEmpty()) {
        trace(QStringLiteral("zone des pistes introuvable pour lui rendre le clavier"));
        co_return;
    }
    const ax::Element& area = found.first();
    const bool accepted = area.setAttributeValue(QStringLiteral("AXFocused"), true) == ax::Error::success;
    trace(
        QStringLiteral("clavier rendu aux pistes (%1 « %2 ») : %3")
            .arg(str(area, kRole), label(area), accepted ? QStringLiteral("oui") : QStringLiteral("refusé")));
}

// ---- Menu commands and preparation of a job ---------------------------------------------------

bool PatchTrackMaker::actionnerMenu(const QList<QStringList>& chemins) {
    if (!ouvrirApp(true)) return false;
    // The paths are alternatives, tried in order until one is pressed. An item that exists but
    // refuses AXPress counts like a missing one, and the next path is tried.
    for (const QStringList& chemin : chemins) {
        const ax::Element item = menuItem(chemin);
        if (!item || item.performAction(QStringLiteral("AXPress")) != ax::Error::success) continue;
        trace(QStringLiteral("menu « ") + chemin.join(QStringLiteral(" ▸ ")) + QStringLiteral(" » ✓"));
        return true;
    }
    QStringList tous;
    for (const QStringList& chemin : chemins)
        tous.append(chemin.join(QStringLiteral(" ▸ ")));
    trace(QStringLiteral("menu introuvable : ") + tous.join(QStringLiteral(" | ")));

    // What Logic's menu bar holds under the first path's first title.
    if (chemins.isEmpty() || chemins.first().isEmpty()) return false;
    // From here on the work only feeds the trace; the result is false whatever is found.
    const QString titre = chemins.first().first();
    const ax::Element bar = lire(m_app, QStringLiteral("AXMenuBar")).toElement();
    if (!bar) return false;
    ax::Element menu;
    for (const ax::Element& child : kids(bar)) {
        QString label = str(child, kTitle);
        if (label.isEmpty()) label = str(child, kDescription);
        if (cle(label) == cle(titre)) {
            menu = child;
            break;
        }
    }
    if (!menu) return false;
    QStringList items;
    // The outer loop crosses the menu element, the inner one its entries. An entry with neither
    // title nor description shows as [].
    for (const ax::Element& sub : kids(menu))
        for (const ax::Element& item : kids(sub)) {
            QString label = str(item, kTitle);
            if (label.isEmpty()) label = str(item, kDescription);
            items.append(QLatin1Char('[') + label + QLatin1Char(']'));
        }
    trace(QStringLiteral("  « ") + titre + QStringLiteral(" » contient : ") + items.join(QLatin1Char(' ')));
    return false;
}

// The accessibility permission is checked first, without prompting, because the later steps work
// through that interface. The window is raised before the keyboard focus is set inside it. True
// means that a window was found, not that the Tracks area took the focus.
Task<bool> PatchTrackMaker::preparerPistes() {
    if (!ax::isProcessTrusted(false)) co_return false;
    if (!ouvrirApp(true)) co_return false;
    activerLogic();
    co_await pause(0.3);
    const ax::Element window = mainWindow();
    if (!window) co_return false;
    window.performAction(QStringLiteral("AXRaise"));
    co_await focusTracks(window);
    co_return true;
}

// Gives text such as « title » 1440×900 for each window, with fractions of a point cut off and a
// question mark for an unreadable frame. If the application cannot be opened, windows() is empty
// and so is the text.
QString PatchTrackMaker::titresFenetres() {
    if (!m_app) ouvrirApp(false);
    QStringList descriptions;
    for (const ax::Element& w : windows()) {
        const auto f = frame(w);
        descriptions.append(QStringLiteral("« ") + str(w, kTitle) + QStringLiteral(" » ") +
                            (f ? QStringLiteral("%1×%2").arg(qint64(f->width())).arg(qint64(f->height()))
                               : QStringLiteral("?")));
    }
    return descriptions.join(QStringLiteral(", "));
}

} // namespace vl
