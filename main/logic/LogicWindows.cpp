/*
 * Finds Logic's windows and menu items through the application element held by the shared context,
 * and acts on them. Preparing a job activates Logic, picks the project window, raises it and then
 * hands the keyboard to its Tracks area. Menu commands are tried path by path, and when none works
 * the log receives what the menu really contains. Lookups come back empty while the context has no
 * application, so actionnerMenu and preparerPistes open it first.
 */
#include "LogicWindows.h"

#include "DriverContext.h"
#include "DriverElements.h"

#include "ax/Attributes.h"
#include "ax/Trust.h"

namespace vl {

namespace {
using namespace vl::ax::attr;
using namespace vl::driver;
} // namespace

QList<ax::Element> LogicWindows::windows() const {
    if (!m_context.app()) return {};
    return lire(m_context.app(), kWindows).toElements().value_or(QList<ax::Element>());
}

ax::Element LogicWindows::mainWindow() const {
    if (!m_context.app()) return {};
    const QList<ax::Element> list = windows();
    QStringList titles;
    for (const ax::Element& w : list)
        titles.append(str(w, kTitle));
    // The window loop is outermost, so the order of the windows decides, not that of the suffixes.
    // The ".logicx" pass runs only when no window carries a suffix.
    for (qsizetype i = 0; i < list.size(); ++i)
        for (const char* suffix : {" - Pistes", " - Tracks", " - Pistas"})
            if (titles[i].endsWith(QString::fromUtf8(suffix))) return list[i];
    for (qsizetype i = 0; i < list.size(); ++i)
        if (titles[i].endsWith(QStringLiteral(".logicx"))) return list[i];

    ax::Element largest;
    std::optional<QRectF> largestFrame;
    double largestArea = -1;
    for (const ax::Element& w : list) {
        if (str(w, kRole) != ax::role::kWindow) continue;
        const auto f = frame(w);
        // A window without a frame scores 0 and still beats the initial -1, but it can't pass the
        // width test below.
        const double area = f ? f->width() * f->height() : 0;
        if (area > largestArea) {
            largest = w;
            largestFrame = f;
            largestArea = area;
        }
    }
    // Width decides here, not area: a largest window of 480×900 is refused and Logic's own main
    // window is returned instead.
    if (largest && largestFrame && largestFrame->width() > 500) return largest;
    return lire(m_context.app(), kMainWindow).toElement();
}

ax::Element LogicWindows::menuItem(const QStringList& path) const {
    if (!m_context.app() || path.isEmpty()) return {};
    ax::Element current = lire(m_context.app(), kMenuBar).toElement();
    if (!current) return {};
    for (qsizetype level = 0; level < path.size(); ++level) {
        QList<ax::Element> candidates;
        // The bar holds its items directly, while each deeper level sits inside an intermediate
        // menu element that the second branch steps through. The path File, Save thus matches a
        // bar item, then an item of that item's menu.
        if (level == 0) {
            for (const ax::Element& child : kids(current))
                if (str(child, kRole) == ax::role::kMenuBarItem) candidates.append(child);
        } else {
            for (const ax::Element& menu : kids(current)) {
                if (str(menu, kRole) != ax::role::kMenu) continue;
                for (const ax::Element& item : kids(menu))
                    if (str(item, kRole) == ax::role::kMenuItem) candidates.append(item);
            }
        }
        const QString wanted = cle(path[level]);
        ax::Element matched;
        for (const ax::Element& c : candidates) {
            if (cle(label(c)) == wanted) {
                matched = c;
                break;
            }
        }
        if (!matched) return {};
        current = matched;
    }
    return current;
}

// The window is taken by value so that the coroutine's frame keeps it across the suspension.
Task<void> LogicWindows::focusTracks(ax::Element window) {
    co_await vl::sleep(0.2);
    static const QStringList labels{QStringLiteral("pistes"),
                                    QStringLiteral("tracks"),
                                    QStringLiteral("pistas"),
                                    QStringLiteral("zone des pistes"),
                                    QStringLiteral("tracks area"),
                                    QStringLiteral("área de pistas"),
                                    QStringLiteral("pistes contenus"),
                                    QStringLiteral("tracks contents"),
                                    QStringLiteral("contenido de pistas")};
    const QList<ax::Element> found = all(m_context.log(), window, 30000, 1.5, {}, [&](const ax::Element& el) {
        const QString role = str(el, kRole);
        // Testing the role first spares reading the label of elements that can't qualify.
        if (role != ax::role::kLayoutArea && role != ax::role::kGroup && role != ax::role::kScrollArea)
            return false;
        // Whole labels are compared, and the entries of the list must stay in lower case to match.
        return labels.contains(label(el).toLower());
    });
    if (found.isEmpty()) {
        m_context.trace(QStringLiteral("zone des pistes introuvable pour lui rendre le clavier"));
        co_return;
    }
    const ax::Element& area = found.first();
    // A refusal is only logged; the caller isn't told.
    const bool accepted = area.setAttributeValue(kFocused, true) == ax::Error::success;
    m_context.trace(
        QStringLiteral("clavier rendu aux pistes (%1 « %2 ») : %3")
            .arg(str(area, kRole), label(area), accepted ? QStringLiteral("oui") : QStringLiteral("refusé")));
}

bool LogicWindows::actionnerMenu(const QList<QStringList>& paths) {
    if (!m_context.openApp(true)) return false;
    for (const QStringList& chemin : paths) {
        const ax::Element item = menuItem(chemin);
        // A missing item and a failed press are treated alike: the next path gets its turn.
        if (!item || item.performAction(ax::action::kPress) != ax::Error::success) continue;
        m_context.trace(QStringLiteral("menu « ") + chemin.join(QStringLiteral(" ▸ ")) +
                        QStringLiteral(" » ✓"));
        return true;
    }
    QStringList allPaths;
    for (const QStringList& chemin : paths)
        allPaths.append(chemin.join(QStringLiteral(" ▸ ")));
    // From here on only the log gains anything; the result is false on each way out.
    m_context.trace(QStringLiteral("menu introuvable : ") + allPaths.join(QStringLiteral(" | ")));

    // What Logic's menu bar holds under the first path's first title.
    if (paths.isEmpty() || paths.first().isEmpty()) return false;
    const QString titre = paths.first().first();
    const ax::Element bar = lire(m_context.app(), kMenuBar).toElement();
    if (!bar) return false;
    ax::Element menu;
    for (const ax::Element& child : kids(bar)) {
        if (cle(label(child)) == cle(titre)) {
            menu = child;
            break;
        }
    }
    if (!menu) return false;
    QStringList items;
    // Two levels down, because the bar item's children are menus and the commands are theirs.
    for (const ax::Element& sub : kids(menu))
        for (const ax::Element& item : kids(sub))
            items.append(QLatin1Char('[') + label(item) + QLatin1Char(']'));
    m_context.trace(QStringLiteral("  « ") + titre + QStringLiteral(" » contient : ") +
                    items.join(QLatin1Char(' ')));
    return false;
}

Task<bool> LogicWindows::preparerPistes() {
    if (!ax::isProcessTrusted(false)) co_return false;
    if (!m_context.openApp(true)) co_return false;
    DriverContext::activerLogic();
    co_await vl::sleep(0.3);
    const ax::Element window = mainWindow();
    if (!window) co_return false;
    // Neither the raise nor the focus affects the result: true means that a project window was
    // found and both steps were run, not that Logic accepted them.
    window.performAction(ax::action::kRaise);
    co_await focusTracks(window);
    co_return true;
}

QString LogicWindows::titresFenetres() {
    // If there is still no application after this, windows() is empty and so is the returned line.
    if (!m_context.app()) m_context.openApp(false);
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
