/*
 * Opens Logic's name field with a shortcut and fills it in two stages. renameRegion() runs to the
 * sending of ⇧N without giving up the main thread: it activates Logic, focuses the tracks area and
 * notes the focused element. writeName() then goes on as a task, compares the focus with that
 * element and writes only into a newly focused text field. The caller's `lines` belong to the
 * first stage; the task writes to the trace, as it outlives the call.
 */
#include "RegionRenamer.h"

#include "Delais.h"
#include "DelayTrace.h"
#include "InspectorReaders.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Trace.h"
#include "input/Input.h"
#include "logic/LogicAX.h"
#include "logic/PluginOpener.h"

namespace vl {

namespace {

constexpr std::uint16_t nKey = 45;

bool isText(const QString& role) {
    return role == ax::role::kTextField || role == ax::role::kTextArea;
}

// The 0.5 s timeout bounds how long an unanswering Logic can hold up the main thread. Callers must
// expect a null element.
ax::Element focusedElement(ax::Pid pid) {
    const ax::Element app = ax::Element::application(pid);
    app.setMessagingTimeout(0.5f);
    return LogicAX::el(LogicAX::attr(app, ax::attr::kFocusedUIElement));
}

// The largest area that reads as the tracks area (not a track header), wider than 200 and
// taller than 100 points.
void focusTracks(const ax::Element& window, QStringList& lines) {
    const QList<PluginOpener::Node> nodes = PluginOpener::walk(window, 2000, 10, LogicAX::zonesIgnorees());
    const PluginOpener::Node* best = nullptr;
    for (const PluginOpener::Node& n : nodes) {
        if (n.role != ax::role::kLayoutArea && n.role != ax::role::kGroup && n.role != ax::role::kScrollArea)
            continue;
        const QString text = LogicAX::fold(n.desc + u' ' + n.title);
        // Matches French, English and Spanish names in folded form, hence "en-tete" without its
        // accent.
        const bool tracks = text.contains(u"pistes") || text.contains(u"tracks") || text.contains(u"pistas");
        const bool header =
            text.contains(u"en-tete") || text.contains(u"header") || text.contains(u"cabecera");
        if (!tracks || header || n.frame.width() <= 200 || n.frame.height() <= 100) continue;
        // `best` points into `nodes`, which must stay unchanged until it has been used. Of two
        // equal areas the first is kept.
        if (!best || n.frame.width() * n.frame.height() > best->frame.width() * best->frame.height())
            best = &n;
    }
    if (best) {
        const ax::Error e = best->el.setAttributeValue(ax::attr::kFocused, true);
        lines.append(
            QStringLiteral("focus pistes : ") + best->role + QStringLiteral(" « ") + best->desc +
            QStringLiteral(" » → ") +
            (e == ax::Error::success ? QStringLiteral("ok") : QStringLiteral("refusé (%1)").arg(int(e))));
        return;
    }
    // Nothing fitted: up to 12 nodes that mention a track are listed, so that the trace shows what
    // Logic calls them.
    QStringList seen;
    for (const PluginOpener::Node& n : nodes) {
        if (seen.size() >= 12) break;
        const QString text = LogicAX::fold(n.desc + u' ' + n.title);
        if (!text.contains(u"piste") && !text.contains(u"track")) continue;
        seen.append(n.role + QStringLiteral(" « ") + n.desc +
                    (n.title.isEmpty() ? QString() : QStringLiteral("/") + n.title) + QStringLiteral(" »"));
    }
    lines.append(QStringLiteral("focus pistes : zone introuvable — ") + seen.join(QStringLiteral(" | ")));
}

} // namespace

void RegionRenamer::renameRegion(const QString& name, ax::Pid pid, QStringList& lines) {
    if (const std::optional<RunningApplication> logic = LogicAX::app()) logic->activate();
    const ax::Element app = ax::Element::application(pid);
    app.setMessagingTimeout(0.5f);
    const ax::Element window = LogicAX::el(LogicAX::attr(app, ax::attr::kMainWindow));
    if (window)
        focusTracks(window, lines);
    else
        lines.append(QStringLiteral("focus pistes : pas de fenêtre"));
    // A blocking wait, not a co_await: the caller gets ⇧N sent and `lines` filled on return.
    Clock::current().block(0.15);
    // What has the focus now keeps it when ⇧N opens nothing: it is never taken for the name field.
    const ax::Element before = focusedElement(pid);
    LogicAX::sendKeys(nKey, EventFlags::shift);
    lines.append(QStringLiteral("renommage : raccourci ⇧N"));
    m_tasks.start(writeName(name, pid, before));
    lines.append(QStringLiteral("nouveau nom : ") + name);
}

Task<void> RegionRenamer::writeName(QString name, ax::Pid pid, ax::Element before) {
    const ScopedCount running(m_running);
    co_await sleep(0.4);
    const ax::Element field = focusedElement(pid);
    const QString role = field ? LogicAX::role(field) : QString();
    // Both tests are needed: a text field focused all along would pass the role test alone.
    if (!isText(role) || field == before) {
        QString shown = role.isEmpty() ? QStringLiteral("aucun") : role;
        if (isText(role)) shown += QStringLiteral(", déjà actif avant ⇧N");
        writeTrace(lcDelayTrace(),
                   QStringLiteral("renommage annulé : aucun champ de saisie ouvert (élément actif : ") +
                       shown + QStringLiteral(")"));
        if (onNotRenamed) onNotRenamed();
        co_return;
    }
    // When the direct write is refused, the name is typed on the keyboard and so depends on the
    // field still having the focus.
    const bool direct = field.setAttributeValue(ax::attr::kValue, name) == ax::Error::success;
    if (!direct) InspectorReaders::type(name);
    writeTrace(lcDelayTrace(), QStringLiteral("renommage : champ ") + role + QStringLiteral(", écriture ") +
                                   (direct ? QStringLiteral("directe") : QStringLiteral("au clavier")));
    // Gives the field a moment to hold the new text before Return confirms it.
    co_await sleep(0.1);
    LogicAX::sendKeys(KeyCode::returnKey, 0);
    // The renaming counts until Logic has taken the Return.
    co_await sleep(0.25);
}

} // namespace vl
