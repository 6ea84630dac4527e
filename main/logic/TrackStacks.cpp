/*
 * Opens and folds Track Stacks and works out which tracks a selection stands for once its stacks
 * are open. pistesSelectionneesDepliees alternates unfolding with full rereads of the list until
 * unfoldPass has nothing left to open, and records the stacks it opened. replierPiles later takes
 * that record, `ouvertes` with `toutOuvert`, to fold them back. Both act through toutesLesPiles or
 * basculerPile, which reveal the header before touching its disclosure. Each change of the list is
 * followed by forgetParent, because the remembered parent may no longer hold all headers.
 */
#include "TrackStacks.h"

#include "DriverContext.h"
#include "DriverElements.h"
#include "TrackSelection.h"
#include "Unfolding.h"

#include "ax/Attributes.h"
#include "input/Input.h"

#include <QSet>

#include <algorithm>

namespace vl {

namespace {

using namespace vl::ax::attr;
using namespace vl::driver;

QString oui(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// The element of a header that was found in the list; a record that was not brought into view
// may hold Logic's application element (a placeholder), under which any stack's control lies.
bool isHeader(const ax::Element& el) {
    return el && !el.isApplication();
}

} // namespace

// The number is the field that matters: amenerEnVue finds the real header by it. If that fails the
// placeholder comes back, and isHeader turns it away before its element is searched for a
// disclosure.
EntetePiste TrackStacks::substitut(int numero) const {
    return EntetePiste(QStringLiteral("#%1").arg(numero), numero, m_context.app(), QRectF(0, 0, 0, 0), false,
                       0, false, std::nullopt, {});
}

Task<bool> TrackStacks::basculerPile(EntetePiste e, bool ouvrir, ReadMode mode) {
    const EntetePiste h = co_await m_selection.amenerEnVue(e, mode);
    const ax::Element triangle = isHeader(h.el) ? m_headers.trianglePile(h.el) : ax::Element();
    if (!triangle) {
        m_context.trace(QStringLiteral("pile « ") + e.nom + QStringLiteral(" » : triangle introuvable"));
        co_return false;
    }
    // A stack already in the wanted state is left alone, since a press would turn it the other
    // way. An unreadable state does not stop here: the first method is still tried.
    if (const auto etat = etatTriangle(triangle); etat && *etat == ouvrir) co_return true;

    // The next method runs only after the state has been read and is still not the wanted one, so
    // two presses cannot cancel each other out. To open a folded stack, method 1 presses; if it
    // then reads as open the loop ends, else method 2 clicks, and method 3 sets the value to 1.
    for (int methode = 1; methode <= 3; ++methode) {
        switch (methode) {
        case 1:
            triangle.performAction(ax::action::kPress);
            break;
        case 2:
            // Without a frame there is no click, but the pause and the state check below still
            // take place.
            if (const auto f = frame(triangle)) {
                DriverContext::activerLogic();
                Input::current().click(f->center());
            }
            break;
        default:
            triangle.setAttributeValue(kValue, ouvrir ? 1 : 0);
            break;
        }
        // Gives Logic time to turn the disclosure before its state is read.
        co_await vl::sleep(0.35);
        const auto etat = etatTriangle(triangle);
        // A state that cannot be read does not confirm anything: another method could undo what
        // this one did, so the stack is reported as not turned.
        if (!etat) {
            m_context.trace(QStringLiteral("pile « %1 » : état illisible après la méthode %2")
                                .arg(e.nom, QString::number(methode)));
            co_return false;
        }
        if (*etat == ouvrir) {
            m_context.trace(QStringLiteral("pile « %1 » %2 (méthode %3)")
                                .arg(e.nom, ouvrir ? QStringLiteral("dépliée") : QStringLiteral("repliée"),
                                     QString::number(methode)));
            co_return true;
        }
    }
    m_context.trace(QStringLiteral("pile « ") + e.nom + QStringLiteral(" » : impossible de la ") +
                    (ouvrir ? QStringLiteral("déplier") : QStringLiteral("replier")));
    co_return false;
}

// The click flips the stacks from their present state, and `ouvrir` only chooses the words of the
// log. The caller must therefore pass a stack that is in the opposite state. True means that the
// click was sent; no state is read afterwards.
Task<bool> TrackStacks::toutesLesPiles(EntetePiste e, bool ouvrir, ReadMode mode) {
    const EntetePiste h = co_await m_selection.amenerEnVue(e, mode);
    const ax::Element triangle = isHeader(h.el) ? m_headers.trianglePile(h.el) : ax::Element();
    const auto f = triangle ? frame(triangle) : std::nullopt;
    if (!f) {
        m_context.trace(QStringLiteral("pile « ") + e.nom + QStringLiteral(" » : triangle introuvable"));
        co_return false;
    }
    DriverContext::activerLogic();
    co_await vl::sleep(0.1);
    // Move, 60 ms, Option-down, 40 ms, Option-up, 40 ms, then a key-up of Option.
    Input::current().click(f->center(), MouseButton::left, EventFlags::option);
    co_await vl::sleep(0.6);
    m_context.trace(QStringLiteral("⌥-clic sur « ") + e.nom +
                    QStringLiteral(" » : toutes les Track Stacks ") +
                    (ouvrir ? QStringLiteral("ouvertes") : QStringLiteral("refermées")));
    co_return true;
}

// Does nothing when Logic's application element is not already held, and does not try to open it.
// A stack that fails to fold does not stop the others.
Task<void> TrackStacks::replierPiles(QList<int> numeros, bool toutOuvert) {
    if (numeros.isEmpty() || !m_context.app()) co_return;
    const ReadMode mode{.profond = true};
    if (toutOuvert) {
        // The lowest number is used because a nested stack comes after the one that contains it,
        // so this stack is not inside another of the list.
        co_await toutesLesPiles(substitut(*std::min_element(numeros.begin(), numeros.end())), false, mode);
        co_return;
    }
    // Inner stacks have to fold before outer ones: with stack 5 inside stack 3, folding 3 first
    // would hide 5 and its header could not be found.
    std::sort(numeros.begin(), numeros.end(), std::greater<int>());
    for (int numero : numeros) {
        co_await basculerPile(substitut(numero), false, mode);
        m_headers.forgetParent();
    }
}

Task<Depliees> TrackStacks::pistesSelectionneesDepliees(QHash<int, int> niveaux,
                                                        std::optional<QList<EntetePiste>> entetes) {
    const ReadMode mode{.profond = true, .avecRetrait = true};
    Depliees result;
    QList<EntetePiste> liste;
    // A list given by the caller needs its measuring fields filled: in a plain read `pile` is
    // false, and a selected stack would end up in the result as an ordinary track.
    if (entetes)
        liste = *entetes;
    else
        liste = co_await m_headers.entetesPistes(mode);

    QSet<int> chosenIndexes;
    for (const EntetePiste& h : liste)
        if (h.selectionnee) chosenIndexes.insert(h.index);
    // Starts as the selection and goes through each unfoldPass, while `chosenIndexes` stays as
    // first read, for the log.
    QSet<int> retenus = chosenIndexes;

    for (int passesAfterReread = 0;;) {
        const QList<EntetePiste> toUnfold = unfoldPass(liste, niveaux, result.ouvertes, retenus);
        if (toUnfold.isEmpty()) break;

        // One Option-click on the first stack is tried before single ones. When it is sent, every
        // stack of this pass is recorded as opened; in the fallback, only those confirmed open
        // are.
        const bool optionClic = co_await toutesLesPiles(toUnfold.first(), true, mode);
        if (optionClic) {
            for (const EntetePiste& s : toUnfold)
                result.ouvertes.append(s.index);
            result.toutOuvert = true;
        } else {
            for (const EntetePiste& s : toUnfold) {
                const bool ouverte = co_await basculerPile(s, true, mode);
                if (ouverte) result.ouvertes.append(s.index);
            }
        }
        m_headers.forgetParent();
        co_await vl::sleep(0.3);
        // Opened stacks add headers to the list, so it is read again in full before the next pass.
        liste = co_await m_headers.entetesPistes(mode);
        // Bounds the loop at eight unfoldings, as the counter reads 7 in the eighth. That last
        // reread is used without another unfoldPass.
        if (passesAfterReread == 7) break;
        ++passesAfterReread;
    }

    // The stacks themselves are left out, even when they were selected; their retained sub-tracks
    // stand for them.
    for (const EntetePiste& h : liste)
        if (retenus.contains(h.index) && !h.pile) result.entetes.append(h);

    if (!chosenIndexes.isEmpty()) {
        const int lowestChosen = *std::min_element(chosenIndexes.begin(), chosenIndexes.end());
        qsizetype debut = 0;
        while (debut < liste.size() && liste[debut].index < lowestChosen)
            ++debut;
        // Logs up to 30 headers from the lowest selected number on: with tracks 1 to 60 listed and
        // 12 and 15 selected, `debut` is 11 and the rows run from 12 to 41.
        for (qsizetype i = debut; i < liste.size() && i < debut + 30; ++i) {
            const EntetePiste& h = liste[i];
            m_context.trace(
                QStringLiteral("  #") + QString::number(h.index) + QStringLiteral(" « ") + h.nom +
                QStringLiteral(" » cadre=(%1, %2, %3×%4)")
                    .arg(qint64(h.cadre.left()))
                    .arg(qint64(h.cadre.top()))
                    .arg(qint64(h.cadre.width()))
                    .arg(qint64(h.cadre.height())) +
                QStringLiteral(" pile=") + oui(h.pile) + QStringLiteral(" ouverte=") +
                (h.ouverte ? oui(*h.ouverte) : QStringLiteral("?")) + QStringLiteral(" choisie=") +
                oui(chosenIndexes.contains(h.index)) + QStringLiteral(" retenue=") +
                oui(retenus.contains(h.index)) + QStringLiteral(" niveau=") +
                (niveaux.contains(h.index) ? QString::number(niveaux.value(h.index)) : QStringLiteral("?")));
        }
    }
    m_context.trace(QStringLiteral("sélection : %1 piste(s), %2 Track Stack(s) dépliée(s)")
                        .arg(result.entetes.size())
                        .arg(result.ouvertes.size()));

    result.profond = std::any_of(liste.begin(), liste.end(),
                                 [&](const EntetePiste& h) { return h.pile && retenus.contains(h.index); });
    // The reads above remembered a parent again; the next quick read has to search the window
    // afresh.
    m_headers.forgetParent();
    co_return result;
}

} // namespace vl
