/*
 * Finds which articulation the notes in Logic's Piano Roll carry and applies the matching delay to
 * the track. run() admits one chain at a time, and pass() first tries the notes' own texts, which
 * needs no click. Failing that, it selects and clicks a note and clickStage() reads the
 * Articulation field after a wait; with no note in sight, noNote() and tabStage() try to open the
 * Piano Roll and run pass() once more. decide() chooses a fallback for an unreadable field, and
 * finishAuto() finds the row and applies it. Every way out of a started chain must call end().
 */
#include "AutoReread.h"

#include "Delais.h"
#include "DelayTrace.h"
#include "EndOfTake.h"
#include "InspectorWatcher.h"
#include "logic/RecordState.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Trace.h"
#include "input/Input.h"
#include "logic/ArticulationSet.h"
#include "logic/LogicAX.h"
#include "texts/Texts.h"

#include <algorithm>

namespace vl {

namespace {

const QString kSelectedChildren = QStringLiteral("AXSelectedChildren");
// Settings key of a map from track name to the last articulation found for it; finishAuto() writes
// it and decide() reads it as a last resort.
const QString kDerniere = QStringLiteral("derniereArticulation");

// Expects text already passed through LogicAX::fold(), as the literals are in lower case.
bool nommePianoRoll(const QString& folded) {
    return folded.contains(QLatin1String("piano roll")) ||
           folded.contains(QLatin1String("editor de teclado"));
}

// Controls and labels can carry the Piano Roll's name without holding its notes, for instance its
// tab. pass() uses this to skip them when it looks for the area itself.
bool roleDeControle(const QString& role) {
    return role == ax::role::kCheckBox || role == ax::role::kButton ||
           role == QLatin1String("AXRadioButton") || role == ax::role::kMenuItem ||
           role == ax::role::kStaticText;
}

QString quoted(const QString& text) {
    return QStringLiteral("« ") + text + QStringLiteral(" »");
}

void select(const ax::Element& note, bool on) {
    note.setAttributeValue(ax::attr::kSelected, on);
}

QVariantMap lastArticulation() {
    return Defaults::current().value(kDerniere).toMap();
}

// A left click at the middle of `frame`, the pointer put back without an event.
void clickAt(const QRectF& frame) {
    Input& input = Input::current();
    Clock& clock = Clock::current();
    const QPointF before = input.pointer();
    // The pointer is moved first so that Logic sees it over the target before the press. The three
    // pauses hold the calling thread for about 0.12 s in all.
    for (const EventType type : {EventType::mouseMoved, EventType::leftMouseDown, EventType::leftMouseUp}) {
        input.postMouse(type, frame.center());
        clock.block(0.04);
    }
    input.warpPointer(before);
}

} // namespace

AutoReread::AutoReread(Delais& engine) : m_engine(engine) {}

std::optional<QString> AutoReread::Comptage::gagnant() const {
    std::optional<QString> best;
    int count = 0;
    // The strict comparison gives a tie to the entry that comes first in the table. Starting from
    // zero, an empty table yields nothing.
    for (const auto& [name, n] : table)
        if (n > count) {
            best = name;
            count = n;
        }
    return best;
}

int AutoReread::Comptage::countOf(const QString& name) const {
    for (const auto& [n, c] : table)
        if (n == name) return c;
    return 0;
}

QString AutoReread::Comptage::description() const {
    // An empty table is written "[:]", a filled one like ["Legato": 3, "Staccato": 1].
    if (table.isEmpty()) return QStringLiteral("[:]");
    QStringList entries;
    for (const auto& [name, n] : table)
        entries.append(u'"' + name + QStringLiteral("\": ") + QString::number(n));
    return u'[' + entries.join(QStringLiteral(", ")) + u']';
}

// Counts, for each name, the texts that contain it. The names must come longest first, because a
// text counts for the first name found in it: "legato slow" then goes to that name and not to
// "legato". The texts must already be folded; the names are folded here.
AutoReread::Comptage AutoReread::tally(const QStringList& names, const QStringList& texts) {
    QList<std::pair<QString, int>> counts;
    for (const QString& n : names)
        counts.append({n, 0});
    QStringList folded;
    for (const QString& n : names)
        folded.append(LogicAX::fold(n));
    // An empty folded name is skipped, since every text contains the empty string and it would
    // take all the votes.
    for (const QString& text : texts)
        for (qsizetype i = 0; i < folded.size(); ++i)
            if (!folded[i].isEmpty() && text.contains(folded[i])) {
                ++counts[i].second;
                break;
            }
    Comptage c;
    // Zero counts are dropped at the end, not earlier, because the loop above needs counts and
    // folded names to share their indexes.
    for (const auto& entry : counts)
        if (entry.second > 0) c.table.append(entry);
    return c;
}

bool AutoReread::estNote(const PluginOpener::Node& node) {
    return node.role == QLatin1String("AXLayoutItem") &&
           (node.desc.startsWith(QLatin1String("Note")) || node.desc.startsWith(QLatin1String("Nota")));
}

QStringList AutoReread::motsNotes() {
    QStringList words = LogicAX::zonesIgnorees();
    // The usual skip list leaves the Piano Roll out of a walk, but here it is the very place to
    // enter.
    words.removeAll(QStringLiteral("piano roll"));
    words << QStringLiteral("inspector") << QStringLiteral("inspecteur") << QStringLiteral("library")
          << QStringLiteral("bibliotheque") << QStringLiteral("biblioteca");
    return words;
}

// The dash must be the whole name, since a hyphen inside an ordinary articulation name does not
// mean a mixture.
bool AutoReread::melangee(const QString& name) {
    const QString folded = LogicAX::fold(name);
    return folded.contains(QLatin1String("mixte")) || folded.contains(QLatin1String("mixed")) ||
           folded.contains(QLatin1String("mixto")) || folded == QLatin1String("-");
}

bool AutoReread::isEditorsButton(const PluginOpener::Node& node) {
    if (node.role != ax::role::kCheckBox && node.role != ax::role::kButton) return false;
    static const QStringList labels{QStringLiteral("editeurs"),        QStringLiteral("editors"),
                                    QStringLiteral("editores"),        QStringLiteral("editeurs editeurs"),
                                    QStringLiteral("editors editors"), QStringLiteral("editores editores")};
    // Description and title are joined, so a button with the same word in both reads "editors
    // editors", and one with an empty part needs the trimming. The whole label must match, so that
    // other buttons mentioning editors are left alone.
    return labels.contains(LogicAX::fold(node.desc + u' ' + node.title).trimmed());
}

bool AutoReread::ongletPianoRoll(const PluginOpener::Node& node) {
    static const QStringList roles{QStringLiteral("AXRadioButton"), ax::role::kButton, ax::role::kCheckBox,
                                   QStringLiteral("AXTab")};
    if (!roles.contains(node.role)) return false;
    const QString label = LogicAX::fold(node.desc + u' ' + node.title);
    return label.contains(QLatin1String("piano roll")) || label.contains(QLatin1String("teclado"));
}

// Called before steps that touch Logic's selection or buttons. A true result means that the trace
// is written and the chain already ended, so the caller must return at once without calling end()
// again.
bool AutoReread::recording(QStringList& lines, const char* step) {
    if (!RecordState::current().recording()) return false;
    lines.append(QStringLiteral("→ Logic enregistre : relecture arrêtée avant ") + QString::fromUtf8(step));
    writeTrace(lcDelayTrace(), lines.join(QStringLiteral(" · ")));
    end();
    return true;
}

void AutoReread::run(const QString& track, bool automatic, bool pianoRollEssaye) {
    // Taken and cleared before the test for a running chain, so a refused call uses the flag up as
    // well and it cannot colour a later re-read.
    const bool afterTake = m_engine.reReadApresPrise();
    m_engine.setReReadApresPrise(false);
    if (m_enCours) {
        // Two chains would select and click in turn, and one would read the other's field.
        writeTrace(lcDelayTrace(),
                   QStringLiteral("Re-read ignoré : une relecture est déjà en cours (piste « ") + track +
                       QStringLiteral(" »)"));
        return;
    }
    // Set here and not in pass(), because tabStage() calls pass() again inside the same chain.
    m_enCours = true;
    pass(track, automatic, pianoRollEssaye, afterTake);
}

void AutoReread::pass(const QString& track, bool automatic, bool pianoRollEssaye, bool afterTake) {
    const std::optional<RunningApplication> logic = LogicAX::app();
    if (!logic) {
        m_engine.setMessage(vl::tr("Logic is not open."));
        end();
        return;
    }
    const ax::Element app = ax::Element::application(logic->processIdentifier());
    // Limits how long one accessibility request may wait when Logic does not answer.
    app.setMessagingTimeout(0.8f);
    const QList<ax::Element> windows =
        LogicAX::attr(app, ax::attr::kWindows).toElements().value_or(QList<ax::Element>());
    QStringList lines{QStringLiteral("Auto") + (automatic ? QStringLiteral(" (à la sélection)") : QString()) +
                      QStringLiteral(" — piste « ") + track + QStringLiteral(" »")};

    QList<PluginOpener::Node> notes;
    QStringList search;
    const QStringList skip = motsNotes();
    auto notesOf = [](const QList<PluginOpener::Node>& nodes) {
        QList<PluginOpener::Node> found;
        for (const PluginOpener::Node& n : nodes)
            if (estNote(n)) found.append(n);
        return found;
    };
    for (const ax::Element& window : windows) {
        const QString title = LogicAX::title(window);
        // A Piano Roll in its own window is searched directly. In other windows a shallow walk
        // first finds the area, and the deep walk then starts from there, which avoids searching
        // the whole main window in depth.
        if (nommePianoRoll(LogicAX::fold(title))) {
            const QList<PluginOpener::Node> found = notesOf(PluginOpener::walk(window, 4000, 40, skip, 1.5));
            search.append(QStringLiteral("fenêtre ") + quoted(title) +
                          QStringLiteral(" : %1 note(s)").arg(found.size()));
            notes += found;
            continue;
        }
        const QList<PluginOpener::Node> shallow = PluginOpener::walk(window, 1500, 6, skip, 1.5);
        const auto area = std::find_if(shallow.cbegin(), shallow.cend(), [](const PluginOpener::Node& n) {
            return !roleDeControle(n.role) && nommePianoRoll(LogicAX::fold(n.desc + u' ' + n.title));
        });
        if (area == shallow.cend()) {
            search.append(
                QStringLiteral("fenêtre ") + quoted(title) +
                QStringLiteral(" : zone Piano Roll introuvable (%1 éléments lus)").arg(shallow.size()));
            continue;
        }
        // No skip words are needed here, because the walk starts inside the area already found.
        const QList<PluginOpener::Node> found = notesOf(PluginOpener::walk(area->el, 4000, 40, {}, 1.5));
        search.append(QStringLiteral("zone ") + area->role + u' ' + quoted(area->desc + u' ' + area->title) +
                      QStringLiteral(" (profondeur %1) : %2 note(s)").arg(area->depth).arg(found.size()));
        notes += found;
    }
    if (!automatic)
        writeTrace(lcDelayTrace(),
                   QStringLiteral("Re-read — recherche des notes : ") + search.join(QStringLiteral(" · ")));
    lines.append(QStringLiteral("notes visibles : %1").arg(notes.size()));
    for (qsizetype i = 0; i < std::min<qsizetype>(3, notes.size()); ++i)
        lines.append(QStringLiteral("    note : desc=") + notes[i].desc + QStringLiteral(" | valeur=") +
                     notes[i].value + QStringLiteral(" | titre=") + notes[i].title);

    // The text reading.
    QStringList names;
    if (const ArticulationSetSource* source = m_engine.articulationSource())
        for (const ArtItem& item : source->articulations())
            names.append(item.name);
    // tally() relies on this order to prefer the more precise name.
    names = Delais::longestFirst(names);
    if (!names.isEmpty() && !notes.isEmpty()) {
        QStringList texts;
        for (const PluginOpener::Node& n : std::as_const(notes))
            texts.append(LogicAX::fold(n.desc + u' ' + n.value + u' ' + n.title));
        const Comptage counts = tally(names, texts);
        // The most frequent name wins even when others occur: with 7 notes of 10 in Legato and 2
        // in Staccato, Legato is applied and the trace lists both counts. Nothing is selected or
        // clicked on this path.
        if (const std::optional<QString> winner = counts.gagnant()) {
            QString line =
                QStringLiteral("articulation lue dans les notes : ") + quoted(*winner) +
                QStringLiteral(" (%1 note(s) sur %2)").arg(counts.countOf(*winner)).arg(notes.size());
            if (counts.table.size() >= 2)
                line += QStringLiteral(" — plusieurs articulations : ") + counts.description();
            lines.append(line);
            end();
            finishAuto(*winner, track, lines);
            return;
        }
    }
    if (notes.isEmpty()) {
        noNote(lines, app, automatic, pianoRollEssaye, afterTake, track);
        return;
    }

    // The field reading: the first note alone, clicked.
    if (recording(lines, "la sélection des notes")) return;
    // The other notes are released first, because a selection of several articulations makes the
    // field show "*" instead of a name.
    for (const PluginOpener::Node& n : std::as_const(notes))
        select(n.el, false);
    lines.append(QStringLiteral("sélection de la seule note ") + quoted(notes.first().desc) +
                 QStringLiteral(" pour lire son articulation"));
    select(notes.first().el, true);
    const bool clicked = Delais::cliquerNote(notes.first());
    lines.append(QStringLiteral("clic sur la note : ") +
                 (clicked ? QStringLiteral("fait") : QStringLiteral("note hors de vue, pas de clic")));
    // The delayed stage runs after this method has returned, so the record carries by value
    // whatever it needs. The first four notes are set apart for the reading note by note; the full
    // list is kept for clearing the selection.
    Click record{lines, windows, clicked, notes.mid(0, 4), notes, afterTake, automatic, track};
    m_tasks.start(clickStage(std::move(record)));
}

void AutoReread::noNote(QStringList lines, const ax::Element& app, bool automatic, bool pianoRollEssaye,
                        bool afterTake, const QString& track) {
    // Ends the chain without a reading. The message depends on whether opening the Piano Roll was
    // already tried, and an automatic pass shows none.
    const auto noneVisible = [&](bool tried) {
        lines.append(QStringLiteral("→ aucune note visible"));
        DelayTrace::take(lines);
        if (!automatic)
            m_engine.setMessage(
                tried ? vl::tr("Show the notes of the region in the Piano Roll, then click Re-read.")
                      : vl::tr("Open the Piano Roll (P) on the region, then click Re-read."));
        end();
    };
    // An automatic pass does not open anything in the user's window. The second condition ends the
    // chain after one attempt; without it noNote(), tabStage() and pass() would call each other
    // for as long as no note appears.
    if (automatic || pianoRollEssaye) {
        noneVisible(pianoRollEssaye);
        return;
    }
    const ax::Element main = LogicAX::el(LogicAX::attr(app, ax::attr::kMainWindow));
    if (!main) {
        noneVisible(false);
        return;
    }
    const QList<PluginOpener::Node> nodes = PluginOpener::walk(main, 1500, 8, LogicAX::zonesIgnorees(), 1.5);
    const auto button = std::find_if(nodes.cbegin(), nodes.cend(), isEditorsButton);
    QString result;
    if (button == nodes.cend()) {
        result = QStringLiteral("bouton Éditeurs introuvable");
    } else if (PluginOpener::valueText(button->el) == QLatin1String("1")) {
        // A value of "1" counts as open, and the button is then left alone, since pressing a
        // toggle again could close the area.
        result = QStringLiteral("zone Éditeurs déjà ouverte");
    } else {
        if (recording(lines, "le bouton Éditeurs")) return;
        // Three ways are tried in turn: the press action, setting the value, then a real click in
        // the middle of the button. The click counts as done without a check of its effect, and is
        // left out when the frame is 2 wide or less.
        bool done = button->el.performAction(ax::action::kPress) == ax::Error::success;
        if (!done) done = button->el.setAttributeValue(ax::attr::kValue, 1.0) == ax::Error::success;
        if (!done) {
            const QRectF frame = PluginOpener::frame(button->el);
            if (frame.width() > 2) {
                clickAt(frame);
                done = true;
            }
        }
        result = QStringLiteral("bouton Éditeurs : ") +
                 (done ? QStringLiteral("ouvert") : QStringLiteral("refusé"));
    }
    lines.append(QStringLiteral("Piano Roll fermé : ") + result);
    DelayTrace::take(lines);
    // Started whatever became of the button, as the Piano Roll tab may be within reach even when
    // the button was not found or refused.
    m_tasks.start(tabStage(app, afterTake, track));
}

// The arguments are taken by value because the coroutine goes on after noNote() and its references
// are gone.
Task<void> AutoReread::tabStage(ax::Element app, bool afterTake, QString track) {
    co_await sleep(0.5);
    if (const ax::Element main = LogicAX::el(LogicAX::attr(app, ax::attr::kMainWindow))) {
        // With this word left in the list, the walk would pass over the very tab it is looking
        // for.
        QStringList skip = LogicAX::zonesIgnorees();
        skip.removeAll(QStringLiteral("piano roll"));
        const QList<PluginOpener::Node> nodes = PluginOpener::walk(main, 2000, 12, skip, 1.5);
        const auto tab = std::find_if(nodes.cbegin(), nodes.cend(), ongletPianoRoll);
        if (tab != nodes.cend()) {
            // A tab already chosen is not pressed again. The trace below reads its value anew, so
            // it shows the state after the press.
            if (PluginOpener::valueText(tab->el) != QLatin1String("1"))
                tab->el.performAction(ax::action::kPress);
            writeTrace(lcDelayTrace(), QStringLiteral("onglet Piano Roll : ") + tab->role + u' ' +
                                           quoted(tab->desc + tab->title) + QStringLiteral(" valeur=") +
                                           PluginOpener::valueText(tab->el));
        } else {
            writeTrace(lcDelayTrace(), QStringLiteral("onglet Piano Roll introuvable"));
        }
    }
    co_await sleep(0.4);
    m_engine.setReReadApresPrise(afterTake);
    const bool taken = m_engine.reReadApresPrise();
    // Lowered again before the pass, so that the flag does not reach a later run.
    m_engine.setReReadApresPrise(false);
    // Calls pass() directly, because run() would refuse while this chain is still marked as
    // running. The third argument stops a further attempt to open the Piano Roll.
    pass(track, false, true, taken);
}

// Reads the field in up to three steps: once after the click, then a few times more if it is still
// missing or "*", then note by note. A field read as empty goes straight to the last step.
Task<void> AutoReread::clickStage(Click record) {
    // Leaves Logic time to show the clicked note in the field.
    co_await sleep(0.35);
    std::optional<QString> reading = m_engine.lireArticulation(record.windows, record.lines);
    const auto unreadable = [](const std::optional<QString>& r) { return !r || r->isEmpty() || *r == u'*'; };
    if (record.clicked && (!reading || *reading == u'*')) {
        QStringList seen;
        for (const ax::Element& window : std::as_const(record.windows)) {
            const QList<QList<PluginOpener::Node>> zones = m_engine.zonesArticulation(window);
            for (qsizetype z = 0; z < zones.size(); ++z)
                for (qsizetype i = 0; i < zones[z].size(); ++i) {
                    const PluginOpener::Node& n = zones[z][i];
                    if (!LogicAX::fold(n.value + u' ' + n.title + u' ' + n.desc)
                             .contains(QLatin1String("articula")))
                        continue;
                    // The node after the label is taken as its field; a label at the end of its
                    // zone stands for itself. This list serves the trace and does not affect the
                    // reading.
                    const PluginOpener::Node& field = i + 1 < zones[z].size() ? zones[z][i + 1] : n;
                    seen.append(QStringLiteral("zone %1 : ").arg(z) + n.role + u' ' +
                                quoted(n.desc + n.value) + QStringLiteral(" → ") + field.role + u' ' +
                                quoted(field.desc) + QStringLiteral(" = ") + field.value);
                }
        }
        record.lines.append(
            QStringLiteral("champs Articulation vus : ") +
            (seen.isEmpty() ? QStringLiteral("aucun") : seen.mid(0, 8).join(QStringLiteral(" · "))));
        // Up to three more readings, 0.35 s apart, so about a second at most. The loop stops as
        // soon as the field holds something other than "*".
        for (int i = 1; i <= 3 && (!reading || *reading == u'*'); ++i) {
            co_await sleep(0.35);
            // Receives the lines of the repeated readings, which would otherwise swell the trace.
            QStringList scratch;
            reading = m_engine.lireArticulation(record.windows, scratch);
            record.lines.append(QStringLiteral("relecture %1 après le clic : ").arg(i) +
                                (reading ? *reading : QStringLiteral("rien")));
        }
    }
    if (unreadable(reading)) {
        // One note at a time.
        QList<std::pair<QString, int>> counts;
        QStringList perNote;
        // Kept from note to note to spare a search through the windows; it is looked up again
        // below when it yields nothing.
        ax::Element field = m_engine.champArticulation(record.windows);
        for (qsizetype k = 0; k < record.kept.size(); ++k) {
            const PluginOpener::Node& note = record.kept[k];
            // Asked before each note, because the user may start recording during the waits of
            // this loop.
            if (recording(record.lines, "la note suivante")) co_return;
            bool refused = false;
            const ax::Element parent = LogicAX::el(LogicAX::attr(note.el, ax::attr::kParent));
            // Setting the parent's selected children replaces the whole selection in one request.
            // When there is no parent or it refuses, the notes are released one by one and this
            // one is selected by itself.
            if (!parent || parent.setAttributeValue(kSelectedChildren, QList<ax::Element>{note.el}) !=
                               ax::Error::success) {
                for (const PluginOpener::Node& n : std::as_const(record.notes))
                    select(n.el, false);
                refused = note.el.setAttributeValue(ax::attr::kSelected, true) != ax::Error::success;
            }
            Delais::cliquerNote(note);
            co_await sleep(0.6);
            QString value = field ? PluginOpener::valueText(field).trimmed() : QString();
            // An empty value may mean that the element found earlier no longer serves, so the
            // field is searched once more before the note counts as unread.
            if (value.isEmpty()) {
                field = m_engine.champArticulation(record.windows);
                value = field ? PluginOpener::valueText(field).trimmed() : QString();
            }
            const std::optional<bool> on = LogicAX::attr(note.el, ax::attr::kSelected).toBool();
            const QString selected =
                on ? (*on ? QStringLiteral("oui") : QStringLiteral("non")) : QStringLiteral("?");
            // Stays -1 when not counted. The count is made for the first two notes and over at
            // most 60 others, because each one costs a request to Logic.
            int others = -1;
            if (perNote.size() < 2) {
                others = 0;
                for (qsizetype i = 0; i < std::min<qsizetype>(60, record.notes.size()); ++i)
                    if (!(record.notes[i].el == note.el) &&
                        LogicAX::attr(record.notes[i].el, ax::attr::kSelected).toBool() ==
                            std::optional<bool>(true))
                        ++others;
            }
            perNote.append((value.isEmpty() ? QStringLiteral("(vide)") : value) +
                           QStringLiteral(" [sélection ") +
                           (refused ? QStringLiteral("refusée") : QStringLiteral("ok")) +
                           QStringLiteral(" / sélectionnée : ") + selected +
                           QStringLiteral(" / autres notes sélectionnées : %1] ").arg(others) + note.desc);
            // Only readable values vote. Readings of Legato, "*", Staccato and Legato give Legato
            // 2 and Staccato 1, so Legato wins.
            if (!value.isEmpty() && value != u'*') {
                const auto it = std::find_if(counts.begin(), counts.end(),
                                             [&](const auto& e) { return e.first == value; });
                if (it == counts.end())
                    counts.append({value, 1});
                else
                    ++it->second;
            }
            // Two notes without a readable value end the loop early, sparing the user further
            // clicks and waits of 0.6 s.
            if (perNote.size() >= 2 && counts.isEmpty()) break;
        }
        for (const PluginOpener::Node& n : std::as_const(record.notes))
            select(n.el, false);
        Comptage table;
        table.table = counts;
        record.lines.append(QStringLiteral("notes interrogées une par une : ") + table.description());
        for (const QString& line : perNote.mid(0, 6))
            record.lines.append(QStringLiteral("    ") + line);
        // Replaces the earlier reading, so an empty text or "*" does not survive this step;
        // without a vote there is no reading at all.
        reading = table.gagnant();
    }
    decide(record, reading);
}

// Closes the chain and settles on a name. A readable field is used as it is. Otherwise a fallback
// is allowed after a take only, first from the take itself and then from the track's last known
// articulation; a plain re-read applies nothing and leaves the choice to the user.
void AutoReread::decide(Click& record, std::optional<QString> reading) {
    if (!record.notes.isEmpty()) select(record.notes.first().el, false);
    end();
    if (reading && *reading != u'*') {
        finishAuto(*reading, record.track, record.lines);
        return;
    }
    const auto notFound = [&](const QString& line) {
        record.lines.append(line);
        DelayTrace::take(record.lines);
        if (!record.automatic) m_engine.setMessage(vl::tr("Auto: note articulation not found."));
    };
    if (!record.afterTake) {
        notFound(
            QStringLiteral("→ articulation des notes illisible (« * ») : rien n'est appliqué, choix à faire "
                           "dans Tarnly"));
        return;
    }
    // The last take of this track, not whatever the listener heard last.
    const QStringList take = m_engine.watcher().dernierePrise().value(record.track);
    // The list is empty when no take is known for this track, and the next fallback is then tried.
    if (!take.isEmpty()) {
        record.lines.append(
            QStringLiteral("notes sans articulation dans Logic : 1re articulation de la dernière prise "
                           "reprise (« ") +
            take.first() + QStringLiteral(" », prise ") + EndOfTake::liste(take) + u')');
        finishAuto(take.first(), record.track, record.lines);
        return;
    }
    const QString last = lastArticulation().value(record.track).toString();
    if (!last.isEmpty()) {
        record.lines.append(
            QStringLiteral(
                "articulation des notes illisible : dernière articulation utilisée sur la piste (« ") +
            last + QStringLiteral(" »)"));
        finishAuto(last, record.track, record.lines);
        return;
    }
    notFound(QStringLiteral("→ articulation introuvable même avec une note sélectionnée"));
}

// Receives a name from the note texts, the field or a fallback, and is the one place here where a
// delay is applied. The lines are taken by value because it adds its own before handing them to
// the trace.
void AutoReread::finishAuto(const QString& name, const QString& track, QStringList lines) {
    // Done before the table is searched, so the name is remembered even when it has no row.
    // Placeholders are left out, since decide() would later offer them as an articulation.
    if (!track.isEmpty() && !name.isEmpty() && name != u'*') {
        QVariantMap last = lastArticulation();
        // The whole map is read, changed and stored again, which keeps the entries of other
        // tracks.
        last.insert(track, name);
        Defaults::current().setValue(kDerniere, last);
    }
    // A mixture has no single delay, so the row is left to the user.
    if (melangee(name)) {
        lines.append(QStringLiteral("→ articulations mélangées : ") + name);
        DelayTrace::take(lines);
        m_engine.setMessage(
            vl::tr("Auto: the notes have several articulations (%@). Pick the row by hand.", name));
        return;
    }
    const QList<DelaiGroupe> groups = m_engine.groupes(track);
    std::optional<DelaiArticulation> row = Delais::ligneExacte(name, groups);
    // The approximate search runs only when no row bears the exact name, so a close match cannot
    // displace it.
    if (!row)
        if (const auto approx = Delais::approchee(name, groups)) row = approx->second;
    if (!row) {
        lines.append(QStringLiteral("→ « ") + name + QStringLiteral(" » absent du tableau"));
        DelayTrace::take(lines);
        m_engine.setMessage(vl::tr("Auto: “%@” has no delay in the table for this track.", name));
        return;
    }
    const ArticulationListening* listener = m_engine.listener();
    // Without a listener, or before it has a reference, no CC1 value is passed on and the trace
    // shows "?".
    const std::optional<int> cc1 = listener ? listener->cc1Reference() : std::nullopt;
    const qint64 ms = row->msFor(cc1, listener ? listener->velociteReference() : std::nullopt);
    lines.append(QStringLiteral("→ articulation « ") + name + QStringLiteral(" » = ligne « ") + row->nom +
                 QStringLiteral(" » (%1 ms, CC1 ").arg(ms) +
                 (cc1 ? QString::number(*cc1) : QStringLiteral("?")) + u')');
    DelayTrace::take(lines);
    // The name passed on is the one that was read, which may differ from the row's own name after
    // an approximate match; the trace holds both.
    m_engine.apply(ms, name, track, 0);
}

} // namespace vl
