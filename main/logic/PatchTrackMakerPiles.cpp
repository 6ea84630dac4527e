// Opening and closing Track Stacks, and unfolding the selected tracks.
#include "PatchTrackMaker.h"

#include "input/Input.h"

#include <QSet>

#include <algorithm>

namespace vl {

namespace {

QString oui(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// The element of a header that was found in the list; a record that was not brought into view
// may hold Logic's application element (a placeholder), under which any stack's control lies.
bool estUnEntete(const ax::Element& el) {
    return el && !el.isApplication();
}

} // namespace

// Stands for a track known only by its number. That is enough for amenerEnVue, which searches by
// index; when it gives up it hands this same record back, and estUnEntete then recognises the
// application element.
EntetePiste PatchTrackMaker::substitut(int numero) const {
    return EntetePiste(QStringLiteral("#%1").arg(numero), numero, m_app, QRectF(0, 0, 0, 0), false, 0, false,
                       std::nullopt, {});
}

// Tries up to three methods and reads the state after each, so true means the wanted state was
// read back. It leaves m_avecRetrait set; replierPiles and pistesSelectionneesDepliees clear it
// when they finish.
Task<bool> PatchTrackMaker::basculerPile(EntetePiste e, bool ouvrir) {
    const EntetePiste h = co_await amenerEnVue(e);
    m_avecRetrait = true;
    const ax::Element triangle = estUnEntete(h.el) ? trianglePile(h.el) : ax::Element();
    if (!triangle) {
        trace(QStringLiteral("pile « ") + e.nom + QStringLiteral(" » : triangle introuvable"));
        co_return false;
    }
    // A stack already in the wanted state must not be touched, since a press or click would turn
    // it the other way.
    if (const auto etat = etatTriangle(triangle); etat && *etat == ouvrir) co_return true;

    for (int methode = 1; methode <= 3; ++methode) {
        switch (methode) {
        case 1:
            triangle.performAction(QStringLiteral("AXPress"));
            break;
        case 2:
            // A real mouse click goes to what is on screen, so Logic is activated first. Without a
            // frame nothing is clicked, and the state is simply read again.
            if (const auto f = frame(triangle)) {
                activerLogic();
                click(f->center());
            }
            break;
        default:
            // Unlike the press and the click, this names the wanted state itself: 1 for open, 0
            // for folded.
            triangle.setAttributeValue(QStringLiteral("AXValue"), ouvrir ? 1 : 0);
            break;
        }
        co_await pause(0.35);
        const auto etat = etatTriangle(triangle);
        // A state that cannot be read does not confirm anything: another method could undo what
        // this one did, so the stack is reported as not turned.
        if (!etat) {
            trace(QStringLiteral("pile « %1 » : état illisible après la méthode %2")
                      .arg(e.nom, QString::number(methode)));
            co_return false;
        }
        if (*etat == ouvrir) {
            trace(QStringLiteral("pile « %1 » %2 (méthode %3)")
                      .arg(e.nom, ouvrir ? QStringLiteral("dépliée") : QStringLiteral("repliée"),
                           QString::number(methode)));
            co_return true;
        }
    }
    trace(QStringLiteral("pile « ") + e.nom + QStringLiteral(" » : impossible de la ") +
          (ouvrir ? QStringLiteral("déplier") : QStringLiteral("replier")));
    co_return false;
}

// Acts on all stacks through the triangle of a single one. The click is the same in both
// directions: ouvrir only chooses the words of the trace. True means that the click was sent; no
// state is read back.
Task<bool> PatchTrackMaker::toutesLesPiles(EntetePiste e, bool ouvrir) {
    const EntetePiste h = co_await amenerEnVue(e);
    m_avecRetrait = true;
    const ax::Element triangle = estUnEntete(h.el) ? trianglePile(h.el) : ax::Element();
    const auto f = triangle ? frame(triangle) : std::nullopt;
    if (!f) {
        trace(QStringLiteral("pile « ") + e.nom + QStringLiteral(" » : triangle introuvable"));
        co_return false;
    }
    activerLogic();
    co_await pause(0.1);
    // Move, 60 ms, Option-down, 40 ms, Option-up, 40 ms, then a key-up of Option.
    Input::current().click(f->center(), MouseButton::left, EventFlags::option);
    co_await pause(0.6);
    trace(QStringLiteral("⌥-clic sur « ") + e.nom + QStringLiteral(" » : toutes les Track Stacks ") +
          (ouvrir ? QStringLiteral("ouvertes") : QStringLiteral("refermées")));
    co_return true;
}

Task<void> PatchTrackMaker::replierPiles(QList<int> numeros) {
    if (numeros.isEmpty() || !m_app) co_return;
    // Makes entetesVisibles search the window instead of the children of one remembered parent, as
    // sub-track headers may have another parent.
    m_profond = true;
    // The stacks were opened together by one Option-click, so one folds them again. The lowest
    // number is used because a stack precedes its sub-tracks, so it cannot lie inside another
    // stack of the list.
    if (m_toutOuvert) {
        m_toutOuvert = false;
        co_await toutesLesPiles(substitut(*std::min_element(numeros.begin(), numeros.end())), false);
        m_avecRetrait = false;
        co_return;
    }
    // Highest number first, so an inner stack is folded while its header still shows. With 3
    // containing 5, folding 3 first would hide 5.
    std::sort(numeros.begin(), numeros.end(), std::greater<int>());
    for (int numero : numeros) {
        co_await basculerPile(substitut(numero), false);
        m_parentEntetes = {};
    }
    m_avecRetrait = false;
}

Task<PatchTrackMaker::Depliees>
PatchTrackMaker::pistesSelectionneesDepliees(QHash<int, int> niveaux,
                                             std::optional<QList<EntetePiste>> entetes) {
    // m_avecRetrait makes lireEntete fill in pile, retrait and parent, on which the passes below
    // rely. A list handed in by the caller must already hold them: with pile false everywhere,
    // nothing is unfolded.
    m_profond = true;
    m_avecRetrait = true;
    m_toutOuvert = false;
    QList<int> ouvertes;
    QList<EntetePiste> liste;
    if (entetes)
        liste = *entetes;
    else
        liste = co_await entetesPistes();

    QSet<int> choisis;
    for (const EntetePiste& h : liste)
        if (h.selectionnee) choisis.insert(h.index);
    // choisis stays the user's selection, for the trace; retenus grows with the sub-tracks found
    // under it.
    QSet<int> retenus = choisis;

    // Each round opens the folded stacks and reads the list again, because a nested stack appears
    // only once its parent is open. At most eight rounds open anything.
    for (int passesApresRelecture = 0;;) {
        QList<EntetePiste> aOuvrir;
        for (qsizetype i = 0; i < liste.size(); ++i) {
            const EntetePiste& e = liste[i];
            if (!e.pile || !retenus.contains(e.index)) continue;
            // Header 4 followed by 9 gives fin = 9, so 5 to 8 are retained. The last header has no
            // successor to bound it, so 2000 numbers after it are taken: for 4, those from 5 to
            // 2004.
            const int fin = i + 1 < liste.size() ? liste[i + 1].index : e.index + 2001;
            if (e.index + 1 < fin) {
                // Folded: its sub-tracks' numbers lie between it and the next header.
                for (int n = e.index + 1; n < fin; ++n)
                    retenus.insert(n);
                // A stack already opened here is not opened twice, even if a gap in the numbers
                // remains; this also lets the loop end.
                if (!ouvertes.contains(e.index)) aOuvrir.append(e);
            } else if (niveaux.contains(e.index)) {
                // With a stack 4 at level 0, 5 and 6 at level 1 and 7 at level 0, tracks 5 and 6
                // are retained and 7 ends the run. So does a track without a known level.
                const int niveau = niveaux.value(e.index);
                for (qsizetype j = i + 1; j < liste.size(); ++j) {
                    const int n = liste[j].index;
                    if (!niveaux.contains(n) || niveaux.value(n) <= niveau) break;
                    retenus.insert(n);
                }
            } else {
                for (qsizetype j = i + 1; j < liste.size(); ++j) {
                    const EntetePiste& f = liste[j];
                    // Without levels, a header belongs to the stack if its parent element differs
                    // or it is indented by more than 6. For a stack at 20, a header at 27 belongs
                    // and one at 26 under the same parent ends the run.
                    const bool autreParent = f.parent && e.parent && !(f.parent == e.parent);
                    if (!autreParent && !(f.retrait > e.retrait + 6)) break;
                    retenus.insert(f.index);
                }
            }
        }
        if (aOuvrir.isEmpty()) break;

        const bool optionClic = co_await toutesLesPiles(aOuvrir.first(), true);
        if (optionClic) {
            for (const EntetePiste& s : aOuvrir)
                ouvertes.append(s.index);
            m_toutOuvert = true;
        } else {
            // Without the common click each stack is opened separately, and only those confirmed
            // open are recorded.
            for (const EntetePiste& s : aOuvrir) {
                const bool ouverte = co_await basculerPile(s, true);
                if (ouverte) ouvertes.append(s.index);
            }
        }
        // Unfolding changes the list, so the remembered parent is dropped before the headers are
        // read again.
        m_parentEntetes = {};
        co_await pause(0.3);
        liste = co_await entetesPistes();
        if (passesApresRelecture == 7) break;
        ++passesApresRelecture;
    }

    // Stack headers themselves are left out: the result holds the retained plain tracks, in list
    // order.
    Depliees result;
    for (const EntetePiste& h : liste)
        if (retenus.contains(h.index) && !h.pile) result.entetes.append(h);
    result.ouvertes = ouvertes;

    if (!choisis.isEmpty()) {
        const int plusBasChoisi = *std::min_element(choisis.begin(), choisis.end());
        qsizetype debut = 0;
        while (debut < liste.size() && liste[debut].index < plusBasChoisi)
            ++debut;
        for (qsizetype i = debut; i < liste.size() && i < debut + 30; ++i) {
            const EntetePiste& h = liste[i];
            trace(
                QStringLiteral("  #") + QString::number(h.index) + QStringLiteral(" « ") + h.nom +
                QStringLiteral(" » cadre=(%1, %2, %3×%4)")
                    .arg(qint64(h.cadre.left()))
                    .arg(qint64(h.cadre.top()))
                    .arg(qint64(h.cadre.width()))
                    .arg(qint64(h.cadre.height())) +
                QStringLiteral(" pile=") + oui(h.pile) + QStringLiteral(" ouverte=") +
                (h.ouverte ? oui(*h.ouverte) : QStringLiteral("?")) + QStringLiteral(" choisie=") +
                oui(choisis.contains(h.index)) + QStringLiteral(" retenue=") +
                oui(retenus.contains(h.index)) + QStringLiteral(" niveau=") +
                (niveaux.contains(h.index) ? QString::number(niveaux.value(h.index)) : QStringLiteral("?")));
        }
    }
    trace(QStringLiteral("sélection : %1 piste(s), %2 Track Stack(s) dépliée(s)")
              .arg(result.entetes.size())
              .arg(result.ouvertes.size()));

    // The slower window search stays on only while a retained stack is in the list; otherwise
    // later reads may use a remembered parent again.
    m_profond = std::any_of(liste.begin(), liste.end(),
                            [&](const EntetePiste& h) { return h.pile && retenus.contains(h.index); });
    m_parentEntetes = {};
    m_avecRetrait = false;
    co_return result;
}

} // namespace vl
