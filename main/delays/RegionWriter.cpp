/*
 * Puts a delay into the selected region and then names the region after its track and label.
 * apply() starts write() as a task, which finds a window, checks the selected track and reads the
 * inspector's nodes. It then either sets the control beside a Delay label or hands over to
 * write13(), which tries a direct write, falls back on a double-click with typing, and ends in
 * fin13(). The value goes to the pasteboard first, so it can still be pasted by hand when a later
 * step fails.
 */
#include "RegionWriter.h"

#include "Delais.h"
#include "DelayTrace.h"
#include "RegionRenamer.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Trace.h"
#include "input/Input.h"
#include "logic/Gesture.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "pasteboard/Pasteboard.h"
#include "texts/Texts.h"

#include <algorithm>

namespace vl {

namespace {

using InspectorReaders::Node;

const QStringList kValueRoles{ax::role::kSlider, ax::role::kTextField, QStringLiteral("AXIncrementor"),
                              QStringLiteral("AXValueIndicator"), ax::role::kComboBox};

// Prefers the main window, then the focused one, then the first in the list; a null element means
// that Logic shows none at the moment, and write() tries again.
ax::Element firstWindow(const ax::Element& app) {
    for (const QString& attribute : {ax::attr::kMainWindow, ax::attr::kFocusedWindow})
        if (ax::Element w = LogicAX::el(LogicAX::attr(app, attribute))) return w;
    const auto windows = LogicAX::attr(app, ax::attr::kWindows).toElements();
    return windows && !windows->isEmpty() ? windows->first() : ax::Element();
}

// Drops trailing zeros but keeps one decimal: 120 gives "120.0", 98.5 gives "98.5".
QString decimal(double bpm) {
    QString t = QString::number(bpm, 'f', 6);
    while (t.endsWith(u'0') && !t.endsWith(QStringLiteral(".0")))
        t.chop(1);
    return t;
}

// The control right after a Delay label among its parent's children.
std::optional<ax::Element> controlAfter(const ax::Element& label) {
    const ax::Element parent = LogicAX::el(LogicAX::attr(label, ax::attr::kParent));
    const QList<ax::Element> children = LogicAX::kids(parent);
    const qsizetype at = children.indexOf(label);
    // Covers a label missing among its parent's children, where indexOf() gives -1, and a label
    // that is the last child.
    if (at < 0 || at + 1 >= children.size()) return std::nullopt;
    const ax::Element next = children.at(at + 1);
    if (!kValueRoles.contains(LogicAX::role(next))) return std::nullopt;
    return next;
}

} // namespace

RegionWriter::RegionWriter(Delais& engine, RegionRenamer& renamer) : m_engine(engine), m_renamer(renamer) {}

// Reads the selected track header and compares its name exactly. No header read counts as a
// mismatch, so that nothing is written in doubt.
Task<bool> RegionWriter::showsTrack(QString track) {
    PatchTrackMaker maker;
    const std::optional<EntetePiste> shown = co_await maker.headers().selectedTrack();
    if (shown && shown->nom == track) co_return true;
    writeTrace(lcDelayTrace(), QStringLiteral("la piste « ") + track +
                                   QStringLiteral(" » n'est pas celle sélectionnée dans Logic (« ") +
                                   (shown ? shown->nom : QStringLiteral("-")) +
                                   QStringLiteral(" ») — rien écrit"));
    co_return false;
}

// write() takes its strings by value, since the task goes on after the caller's references have
// ended.
void RegionWriter::apply(std::int64_t ms, const QString& label, const QString& track, int essai) {
    m_tasks.start(write(ms, label, track, essai));
}

Task<void> RegionWriter::write(std::int64_t ms, QString label, QString track, int essai) {
    std::optional<RunningApplication> logic;
    ax::Element app;
    ax::Element window;
    // Logic may show no window for a moment: five tries, 0.7 s apart.
    for (;; ++essai) {
        Pasteboard& pasteboard = Pasteboard::general();
        // Copied anew at each try and before anything can fail: several of the messages below tell
        // the user that the value is on the pasteboard.
        pasteboard.clearContents();
        pasteboard.setString(QString::number(ms));
        logic = LogicAX::app();
        if (!logic) {
            writeTrace(lcDelayTrace(),
                       QStringLiteral("délai ") + label + QStringLiteral(" : Logic introuvable"));
            m_engine.setMessage(tr("Logic is not open."));
            co_return;
        }
        app = ax::Element::application(logic->processIdentifier());
        // The shorter first timeout limits the wait on the main thread; a slow Logic gets 2 s per
        // request from the next try on.
        app.setMessagingTimeout(essai == 0 ? 0.8f : 2.0f);
        window = firstWindow(app);
        if (window) break;
        // Counted from 0, tries 0 to 3 wait and try 4 gives up, after four pauses or 2.8 s. A
        // higher starting `essai` leaves fewer tries.
        if (essai > 3) {
            writeTrace(lcDelayTrace(),
                       QStringLiteral("délai ") + label +
                           QStringLiteral(" : fenêtre de Logic introuvable après 5 essais — rien appliqué"));
            ++Delais::finApplications;
            m_engine.setMessage(tr("Logic window not found."));
            co_return;
        }
        writeTrace(lcDelayTrace(),
                   QStringLiteral("délai ") + label +
                       QStringLiteral(" : fenêtre de Logic pas encore disponible (essai %1), nouvel essai")
                           .arg(essai + 1));
        co_await sleep(0.7);
    }

    // The region is its track's: written only while Logic shows that track selected.
    bool shown = true;
    // An empty track name skips this check, and the renaming at the end as well.
    if (!track.isEmpty()) shown = co_await showsTrack(track);
    if (!shown) {
        ++Delais::finApplications;
        m_engine.setMessage(
            tr("“%@” is not the track selected in Logic: the region was left as it was.", track), track);
        co_return;
    }

    QList<Node> nodes = InspectorReaders::lectureInspecteur(window);
    // The Logic 13 path is taken only when its section with a Delay button was found; otherwise
    // the label search below is tried on the same nodes.
    if (InspectorReaders::estLogic13())
        if (const auto section = InspectorReaders::inspecteur13(nodes); section && section->delai) {
            co_await write13(ms, label, track, section->delai, nodes, logic->processIdentifier());
            co_return;
        }
    auto isLabel = [](const Node& n) {
        return n.role == ax::role::kTextField && InspectorReaders::isDelayLabel(n.value);
    };
    // Without a label in the main window, the inspector may float in a window of its own; its
    // nodes then replace the first reading.
    if (std::none_of(nodes.cbegin(), nodes.cend(), isLabel))
        if (auto floating = InspectorReaders::fenetreFlottante(app, window)) nodes = floating->second;

    QStringList lines{QStringLiteral("Valeur demandée : %1 ms (%2)").arg(ms).arg(label), QString()};
    // These pointers refer into `nodes`, so the list must not change from here on.
    QList<const Node*> labels;
    for (const Node& n : nodes)
        if (isLabel(n)) labels.append(&n);
    for (qsizetype i = 0; i < std::min<qsizetype>(10, labels.size()); ++i)
        lines.append(QStringLiteral("étiquette : ") + labels.at(i)->role + QStringLiteral(" | valeur=") +
                     labels.at(i)->value + QStringLiteral(" | profondeur=") +
                     QString::number(labels.at(i)->depth));
    ax::Element control;
    for (const Node* l : labels)
        if (const auto found = controlAfter(l->el)) {
            control = *found;
            break;
        }
    if (!control) {
        lines << QString()
              << QStringLiteral("→ commande « Délai » de la région introuvable. %1 éléments lus.")
                     .arg(nodes.size())
              << QString() << QStringLiteral("Éléments de l'inspecteur (pour repérer le bon nom) :");
        // For the trace, lists the named or valued nodes of the inspector and region contexts,
        // indented by depth up to 20 spaces, and stops once the list exceeds 1500 lines.
        for (const Node& n : nodes) {
            if (lines.size() > 1500) break;
            const bool inspector = n.context.contains(u"inspect") || n.context.contains(u"region") ||
                                   n.context.contains(u"région") || n.context.contains(u"pasaje");
            if (!inspector || (n.title.isEmpty() && n.desc.isEmpty() && n.value.isEmpty())) continue;
            lines.append(QString(std::min(n.depth, 20), u' ') + n.role + QStringLiteral(" | titre=") +
                         n.title + QStringLiteral(" | desc=") + n.desc + QStringLiteral(" | valeur=") +
                         n.value);
        }
        DelayTrace::take(lines);
        m_engine.setMessage(
            tr("Region: Delay parameter not found. Open the inspector (I) with a region selected. "
               "Value copied (%ld).",
               qint64(ms)),
            track);
        co_return;
    }

    const InspectorReaders::Tempo tempo = InspectorReaders::tempo(nodes, false);
    lines.append(tempo.lines);
    // This control takes ticks, so the milliseconds are converted at the tempo read, or at a
    // default when none was found.
    const std::int64_t ticks = InspectorReaders::ticks(ms, tempo.bpm);
    lines.append(QStringLiteral("tempo retenu : ") + decimal(tempo.bpm) +
                 (tempo.read ? QString() : QStringLiteral(" (par défaut, tempo introuvable)")) +
                 QStringLiteral(" → %1 ms = %2 ticks").arg(ms).arg(ticks));
    const QString role = LogicAX::role(control);
    lines << QString()
          << QStringLiteral("Commande choisie : ") + role + QStringLiteral(" | valeur avant = ") +
                 PluginOpener::valueText(control);
    ax::Error error;
    // Text controls take the number as text, with focus before and a confirm after; the others
    // take it as a number. Only the value write is checked, not the focus or the confirm.
    if (role == ax::role::kTextField || role == ax::role::kComboBox) {
        control.setAttributeValue(ax::attr::kFocused, true);
        error = control.setAttributeValue(ax::attr::kValue, QString::number(ticks));
        control.performAction(ax::action::kConfirm);
    } else {
        error = control.setAttributeValue(ax::attr::kValue, ticks);
    }
    lines.append(QStringLiteral("Écriture : ") +
                 (error == ax::Error::success ? QStringLiteral("acceptée")
                                              : QStringLiteral("refusée (%1)").arg(int(error))) +
                 QStringLiteral(" | valeur après = ") + PluginOpener::valueText(control) +
                 QStringLiteral(" | affichée = ") +
                 LogicAX::str(control, QStringLiteral("AXValueDescription")));
    if (error != ax::Error::success) {
        DelayTrace::take(lines);
        m_engine.setMessage(
            tr("Logic refused the change (value copied: %ld). See diagnostic-delai.txt.", qint64(ms)), track);
        co_return;
    }
    // Comes before DelayTrace::take(), because the renaming adds its own lines.
    if (!track.isEmpty())
        m_renamer.renameRegion(track + QStringLiteral(" · ") + label, logic->processIdentifier(), lines);
    DelayTrace::take(lines);
    QString message = label.isEmpty() ? QString() : label + QStringLiteral(" · ");
    // The conversion to a whole number cuts the tempo: 98.5 BPM reads as 98 here, while the trace
    // keeps 98.5.
    message +=
        tr("Region delay: %ld ms = %ld ticks at %ld BPM", qint64(ms), qint64(ticks), qint64(tempo.bpm));
    if (!tempo.read) message += tr(" (tempo not read)");
    m_engine.setMessage(message, track);
}

// Tries the quiet way first, setting the button's value through accessibility, and takes over
// mouse and keyboard only if the button does not show the result. The parameters are copies, as
// the coroutine runs on across waits.
Task<void> RegionWriter::write13(std::int64_t ms, QString label, QString track, ax::Element bouton,
                                 QList<Node> nodes, ax::Pid pid) {
    QStringList lines{QStringLiteral("Logic 13 — valeur demandée : %1 ms (%2)").arg(ms).arg(label),
                      QString()};
    const InspectorReaders::Tempo tempo = InspectorReaders::tempo(nodes, true);
    lines.append(tempo.lines);
    const QString desc = LogicAX::str(bouton, ax::attr::kDescription);
    // The button's own text tells its unit. If it shows milliseconds, -20 ms is written as -20;
    // otherwise the value is first converted to ticks at the tempo.
    const bool millis = InspectorReaders::showsMilliseconds(desc, PluginOpener::valueText(bouton));
    const std::int64_t value = millis ? ms : InspectorReaders::ticks(ms, tempo.bpm);
    lines.append(QStringLiteral("tempo retenu : ") + decimal(tempo.bpm) +
                 (tempo.read ? QString() : QStringLiteral(" (par défaut)")) +
                 QStringLiteral(" → %1 ").arg(value) +
                 (millis ? QStringLiteral("ms (unité de Logic : millisecondes)") : QStringLiteral("tics")));
    // The actions and the settable flag are only recorded; the write is tried whatever they say.
    QStringList actions;
    bouton.copyActionNames(actions);
    bool settable = false;
    bouton.isAttributeSettable(ax::attr::kValue, settable);
    lines.append(QStringLiteral("bouton Délai : desc=") + desc + QStringLiteral(" | valeur=") +
                 PluginOpener::valueText(bouton) + QStringLiteral(" | actions=[") +
                 actions.join(QStringLiteral(", ")) + QStringLiteral("] | valeur modifiable=") +
                 (settable ? QStringLiteral("true") : QStringLiteral("false")));
    ax::Error error = bouton.setAttributeValue(ax::attr::kValue, value);
    if (error != ax::Error::success)
        error = bouton.setAttributeValue(ax::attr::kValue, QString::number(value));
    const QString after = LogicAX::str(bouton, ax::attr::kDescription);
    lines.append(QStringLiteral("écriture directe : ") +
                 (error == ax::Error::success ? QStringLiteral("acceptée")
                                              : QStringLiteral("refusée (%1)").arg(int(error))) +
                 QStringLiteral(" | desc après = ") + after);

    // Each write keeps its own record until its own conclusion; it is pending while typed by hand.
    const Attente13 attente{ms, value, int(tempo.bpm), !tempo.read, label, track, pid};
    // An accepted write is not proof: the button must also show the value. For 0 the acceptance
    // alone is enough.
    bool ok =
        error == ax::Error::success &&
        (value == 0 || InspectorReaders::showsValue(after + u' ' + PluginOpener::valueText(bouton), value));
    if (!ok) {
        // The block ends the count before fin13() starts, so only the typing counts as pending.
        const ScopedCount pending(m_pendingWrites13);
        ok = co_await enterByHand(lines, bouton, value, pid);
    }
    co_await fin13(attente, ok, lines);
}

// Double-clicks the number to open its field, has typeInField() enter the value and reads the
// button back. `lines` refers to a list in write13(), which waits for this call, so the reference
// holds.
Task<bool> RegionWriter::enterByHand(QStringList& lines, ax::Element bouton, std::int64_t value,
                                     ax::Pid pid) {
    if (const std::optional<RunningApplication> logic = LogicAX::app()) logic->activate();
    const QRectF frame = PluginOpener::frame(bouton);
    // Aims at the number near the right edge, a third of the width in but at most 30 points: a
    // button from 100 to 160 is clicked at 140, one from 100 to 300 at 270.
    const QPointF point(frame.right() - std::min(frame.width() / 3.0, 30.0), frame.center().y());
    // The callback is optional; when it reports that it hid a window, 80 ms pass so that the click
    // does not hit it.
    if (cacherSiSous && cacherSiSous(point)) {
        lines.append(QStringLiteral("fenêtre flottante cachée pendant la saisie (elle recouvrait le Délai)"));
        Clock::current().block(0.08);
    }
    lines.append(QStringLiteral("double-clic sur le nombre : cadre=%1,%2 %3×%4 → point %5,%6")
                     .arg(qRound(frame.x()))
                     .arg(qRound(frame.y()))
                     .arg(qRound(frame.width()))
                     .arg(qRound(frame.height()))
                     .arg(qRound(point.x()))
                     .arg(qRound(point.y())));
    // Replaces the milliseconds by the value in the button's unit, which the ⌘V in typeInField()
    // and a paste by hand both need.
    Pasteboard::general().clearContents();
    Pasteboard::general().setString(QString::number(value));
    if (frame.width() > 0) co_await Gesture::doubleClick(point);
    co_await sleep(0.35);
    if (!co_await typeInField(lines, bouton, value, pid)) co_return false;
    const QString shown =
        LogicAX::str(bouton, ax::attr::kDescription) + u' ' + PluginOpener::valueText(bouton);
    // The button's text decides, since completed typing does not show that Logic took the value.
    const bool ok = InspectorReaders::showsValue(LogicAX::fold(shown), value);
    lines.append(QStringLiteral("desc du bouton après = ") + shown + QStringLiteral(" → ") +
                 (ok ? QStringLiteral("délai écrit") : QStringLiteral("délai NON écrit")));
    co_return ok;
}

// Chooses how to type from what the double-click left focused: a text field, the Delay itself or
// neither. True means that the entry was carried out, not that Logic kept the value; enterByHand()
// checks that.
Task<bool> RegionWriter::typeInField(QStringList& lines, const ax::Element& bouton, std::int64_t value,
                                     ax::Pid pid) {
    const ax::Element app = ax::Element::application(pid);
    app.setMessagingTimeout(0.5f);
    const ax::Element focused = LogicAX::el(LogicAX::attr(app, ax::attr::kFocusedUIElement));
    const QString focusedRole = focused ? LogicAX::role(focused) : QString();
    const QString focusedDesc = focused ? LogicAX::str(focused, ax::attr::kDescription) : QString();
    lines.append(QStringLiteral("élément actif après le double-clic : ") +
                 (focused ? focusedRole : QStringLiteral("aucun")) + QStringLiteral(" | desc=") +
                 focusedDesc);

    // The first "AXMenu" at most three levels below `start`, menu bars left out.
    std::function<ax::Element(const ax::Element&, int)> chercher = [&](const ax::Element& start, int depth) {
        for (const ax::Element& child : LogicAX::kids(start)) {
            const QString role = LogicAX::role(child);
            if (role == ax::role::kMenu) return child;
            // A menu bar holds menus even while closed, and one of them would pass for an opened
            // menu.
            if (role == ax::role::kMenuBar || depth >= 3) continue;
            if (ax::Element found = chercher(child, depth + 1)) return found;
        }
        return ax::Element();
    };
    ax::Element menu = chercher(app, 1);
    // The menu may hang below the button, deeper than the levels searched from the application.
    if (!menu) menu = chercher(bouton, 1);
    if (menu) {
        // Typed digits would go to the open menu, so it is closed and the attempt ends.
        menu.performAction(ax::action::kCancel);
        lines.append(
            QStringLiteral("→ le double-clic a ouvert le menu (trop lent) : menu refermé, rien n'est tapé"));
        co_return false;
    }
    auto isText = [](const QString& role) {
        return role == ax::role::kTextField || role == ax::role::kTextArea;
    };
    ax::Element field;
    if (focused && isText(focusedRole)) {
        field = focused;
    } else if (focused) {
        for (const ax::Element& child : LogicAX::kids(focused))
            if (isText(LogicAX::role(child))) {
                field = child;
                break;
            }
    }
    const QString text = QString::number(value);
    if (field) {
        const bool direct = field.setAttributeValue(ax::attr::kValue, text) == ax::Error::success;
        if (!direct) {
            // ⌘A comes first so that the paste replaces the old number; the pasteboard was filled
            // by enterByHand().
            LogicAX::sendKeys(0, EventFlags::command);
            Clock::current().block(0.05);
            LogicAX::sendKeys(9, EventFlags::command);
            Clock::current().block(0.05);
        }
        lines.append(QStringLiteral("écriture dans le champ : ") +
                     (direct ? QStringLiteral("directe") : QStringLiteral("⌘A ⌘V")));
        co_await sleep(0.1);
        // The focus is read again because the field may have closed meanwhile, and Return would
        // then act on something else in Logic.
        const ax::Element again = ax::Element::application(pid);
        again.setMessagingTimeout(0.5f);
        const ax::Element now = LogicAX::el(LogicAX::attr(again, ax::attr::kFocusedUIElement));
        if (now && isText(LogicAX::role(now))) LogicAX::sendKeys(KeyCode::returnKey, 0);
        co_await sleep(0.4);
        co_return true;
    }
    // With no text field but the Delay itself focused, plain typing is tried on it. The folded
    // names are French, English and Spanish.
    const QString desc = LogicAX::fold(focusedDesc);
    if (focused && (desc.startsWith(u"delai") || desc.startsWith(u"delay") || desc.startsWith(u"retardo"))) {
        InspectorReaders::type(text);
        lines.append(QStringLiteral("saisie du Délai au clavier (pas de menu ouvert, Délai actif) : ") +
                     text);
        co_await sleep(0.08);
        LogicAX::sendKeys(KeyCode::returnKey, 0);
        co_await sleep(0.42);
        co_return true;
    }
    lines.append(QStringLiteral("→ pas de champ de saisie ouvert : rien n'est tapé"));
    co_return false;
}

Task<void> RegionWriter::fin13(Attente13 attente, bool ok, QStringList lines) {
    // Typing by hand took a while: the name is given only while Logic still shows the track.
    bool shown = true;
    if (!attente.track.isEmpty()) shown = co_await showsTrack(attente.track);
    if (!shown) {
        DelayTrace::take(lines);
        m_engine.setMessage(
            tr("“%@” is not the track selected in Logic: the region was left as it was.", attente.track),
            attente.track);
        co_return;
    }
    if (!attente.track.isEmpty())
        m_renamer.renameRegion(attente.track + QStringLiteral(" · ") + attente.label, attente.pid, lines);
    DelayTrace::take(lines);
    if (ok) {
        QString message = attente.label.isEmpty() ? QString() : attente.label + QStringLiteral(" · ");
        message += tr("Region delay: %ld ms = %ld ticks at %ld BPM", qint64(attente.ms),
                      qint64(attente.ticks), qint64(attente.bpm));
        if (attente.sansTempo) message += tr(" (tempo not read)");
        m_engine.setMessage(message, attente.track);
    } else {
        // `ok` is false only after enterByHand(), which put this value on the pasteboard for the
        // paste suggested here.
        m_engine.setMessage(
            tr("Delay not written automatically: %ld ticks copied — double-click the region's Delay "
               "and paste (⌘V).",
               qint64(attente.ticks)),
            attente.track);
    }
}

} // namespace vl
