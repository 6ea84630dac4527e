/*
 * Gets Logic's open Library to read its patch folders again by working its interface through
 * accessibility elements and mouse clicks. The entry method brings Logic forward and takes its
 * main window, then tries the menu way; the category way runs only when the first one reports
 * false. Each way searches the window with its own LibraryControls, keeps nothing between calls
 * and writes what it found to the maker's trace. Rows and menu items are recognised by comparing
 * labels with fixed French, English and Spanish lists.
 */
#include "LibraryRefresh.h"

#include "LibraryControls.h"
#include "PatchSearchRules.h"

#include "logic/DriverElements.h"
#include "logic/PatchTrackMaker.h"
#include "rack/PluginSizing.h"

#include "ax/Attributes.h"
#include "input/Input.h"

#include <algorithm>

namespace vl {

namespace {

using namespace vl::ax::attr;
using driver::frame;
using driver::kids;
using driver::label;
using driver::lire;
using driver::str;

// The label lists below are in lower case and contains compares exactly, so a label goes through
// here first.
QString trimmedLower(const QString& text) {
    return text.trimmed().toLower();
}

// A category row's label: its value, else its title, else its description.
QString texte(const ax::Element& el) {
    // The first attribute with text wins: an element with an empty value and the title "User
    // Patches" still gives "User Patches".
    for (const QString& a : {kValue, kTitle, kDescription})
        if (const QString t = str(el, a); !t.isEmpty()) return t;
    return {};
}

// Accents are not folded by the comparison, hence the French label in both spellings.
const QStringList& refreshLabels() {
    static const QStringList labels{
        QStringLiteral("actualiser la bibliothèque"), QStringLiteral("actualiser la bibliotheque"),
        QStringLiteral("refresh library"), QStringLiteral("actualizar biblioteca"),
        QStringLiteral("actualizar la biblioteca")};
    return labels;
}

// Whole labels are compared, so a row must read exactly one of these apart from case and outer
// spaces.
const QStringList& userPatchesLabels() {
    static const QStringList labels{QStringLiteral("patchs utilisateur"),
                                    QStringLiteral("patches utilisateur"), QStringLiteral("user patches"),
                                    QStringLiteral("patches de usuario"),
                                    QStringLiteral("patches del usuario")};
    return labels;
}

} // namespace

// False covers Logic not opening, no main window and both ways failing. True means the press or
// the clicks were carried out; the Library's content is not read back.
Task<bool> LibraryRefresh::rafraichirBibliotheque() {
    if (!m_maker.context().openApp(true)) co_return false;
    DriverContext::activerLogic();
    co_await vl::sleep(0.3);
    const ax::Element window = m_maker.windows().mainWindow();
    if (!window) co_return false;
    if (co_await actualiserParMenu(window)) co_return true;
    const bool done = co_await actualiserParCategorie(window);
    co_return done;
}

// The Save button serves as the anchor: its neighbours are collected by position, and the menus of
// up to three of them are opened in search of the refresh item. The window is taken by value
// because a coroutine's reference parameter can dangle once it has suspended.
Task<bool> LibraryRefresh::actualiserParMenu(ax::Element w) {
    LibraryControls controls(m_maker);
    const QList<ax::Element> saves = controls.all(w, 90000, 4, {}, [](const ax::Element& el) {
        return str(el, kRole) == ax::role::kButton && PatchSearch::isSaveLabel(label(el));
    });
    // French Logic's Record button reads "Enregistrer": a Save label with its ellipsis is taken
    // first, and beside a bare one nothing is pressed, only menus asked for.
    qsizetype chosen = 0;
    // With "Enregistrer" then "Enregistrer…" the index becomes 1; with no ellipsis at all it stays
    // 0, the first button found.
    for (qsizetype i = 0; i < saves.size(); ++i)
        if (const QString l = label(saves[i]).trimmed();
            l.endsWith(QChar(0x2026)) || l.endsWith(QStringLiteral("..."))) {
            chosen = i;
            break;
        }
    // An empty list and a button whose frame cannot be read take the same exit, and the list is
    // indexed only when it has an entry.
    const auto saveFrame = saves.isEmpty() ? std::nullopt : frame(saves[chosen]);
    if (!saveFrame) {
        m_maker.trace(
            QStringLiteral("Bibliothèque : bouton Enregistrer… introuvable (Bibliothèque fermée ?)"));
        co_return false;
    }
    const ax::Element save = saves[chosen];
    const QString saveLabel = label(save).trimmed();
    const bool bare = !saveLabel.endsWith(QChar(0x2026)) && !saveLabel.endsWith(QStringLiteral("..."));
    // Position decides, so an element without a frame cannot qualify, and the anchor itself is
    // left out first.
    QList<ax::Element> neighbours = controls.all(w, 90000, 4, {}, [&](const ax::Element& el) {
        if (el == save) return false;
        const QString role = str(el, kRole);
        if (role != ax::role::kMenuButton && role != ax::role::kPopUpButton && role != ax::role::kButton)
            return false;
        const auto f = frame(el);
        return f && PatchSearch::isNeighbour(*saveFrame, *f);
    });
    // Left to right, so the loop below tries the three leftmost; buttons at the same x keep their
    // tree order.
    std::stable_sort(neighbours.begin(), neighbours.end(), [](const ax::Element& a, const ax::Element& b) {
        return frame(a)->x() < frame(b)->x();
    });
    QStringList entries;
    for (const ax::Element& b : neighbours)
        entries.append(str(b, kRole) + QLatin1Char('/') + label(b));
    m_maker.trace(
        QStringLiteral("Bibliothèque : %1 bouton(s) à gauche d'Enregistrer… : ").arg(neighbours.size()) +
        entries.join(QStringLiteral(" | ")));
    for (const ax::Element& button : neighbours.mid(0, 3)) {
        // The press is for buttons that refuse the show-menu action. Beside a bare label it is
        // withheld, since the neighbour could be a transport button.
        if (button.performAction(ax::action::kShowMenu) != ax::Error::success && !bare)
            button.performAction(ax::action::kPress);
        co_await vl::sleep(0.4);
        // The search starts at the application, not the window, because an open menu need not be a
        // descendant of the window. The pause before it gives the menu time to appear.
        const QList<ax::Element> items = controls.all(m_maker.app(), 20000, 2, {}, [](const ax::Element& el) {
            return str(el, kRole) == ax::role::kMenuItem && refreshLabels().contains(trimmedLower(label(el)));
        });
        // A refresh item whose press fails is no refresh: the caller then asks for one by hand.
        if (!items.isEmpty() && items.first().performAction(ax::action::kPress) == ax::Error::success) {
            m_maker.trace(QStringLiteral("Bibliothèque : « Actualiser la bibliothèque » ✓"));
            co_await vl::sleep(0.8);
            co_return true;
        }
        // The menu is closed before the next button gets its turn, so that two menus do not
        // overlap.
        PluginOpener::closeMenus();
        co_await vl::sleep(0.2);
    }
    m_maker.trace(QStringLiteral("Bibliothèque : commande « Actualiser la bibliothèque » introuvable"));
    co_return false;
}

// Moves the selection to another category and back to User Patches. It needs a second row beside
// the User Patches row, and returns true after the two clicks without checking the list.
Task<bool> LibraryRefresh::actualiserParCategorie(ax::Element w) {
    LibraryControls controls(m_maker);
    const QList<ax::Element> matches = controls.all(w, 90000, 5, {}, [](const ax::Element& el) {
        return userPatchesLabels().contains(trimmedLower(texte(el)));
    });
    // For the trace alone: up to six matches, each with the roles of at most four ancestors, such
    // as "AXStaticText < AXCell < AXRow".
    QStringList entries;
    for (const ax::Element& m : matches.mid(0, 6)) {
        QString entry = str(m, kRole);
        ax::Element up = m;
        for (int i = 0; i < 4; ++i) {
            up = lire(up, kParent).toElement();
            if (!up) break;
            entry += QStringLiteral(" < ") + str(up, kRole);
        }
        entries.append(entry);
    }
    m_maker.trace(
        QStringLiteral("Bibliothèque : « Patchs utilisateur » trouvé %1 fois : ").arg(matches.size()) +
        entries.join(QStringLiteral(" | ")));
    // The label may sit on a text inside the row, so up to six ancestors are climbed to reach an
    // AXRow. Without one, the match itself stands in as the row. A match lacking a parent, a frame
    // or a sibling is passed over for the next.
    for (const ax::Element& m : matches) {
        ax::Element row = m;
        if (str(m, kRole) != QStringLiteral("AXRow")) {
            ax::Element up = m;
            for (int i = 0; i < 6; ++i) {
                up = lire(up, kParent).toElement();
                if (!up) break;
                if (str(up, kRole) == QStringLiteral("AXRow")) {
                    row = up;
                    break;
                }
            }
        }
        const ax::Element parent = lire(row, kParent).toElement();
        if (!parent) continue;
        const auto rowFrame = frame(row);
        if (!rowFrame) continue;
        const QString role = str(row, kRole);
        ax::Element other;
        // Any sibling of the same role will do, as it is only a stop on the way back.
        for (const ax::Element& sibling : kids(parent))
            if (str(sibling, kRole) == role && !(sibling == row)) {
                other = sibling;
                break;
            }
        if (!other) continue;
        const auto otherFrame = frame(other);
        if (!otherFrame) continue;
        m_maker.trace(
            QStringLiteral("Bibliothèque : actualisation (autre catégorie puis « Patchs utilisateur »)"));
        Input::current().click(otherFrame->center());
        co_await vl::sleep(0.7);
        // The first click may have moved the list, so the row is measured again; the earlier frame
        // serves if it can no longer be read.
        Input::current().click(frame(row).value_or(*rowFrame).center());
        co_await vl::sleep(0.5);
        co_return true;
    }
    m_maker.trace(
        QStringLiteral("Bibliothèque : ligne « Patchs utilisateur » introuvable, pas d'actualisation"));
    co_return false;
}

} // namespace vl
