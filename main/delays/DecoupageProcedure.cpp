// Take splitting: the split in Logic and the helpers over Logic's windows and control bar.
#include "Decoupage.h"
#include "DelayTrace.h"

#include "Delais.h"
#include "InspectorReaders.h"
#include "logic/RecordState.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Trace.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "texts/Texts.h"

#include <functional>

namespace vl {

namespace {

// macOS virtual key codes, which name a physical key and not a character.
constexpr std::uint16_t kReturn = 36;
constexpr std::uint16_t kEscape = 53;

ax::Element applicationElement(ax::Pid pid, float timeout) {
    ax::Element app = ax::Element::application(pid);
    app.setMessagingTimeout(timeout);
    return app;
}

// An attribute that can't be converted to a list of elements gives an empty list, so callers
// simply loop over nothing.
QList<ax::Element> windowsOf(const ax::Element& app) {
    return LogicAX::attr(app, ax::attr::kWindows).toElements().value_or(QList<ax::Element>());
}

QList<ax::Element> logicWindows() {
    const std::optional<RunningApplication> logic = LogicAX::app();
    if (!logic) return {};
    return windowsOf(applicationElement(logic->processIdentifier(), 0.5f));
}

bool logicActive() {
    const std::optional<RunningApplication> logic = LogicAX::app();
    return logic && logic->isActive();
}

void activateLogic() {
    if (const std::optional<RunningApplication> logic = LogicAX::app()) logic->activate();
}

// Depth-first search for the first button whose folded title is exactly a cancel word.
// fermerPosition starts it at depth 1 on the window, so it looks at most six levels below it. An
// empty element, which tests false, means none was found.
ax::Element cancelButton(const ax::Element& element, int depth) {
    if (depth > 6) return {};
    for (const ax::Element& child : LogicAX::kids(element)) {
        if (LogicAX::role(child) == ax::role::kButton &&
            DecoupageRules::isCancelButton(LogicAX::fold(LogicAX::title(child))))
            return child;
        if (ax::Element found = cancelButton(child, depth + 1)) return found;
    }
    return {};
}

} // namespace

// The rules work on plain nodes and answer with indexes into that walk. The indexes mean nothing
// once `nodes` is gone, so they are turned into elements here, which teteDeLecture then queries
// for their values.
std::optional<Decoupage::Barre> Decoupage::lireBarre(ax::Pid pid) {
    const ax::Element app = applicationElement(pid, 1.0f);
    const ax::Element main = LogicAX::el(LogicAX::attr(app, ax::attr::kMainWindow));
    if (!main) return std::nullopt;
    const QList<PluginOpener::Node> nodes = PluginOpener::walk(main, 600, 7, LogicAX::zonesIgnorees(), 1.0);
    const std::optional<DecoupageRules::Barre> read = DecoupageRules::lireBarre(nodes);
    if (!read) return std::nullopt;
    return Barre{nodes[read->mesure].el, nodes[read->temps].el, read->bpm, read->num};
}

QStringList Decoupage::dialogues() {
    QStringList titles;
    for (const ax::Element& w : logicWindows()) {
        const QString title = LogicAX::title(w);
        const QString folded = LogicAX::fold(title);
        // Project windows go first because their title carries the project's name: a project
        // called "Position" would otherwise match a blocking word and stop the split.
        if (DecoupageRules::fenetreProjet(folded)) continue;
        const QString subrole = LogicAX::str(w, ax::attr::kSubrole);
        // A system dialog counts whatever its title, an ordinary dialog only when it has no title,
        // and any other window only when its title holds a blocking word. A titled dialog with no
        // such word is therefore let through.
        const bool listed = subrole == QLatin1String("AXSystemDialog") ||
                            (subrole == QLatin1String("AXDialog") && title.isEmpty()) ||
                            DecoupageRules::dialogueBloquant(folded);
        if (listed) titles.append(title.isEmpty() ? QStringLiteral("(sans titre)") : title);
    }
    return titles;
}

QList<ax::Element> Decoupage::fenetresPositionAX() {
    QList<ax::Element> found;
    for (const ax::Element& w : logicWindows())
        if (DecoupageRules::isPositionWindowTitle(LogicAX::fold(LogicAX::title(w)))) found.append(w);
    return found;
}

// This test is broader than fenetresPositionAX: it accepts the single word "position" in any title
// that dialogues() lists, where the other wants the full "go to position" phrase.
bool Decoupage::fenetrePosition() {
    for (const QString& title : dialogues()) {
        const QString folded = LogicAX::fold(title);
        if (folded.contains(QLatin1String("position")) || folded.contains(QLatin1String("posicion")))
            return true;
    }
    return false;
}

// Presses at most one Cancel button, then sends Escape only if a position window is still listed.
// The result comes from reading the windows again after 0.3 s, not from the outcome of the press,
// so it is also true when there was no such window to begin with.
bool Decoupage::fermerPosition() {
    for (const ax::Element& w : fenetresPositionAX())
        if (const ax::Element cancel = cancelButton(w, 1)) {
            cancel.performAction(ax::action::kPress);
            break;
        }
    if (!fenetresPositionAX().isEmpty()) LogicAX::sendKeys(kEscape, 0);
    Clock::current().block(0.3);
    return fenetresPositionAX().isEmpty();
}

// Brings the position window to the front, trying up to six times with a 0.15 s pause, about 0.9 s
// in all. The focused window is read back after each try because setting the attributes doesn't
// prove that Logic followed. Both conditions must hold in the same look: Logic active and this
// very window focused. cutAt types nothing until this returns true.
bool Decoupage::premierPlan() {
    const std::optional<RunningApplication> logic = LogicAX::app();
    if (!logic) return false;
    const QList<ax::Element> windows = fenetresPositionAX();
    if (windows.isEmpty()) return false;
    const ax::Element window = windows.first();
    for (int i = 0; i < 6; ++i) {
        logic->activate();
        window.performAction(ax::action::kRaise);
        window.setAttributeValue(ax::attr::kMain, true);
        window.setAttributeValue(ax::attr::kFocused, true);
        Clock::current().block(0.15);
        const ax::Element focused = LogicAX::el(
            LogicAX::attr(ax::Element::application(logic->processIdentifier()), ax::attr::kFocusedWindow));
        if (logic->isActive() && focused == window) return true;
    }
    return false;
}

std::optional<std::pair<int, int>> Decoupage::teteDeLecture() {
    const std::optional<RunningApplication> logic = LogicAX::app();
    if (!logic) return std::nullopt;
    const std::optional<Barre> barre = lireBarre(logic->processIdentifier());
    if (!barre) return std::nullopt;
    // A slider may give its value as a number or as text. A number is written out with six
    // decimals so that both forms go through the same parsing and truncation: 5.0 becomes
    // "5.000000", then 5.
    auto read = [](const ax::Element& field) -> std::optional<int> {
        const ax::Value value = LogicAX::attr(field, ax::attr::kValue);
        if (const std::optional<double> n = value.toNumber())
            return DecoupageRules::champTete(QString::number(*n, 'f', 6));
        return DecoupageRules::champTete(value.toString().value_or(QString()));
    };
    const std::optional<int> bar = read(barre->mesure);
    const std::optional<int> beat = read(barre->temps);
    if (!bar || !beat) return std::nullopt;
    return std::make_pair(*bar, *beat);
}

bool Decoupage::dialogueScission() {
    for (const ax::Element& w : logicWindows())
        if (DecoupageRules::isSplitDialogTitle(LogicAX::fold(LogicAX::title(w)))) return true;
    return false;
}

// The result is a reason to stop, so none means that the right track is shown. A track name that
// can't be read counts as another track.
std::optional<QString> Decoupage::otherTrackShown(const QString& track) {
    const std::optional<QString> shown = PatchTrackMaker::shownTrackName();
    if (shown && *shown == track) return std::nullopt;
    return tr("Logic no longer shows the take's track “%@” selected", track);
}

// This only traces and shows the reason. It doesn't end the coroutine, so callers must return by
// themselves.
void Decoupage::arreter(const QString& reason) {
    writeTrace(lcDelayTrace(), QStringLiteral("découpage arrêté : ") + reason);
    m_engine.setMessage(tr("Split stopped: %@", reason));
}

// Looks up to 20 times, 0.15 s apart, then waits one more second even if Logic was already in
// front. The result is true in either case; whether Logic really came forward is decided later by
// readyToCut.
Task<bool> Decoupage::amenerLogic() {
    for (int i = 1; i <= 20; ++i) {
        if (logicActive()) break;
        activateLogic();
        if (i < 20) co_await sleep(0.15);
    }
    co_await sleep(1.0);
    co_return true;
}

// Each round tries the paths in every language, since only the one matching Logic's interface can
// succeed. Eight rounds, 0.35 s apart, give a menu time to become available, and Logic is
// activated again after the first failed round.
Task<bool> Decoupage::menu(const QList<QStringList>& paths) {
    bool disabled = false;
    for (int round = 1; round <= 8; ++round) {
        for (const QStringList& path : paths) {
            const PressResult result = LogicAX::press(path);
            if (result == PressResult::ok) co_return true;
            // Remembered across rounds so that the trace can tell a greyed-out command from one
            // that was not found at all.
            disabled = disabled || result == PressResult::disabled;
        }
        if (round == 1) activateLogic();
        co_await sleep(0.35);
    }
    writeTrace(lcDelayTrace(), QStringLiteral("découpage : menu ") +
                                   paths.value(0).join(QStringLiteral(" › ")) + QStringLiteral(" — ") +
                                   (disabled ? QStringLiteral("grisé") : QStringLiteral("introuvable")) +
                                   QStringLiteral(" après 8 essais"));
    co_return false;
}

// `depuis` is the value of finApplications noted before the application was started. The wait ends
// once the counter has passed it and the engine is neither writing nor renaming. It gives up after
// 69 pauses of 0.15 s, a little over 10 s, and the caller then goes on as if the work had ended.
Task<void> Decoupage::attendreApplication(int depuis) {
    co_await sleep(0.15);
    auto busy = [this, depuis] {
        return Delais::finApplications.load() <= depuis || m_engine.ecritureEnCours() ||
               m_engine.renommageEnCours();
    };
    for (int look = 1; look < 70 && busy(); ++look)
        co_await sleep(0.15);
    co_await sleep(0.4);
}

// Makes the cuts in part order, then hands over to applyParts, which names the pieces from the
// last one back. The parts and the track are taken by value so that they live in the coroutine
// across its suspensions; waitAgain refers to those copies.
Task<void> Decoupage::decouper(std::vector<Partie> parties, QString track) {
    const QString recordingReason = tr("Logic started recording");
    // A stop before the first counted cut lets the take wait again for the menu.
    const auto waitAgain = [this, &parties, &track] { m_enAttente = EnAttente{parties, track}; };

    co_await sleep(0.15);
    co_await amenerLogic();
    if (RecordState::current().recording()) {
        arreter(recordingReason);
        co_return;
    }
    if (!readyToCut()) {
        waitAgain();
        co_return;
    }

    int cuts = 0;
    std::optional<QString> stop;
    // Starts at 1 because the first part begins with the region and needs no cut.
    for (std::size_t i = 1; i < parties.size() && !stop; ++i) {
        if (!parties[i].coupe) continue;
        // Checked before each cut, since the pauses leave time for the selection to change in
        // Logic.
        if ((stop = otherTrackShown(track))) break;
        stop = co_await cutAt(*parties[i].coupe, recordingReason);
        if (stop) break;
        ++cuts;
        writeTrace(lcDelayTrace(), QStringLiteral("découpage : coupe %1 à ").arg(cuts) + *parties[i].coupe);
        co_await sleep(0.7);
    }
    if (stop) arreter(*stop);
    if (stop && (cuts == 0 || *stop == recordingReason)) {
        // Nothing is applied: the region still mixes articulations, or a new take is under way.
        if (cuts == 0 && *stop != recordingReason) waitAgain();
        co_return;
    }
    // On false, applyParts has already shown its own reason, which the messages below must not
    // replace.
    if (!co_await applyParts(parties, track, cuts, recordingReason)) co_return;
    // Each cut adds one piece to the original region. If the third cut of a five-part take fails,
    // two cuts were made, parts 1 to 3 have been applied, and the message says 3 of 5.
    const qint64 made = cuts + 1;
    if (stop)
        m_engine.setMessage(
            tr("Split stopped after %ld of %ld parts: %@", made, qint64(parties.size()), *stop));
    else
        m_engine.setMessage(tr("Take split into %ld parts, each with its delay and name.", made));
}

// A leftover position window is dealt with first because dialogues() would list it as a blocking
// window. Every refusal goes through arreter, so the caller has nothing to report.
bool Decoupage::readyToCut() {
    if (fenetrePosition()) {
        writeTrace(lcDelayTrace(),
                   QStringLiteral("découpage : fenêtre « Aller à la position » restée ouverte — fermeture"));
        if (!fermerPosition()) {
            arreter(tr("a Logic “Go to Position” window is still open, maybe on another desktop: close it "
                       "(Cancel), then try again"));
            return false;
        }
    }
    if (const QStringList open = dialogues(); !open.isEmpty()) {
        arreter(QStringLiteral("fenêtre de Logic déjà ouverte (") + open.join(QStringLiteral(", ")) + u')');
        return false;
    }
    if (!logicActive()) {
        arreter(QStringLiteral("Logic n'est pas au premier plan"));
        return false;
    }
    return true;
}

// Returns none when the cut was made, otherwise the reason it was not. The playhead is moved
// through the position window, its new place is verified, and only then is the split command sent.
Task<std::optional<QString>> Decoupage::cutAt(QString coupe, QString recordingReason) {
    const QString notMoved = tr("Logic didn't move the playhead to %@ (its window may have opened on another "
                                "desktop)",
                                coupe);
    if (RecordState::current().recording()) co_return recordingReason;
    if (!co_await menu(DecoupageRules::allerPosition()))
        co_return QStringLiteral("menu « Aller à › Position… » indisponible");
    co_await sleep(0.12);
    bool seen = false;
    for (int look = 1; look <= 12; ++look) {
        if ((seen = fenetrePosition())) break;
        if (look < 12) co_await sleep(0.12);
    }
    const QString notOpened =
        QStringLiteral("la fenêtre « Aller à la position » ne s'est pas ouverte devant vous");
    if (!seen) co_return notOpened;
    if (!logicActive()) {
        LogicAX::sendKeys(kEscape, 0);
        co_return notOpened;
    }
    // Keystrokes go to whatever has the focus, so nothing is typed unless the window is confirmed
    // in front and an entry field is reported.
    if (!premierPlan() || !LogicAX::champSaisie()) {
        fermerPosition();
        co_return notMoved;
    }
    InspectorReaders::type(coupe);
    co_await sleep(0.15);
    LogicAX::sendKeys(kReturn, 0);
    co_await sleep(0.4);
    const QList<int> typed = DecoupageRules::entiersTapes(coupe);
    std::optional<std::pair<int, int>> read;
    bool moved = false;
    for (int check = 1; check <= 6 && !moved; ++check) {
        read = teteDeLecture();
        // The move counts only when the window has gone and the control bar shows the typed bar
        // and beat. For "12 3 2 121" it must read 12 and 3; the division and tick are not
        // compared, as teteDeLecture reads only two fields.
        moved = !fenetrePosition() && read && typed.size() >= 2 && read->first == typed[0] &&
                read->second == typed[1];
        if (!moved && check < 6) co_await sleep(0.15);
    }
    if (!moved) {
        fermerPosition();
        writeTrace(
            lcDelayTrace(),
            QStringLiteral("découpage : tête de lecture pas à ") + coupe + QStringLiteral(" (lue : ") +
                (read ? QStringLiteral("%1 %2").arg(read->first).arg(read->second) : QStringLiteral("?")) +
                u')');
        co_return notMoved;
    }
    // Tested again because opening the window and moving the playhead can take seconds, during
    // which a recording may have started.
    if (RecordState::current().recording()) co_return recordingReason;
    if (!co_await menu(DecoupageRules::scinder()))
        co_return QStringLiteral("menu « Scinder › à la tête de lecture » indisponible");
    co_await sleep(0.5);
    // Return answers the split-point dialog. If it is still there half a second later, Escape is
    // sent and the cut is reported as failed, so decouper doesn't count it.
    if (dialogueScission()) {
        LogicAX::sendKeys(kReturn, 0);
        co_await sleep(0.5);
        if (dialogueScission()) {
            LogicAX::sendKeys(kEscape, 0);
            co_return QStringLiteral("fenêtre « Notes au niveau du point de scission » restée ouverte");
        }
    }
    co_return std::nullopt;
}

// Works on the selected region and expects the piece after the last cut to be selected on entry.
// With two cuts it applies parts 3, 2 and 1, stepping to the previous region between them. The
// first part has no region of its own before it, so no step follows it.
Task<bool> Decoupage::applyParts(std::vector<Partie> parties, QString track, int cuts,
                                 QString recordingReason) {
    for (int k = cuts; k >= 0; --k) {
        co_await sleep(0.9);
        if (RecordState::current().recording()) {
            arreter(recordingReason);
            co_return false;
        }
        if (const std::optional<QString> other = otherTrackShown(track)) {
            arreter(*other);
            co_return false;
        }
        // Must be read before the application starts: if it ended before the counter was noted,
        // attendreApplication would miss the change and wait until its limit.
        const int noted = Delais::finApplications.load();
        m_engine.appliquerArticulation(parties[std::size_t(k)].nom, track);
        co_await attendreApplication(noted);
        writeTrace(lcDelayTrace(),
                   QStringLiteral("découpage : partie %1 → ").arg(k + 1) + parties[std::size_t(k)].nom);
        if (k > 0 && !co_await menu(DecoupageRules::previousRegionMenu())) {
            arreter(QStringLiteral("menu « Région précédente » indisponible"));
            co_return false;
        }
    }
    co_return true;
}

} // namespace vl
