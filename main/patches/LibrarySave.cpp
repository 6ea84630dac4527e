/*
 * Saves a patch by operating Logic's own dialog, then confirms the result on disk. The order
 * matters: the Library is shown, its Save button found, the existing packages listed, the button
 * pressed, the name entered and confirmed, and the patch folder polled until a new package matches
 * the name. The list must be taken before the press, because only paths absent from it count as
 * new. Each failure ends the job with an empty path and a sentence for the user.
 */
#include "LibrarySave.h"

#include "PatchSearchRules.h"

#include "logic/DriverElements.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "texts/Texts.h"

#include "ax/Attributes.h"
#include "ax/Trust.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "input/Input.h"
#include "input/ProcessText.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace vl {

namespace {

using namespace vl::ax::attr;
using driver::kids;
using driver::label;
using driver::lire;
using driver::str;

const QString kSheet = QStringLiteral("AXSheet");

bool isSaveButton(const ax::Element& el) {
    return str(el, kRole) == ax::role::kButton && PatchSearch::isSaveLabel(label(el));
}

// Takes both spellings, the single character and three dots: "Save…" and "Save..." pass, "Save"
// does not.
bool withEllipsis(const QString& label) {
    const QString l = label.trimmed();
    return l.endsWith(QChar(0x2026)) || l.endsWith(QStringLiteral("..."));
}

// The root is level 1, so Instrument/A/B/X.patch is found at level 3, while an ordinary folder at
// level 3 is not entered.
void listPatches(const QString& folder, int level, QStringList& out) {
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        // Tested before isDir because a package can itself be a folder: it is recorded and the
        // loop moves on without descending into it.
        if (info.suffix() == QLatin1String("patch")) {
            out.append(info.filePath());
            continue;
        }
        if (info.isDir() && level < 3) listPatches(info.filePath(), level + 1, out);
    }
}

} // namespace

QStringList LibrarySave::patchesUtilisateur() {
    QStringList found;
    const QString root =
        Folders::current().inHome(QStringLiteral("Music/Audio Music Apps/Patches/Instrument"));
    // A root that does not exist gives an empty list, not an error.
    if (QFileInfo(root).isDir()) listPatches(root, 1, found);
    return found;
}

// Two passes, so an ellipsis anywhere beats an earlier bare label: "Enregistrer", "Enregistrer…"
// gives 1. A bare label with a sibling that norm turns into "play" is skipped, and if it was the
// only one the result is -1.
int LibrarySave::chooseSaveButton(const QStringList& labels, const QList<QStringList>& siblingLabels) {
    for (int i = 0; i < labels.size(); ++i)
        if (withEllipsis(labels[i])) return i;
    static const QStringList transport{QStringLiteral("lecture"),    QStringLiteral("play"),
                                       QStringLiteral("reproducir"), QStringLiteral("arrêt"),
                                       QStringLiteral("stop"),       QStringLiteral("detener")};
    for (int i = 0; i < labels.size(); ++i) {
        // A label without an entry in siblingLabels counts as having no siblings, and none_of over
        // an empty list is true, so that button is accepted.
        const QStringList siblings = i < siblingLabels.size() ? siblingLabels[i] : QStringList();
        if (std::none_of(siblings.begin(), siblings.end(),
                         [](const QString& s) { return transport.contains(PatchSearch::norm(s)); }))
            return i;
    }
    return -1;
}

// The two lists grow in step with the buttons found, so the index chosen from the labels also fits
// the elements.
ax::Element LibrarySave::findSaveButton(const ax::Element& w, double seconds) {
    const QList<ax::Element> found = m_controls.all(w, 90000, seconds, {}, isSaveButton);
    QStringList labels;
    QList<QStringList> siblings;
    for (const ax::Element& button : found) {
        labels.append(label(button));
        QStringList around;
        // An ellipsis wins without a look at its siblings, so they are not read; the empty entry
        // keeps the indexes aligned.
        if (withEllipsis(labels.last())) {
            siblings.append(around);
            continue;
        }
        for (const ax::Element& other : kids(lire(button, kParent).toElement()))
            if (other != button) around.append(label(other));
        siblings.append(around);
    }
    const int chosen = chooseSaveButton(labels, siblings);
    return chosen < 0 ? ax::Element() : found[chosen];
}

// Sheets attached to the project window are tried first, then the application's dialogs and
// sheets. A candidate without an enabled text field is passed over, so an unrelated alert is not
// taken for the save dialog.
std::pair<ax::Element, ax::Element> LibrarySave::findDialog(const ax::Element& w) {
    QList<ax::Element> candidates;
    for (const ax::Element& child : kids(w))
        if (str(child, kRole) == kSheet) candidates.append(child);
    for (const ax::Element& window : m_maker.windows().windows())
        if (str(window, kSubrole) == ax::subrole::kDialog || str(window, kRole) == kSheet)
            candidates.append(window);
    for (const ax::Element& candidate : candidates) {
        const QList<ax::Element> fields = m_controls.all(candidate, 4000, 1, {}, [](const ax::Element& el) {
            // A field that does not tell whether it is enabled counts as enabled.
            return str(el, kRole) == ax::role::kTextField && lire(el, kEnabled).toBool().value_or(true);
        });
        if (!fields.isEmpty()) return {candidate, fields.first()};
    }
    return {};
}

// Tries the dialog's default button, then the first Save-labelled one. A failure is only traced;
// the caller learns of it when no new package turns up.
void LibrarySave::validate(const ax::Element& dialog) {
    bool done = lire(dialog, QStringLiteral("AXDefaultButton")).toElement().press();
    if (!done) {
        const QList<ax::Element> buttons = m_controls.all(dialog, 4000, 1, {}, isSaveButton);
        done = !buttons.isEmpty() && buttons.first().press();
    }
    m_maker.trace(done ? QStringLiteral("dialogue validé")
                       : QStringLiteral("bouton de validation introuvable"));
}

Task<LibrarySave::Result> LibrarySave::enregistrerPatch(QString nom) {
    if (!ax::isProcessTrusted(false))
        co_return Result{std::nullopt, vl::tr("VelmorTarnly needs the Accessibility permission.")};
    if (!LogicAX::app() || !m_maker.context().openApp(true))
        co_return Result{std::nullopt, vl::tr("Logic is not open.")};
    m_maker.context().log().clear();
    m_maker.trace(QStringLiteral("enregistrement du patch temporaire « ") + nom + QStringLiteral(" »"));
    DriverContext::activerLogic();
    co_await vl::sleep(0.2);

    const ax::Element w = m_maker.windows().mainWindow();
    if (!w) co_return Result{std::nullopt, vl::tr("No Logic project window (“… - Tracks”) found.")};

    bool shown = false;
    // Called to bring the Library into view; the field it returns is not needed. `shown` later
    // decides whether the panel is toggled back, so a Library that was already open stays open.
    co_await m_controls.librarySearch(w, shown);

    // A Library that has just appeared may still be filling, hence a second, longer search after a
    // pause.
    ax::Element save = findSaveButton(w, 3);
    if (!save) {
        co_await vl::sleep(0.5);
        save = findSaveButton(w, 6);
    }
    if (!save) {
        co_await vl::sleep(0.5);
        m_maker.trace(QStringLiteral("bouton Enregistrer… de la Bibliothèque introuvable"));
        if (shown) m_controls.toggleBrowser();
        co_return Result{std::nullopt, vl::tr("The Library's Save… button was not found.")};
    }

    const QStringList before = patchesUtilisateur();
    const QSet<QString> snapshot(before.begin(), before.end());
    save.performAction(ax::action::kPress);
    m_maker.trace(QStringLiteral("bouton Enregistrer… pressé"));

    ax::Element dialog, field;
    // Up to 24 looks with a quarter second before each: at least 6 seconds before giving up, plus
    // the time the searches take.
    for (int attempt = 1; attempt <= 24 && !field; ++attempt) {
        co_await vl::sleep(0.25);
        std::tie(dialog, field) = findDialog(w);
    }
    if (!field) {
        m_maker.trace(QStringLiteral("dialogue d'enregistrement introuvable"));
        co_return Result{std::nullopt, vl::tr("Logic's save dialog did not appear.")};
    }

    field.setAttributeValue(kFocused, true);
    // The name is set directly first and then typed over a full selection, so the typing replaces
    // it and does not double it. If no focused field is found, the value set here remains.
    field.setAttributeValue(kValue, nom);
    co_await vl::sleep(0.2);
    if (const auto logic = LogicAX::app()) {
        if (const ax::Element focused = LogicAX::champSaisie()) {
            LogicAX::toutSelectionner(focused);
            co_await vl::sleep(0.1);
            // To Logic alone: the name must not land in whatever application came to the front.
            typeTextToProcess(logic->processIdentifier(), nom);
            co_await vl::sleep(0.3);
        }
    }
    // Reads the field back, so the trace shows what it holds and not what was sent.
    m_maker.trace(QStringLiteral("nom tapé : « ") + str(field, kValue) + QStringLiteral(" »"));

    validate(dialog);
    co_await vl::sleep(0.25);

    QString saved;
    // Looks first and waits after: 40 looks with 39 pauses of a quarter second, close to 10
    // seconds plus the folder reads.
    for (int poll = 1;; ++poll) {
        // Both lists grow together, so the index that savedPatch returns for a name also picks its
        // path. Only the last suffix is dropped: "Pad 1.5.patch" becomes "Pad 1.5".
        QStringList fresh, names;
        for (const QString& path : patchesUtilisateur())
            if (!snapshot.contains(path)) {
                fresh.append(path);
                names.append(QFileInfo(path).completeBaseName());
            }
        if (const auto index = PatchSearch::savedPatch(names, nom)) {
            saved = fresh[*index];
            break;
        }
        if (poll >= 40) {
            m_maker.trace(QStringLiteral("patch introuvable après enregistrement"));
            if (shown) m_controls.toggleBrowser();
            co_return Result{std::nullopt, vl::tr("The patch was not found after saving.")};
        }
        co_await vl::sleep(0.25);
    }

    m_maker.trace(QStringLiteral("✓ patch enregistré : ") + saved);
    co_await vl::sleep(0.5);
    if (shown) m_controls.toggleBrowser();
    co_await m_maker.windows().focusTracks(w);
    co_return Result{saved, QString()};
}

} // namespace vl
