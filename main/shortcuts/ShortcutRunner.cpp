/*
 * Carries out shortcut items and reports on `Live`. `run` is the entry for a button: it performs a
 * single item at once, or starts a macro as a task that goes through the same `perform` step by
 * step. Each action answers with a success flag and a message, which become the flash colour and
 * the status line. A timed task then clears both, leaving alone the flash of another item pressed
 * meanwhile.
 */
#include "ShortcutRunner.h"

#include "Live.h"
#include "Nettoyage.h"
#include "Seeds.h"
#include "input/Input.h"
#include "logic/KeyMap.h"
#include "logic/LogicAX.h"
#include "texts/Texts.h"

#include <algorithm>

namespace vl {

namespace {
const QString notOpen = QStringLiteral("Logic is not open.");
QString quoted(const QString& label) {
    return QStringLiteral("“") + label + QStringLiteral("”");
}
} // namespace

ShortcutRunner::ShortcutRunner(Live& live, const Nettoyage& nettoyage, OpenAll openAll)
    : m_live(live), m_nettoyage(nettoyage), m_openAll(std::move(openAll)) {}

void ShortcutRunner::run(Raccourci item) {
    std::pair<bool, QString> outcome;
    if (item.kind == Raccourci::Kind::sequence) {
        // Checked before the task starts, so a macro pressed while Logic is closed fails at once
        // instead of at its first step.
        if (!LogicAX::app()) {
            outcome = {false, notOpen};
        } else {
            // A delay of 0.01 becomes 0.05; one of 0.15 stays as it is.
            m_tasks.start(runSteps(item.steps, std::max(item.delay, minimumPause)));
            // Success here only means that the macro has started. If a step fails later, runSteps
            // changes the flash and the status itself.
            outcome = {true, QString()};
        }
    } else {
        outcome = perform(item);
    }
    m_live.setFlashID(item.id);
    m_live.setFlashOK(outcome.first);
    m_live.setStatus(outcome.second);
    m_tasks.start(clearFeedback(item.id));
}

std::pair<bool, QString> ShortcutRunner::perform(const Raccourci& item) {
    switch (item.kind) {
    case Raccourci::Kind::menu:
        return pressMenu(item);
    case Raccourci::Kind::keys:
        return postKeys(item);
    // Reached when a step of a macro is itself a macro, since `run` handles the outer one. The
    // failure stops the outer macro at that step.
    case Raccourci::Kind::sequence:
        return {false, QStringLiteral("A macro cannot contain another macro.")};
    case Raccourci::Kind::openPlugins: {
        // An empty std::function throws when called, and the callback is optional in the
        // constructor.
        if (!m_openAll)
            return {false, QStringLiteral("Opening all plug-ins is not available in this version.")};
        const auto [count, message] = m_openAll(item.master());
        // No window about to open counts as a failure, and the callback's message is shown in both
        // cases.
        return {count > 0, message};
    }
    case Raccourci::Kind::cleanup:
        return m_nettoyage.lancer();
    }
    return {false, QString()};
}

// Tries the stored path as it is, and looks for an equivalent only when that path was not found. A
// disabled command was found, so it is reported without a second search.
std::pair<bool, QString> ShortcutRunner::pressMenu(const Raccourci& item) {
    PressResult result = LogicAX::press(item.menuPath);
    QStringList pressed = item.menuPath;
    if (result == PressResult::notFound) {
        // A path stored in another language than Logic's menus (a default pad, a button made
        // while Logic ran in French): the same command by its words in Logic's language.
        if (const auto logic = LogicAX::app()) {
            const auto same = Seeds::equivalent(item.menuPath, LogicAX::walk(logic->processIdentifier()));
            // When the match is the stored path itself, pressing it again would repeat the attempt
            // that just failed.
            if (same && same->path != item.menuPath) {
                result = LogicAX::press(same->path);
                pressed = same->path;
            }
        }
    }
    switch (result) {
    case PressResult::ok:
        if (pressed == item.menuPath) return {true, QString()};
        // Another command than the stored one ran: the user sees which.
        return {true, vl::tr("Pressed “%@”: the same command in Logic's language.",
                             pressed.join(QStringLiteral(" ▸ ")))};
    case PressResult::disabled:
        return {false, quoted(item.label) + QStringLiteral(" is not available here in Logic.")};
    case PressResult::notFound:
        return {false, quoted(item.label) + QStringLiteral(" was not found in Logic's menus.")};
    case PressResult::noLogic:
        return {false, notOpen};
    }
    return {false, notOpen};
}

std::pair<bool, QString> ShortcutRunner::postKeys(const Raccourci& item) {
    const auto logic = LogicAX::app();
    if (!logic) return {false, notOpen};
    // Keys go to whatever application is in front: never to another one than Logic.
    if (!logic->isActive()) return {false, QStringLiteral("Logic is not in front: the keys were not sent.")};
    // Only the modifier bits within keyMask are sent; other bits in the stored value are dropped
    // here.
    LogicAX::sendKeys(KeyMap::resolve(item), item.modifiers & EventFlags::keyMask);
    return {true, QString()};
}

// Takes the steps by value: the coroutine keeps its own copy while suspended, after the item in
// `run` is gone.
Task<void> ShortcutRunner::runSteps(QList<Raccourci> steps, double pause) {
    // Let `run` show the start of the macro before the first step reports.
    co_await sleep(0);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const auto [ok, message] = perform(steps[i]);
        // The first failure ends the macro. Steps already done are not undone, and the number
        // shown counts from 1, so a failure at index 0 reads "Step 1".
        if (!ok) {
            m_live.setFlashOK(false);
            m_live.setStatus(QStringLiteral("Step ") + QString::number(i + 1) + QStringLiteral(": ") +
                             message);
            co_return;
        }
        co_await sleep(pause);
    }
}

Task<void> ShortcutRunner::clearFeedback(QUuid id) {
    co_await sleep(0.7);
    // If another item was pressed within the 0.7 s, the flash now belongs to it and is left alone.
    if (m_live.flashID() == id) m_live.setFlashID(std::nullopt);
    co_await sleep(3.0);
    // Runs 3.7 s after the press. A flash showing now belongs to a newer press, whose message must
    // stay: with another item pressed at 3.5 s, the status is left for that item's own timer.
    if (!m_live.status().isEmpty() && !m_live.flashID()) m_live.setStatus(QString());
}

} // namespace vl
