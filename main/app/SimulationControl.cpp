/*
 * Drives the simulation from text commands read on standard input and reports on standard output,
 * so that a script can use the program and see what came of it. A line read by readable() is split
 * by words() and dispatched by run(), which hands some verbs on to runRename(), runSeveral() and
 * runLogic(). Queries go through readBack(), which turns the state of the simulated Logic or of
 * the program into text lines; "get" prints them, while "check" and "until" test them. One
 * condition at most is pending in m_waiting, and reading stops while an "until" waits, so commands
 * keep their order. Modal alerts are answered from the list the "answer" command fills.
 */
#include "SimulationControl.h"

#include "Program.h"
#include "Simulation.h"
#include "articulations/Articulations.h"
#include "bounces/Bounces.h"
#include "core/Clock.h"
#include "delays/Delais.h"
#include "desktop/Alerts.h"
#include "desktop/Application.h"
#include "finishing/Finition.h"
#include "logic/RecordState.h"
#include "measure/Mesure.h"
#include "measure/MesureLot.h"
#include "notifications/NotificationCenter.h"
#include "patches/PatchLib.h"
#include "projectwindows/ProjectWindows.h"
#include "projectwindows/Renommage.h"
#include "rename/RenommageLogic.h"
#include "shell/AppDelegate.h"
#include "sim/MidiPort.h"
#include "sim/SimulatedLogic.h"

#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

namespace vl {

namespace {

// The whole text must be a number: "12" and "1.5" pass, "12x" does not. On failure `value` becomes
// 0, so callers must test the result before using it.
bool number(const QString& text, double& value) {
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

// Inner quotes are written as they stand. A condition's text has to match this form, quotes
// included, when it spans a name and the field after it.
QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// The program is looked up once, here, so it must already be attached to the simulation for the
// pass lines to be printed. `notifications` may be null: the query for them then gives no lines.
SimulationControl::SimulationControl(Simulation& simulation, RecordingNotificationCenter* notifications,
                                     QObject* parent)
    : QObject(parent), m_simulation(simulation), m_notifications(notifications) {
    // Unbuffered matters because the notifier only sees what is still in the descriptor: with a
    // buffer, a second line arriving together with the first would be taken in unseen and wait for
    // more input. DontCloseHandle leaves standard input open when m_input goes.
    if (m_input.open(0, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        m_notifier = new QSocketNotifier(0, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SimulationControl::readable);
    }
    // Each pass is reported with its number, and a pending condition is tested at once, so a state
    // that lasts only until the next pass has a chance to be seen between two timer ticks.
    if (Program* program = simulation.program()) {
        AppDelegate* delegate = &program->delegate();
        connect(delegate, &AppDelegate::passed, this, [this, delegate] {
            say(QStringLiteral("pass ") + QString::number(delegate->mainLoop().tickCount()) +
                QLatin1Char(' ') + m_simulation.etat());
            checkWaiting();
        });
    }
    // Runs only while an "until" is pending. It catches changes that come without a pass, and it
    // is what ends the wait at the deadline if no passes come.
    m_timer = new QTimer(this);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &SimulationControl::checkWaiting);
    // No modal alert waits for a user nobody watches.
    Alerts::setResponder([this](const Alert& alert) { return answerAlert(alert); });
}

// The responder captures `this`, so it must not outlive the object.
SimulationControl::~SimulationControl() {
    Alerts::setResponder({});
}

// Flushed line by line: a reader at the other end of a pipe would otherwise get the answers late,
// in blocks.
void SimulationControl::say(const QString& line) {
    static QTextStream out(stdout);
    out << line << '\n';
    out.flush();
}

// Splits at spaces outside double quotes and drops the quotes: `select "Violin 1" Bass` gives
// select, Violin 1 and Bass. Quotes may also open inside a word, so a"b c" gives the one word ab
// c. An unclosed quote runs to the end of the line.
QStringList SimulationControl::words(const QString& line) {
    QStringList list;
    QString word;
    bool inQuotes = false;
    bool started = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            // Set even though no character has been added, so that "" counts as an empty word
            // instead of vanishing and shifting the arguments after it.
            started = true;
        } else if (!inQuotes && c.isSpace()) {
            if (started) list.append(word);
            word.clear();
            started = false;
        } else {
            word.append(c);
            started = true;
        }
    }
    // The last word has no space after it to close it.
    if (started) list.append(word);
    return list;
}

void SimulationControl::readable() {
    // Commands come as whole lines; reading one never waits for more than its own end.
    const QByteArray line = m_input.readLine();
    // A blank line still carries its line feed, so an empty result means there was nothing to
    // read. The notifier has to be turned off then, because a descriptor at its end stays readable
    // and would fire without pause.
    if (line.isEmpty()) {
        // End of input: the program goes on without commands.
        m_notifier->setEnabled(false);
        return;
    }
    const QString command = QString::fromUtf8(line).trimmed();
    // Blank lines are skipped without a reply. A known verb with wrong arguments is also answered
    // as unknown, since run() returns false for both.
    if (!command.isEmpty() && !run(command)) say(QStringLiteral("unknown command: ") + command);
}

// Gives the index of the button to press, with the suppression flag added when the matching answer
// says "remember". With no matching answer the first button is pressed, so an alert never holds up
// the run.
int SimulationControl::answerAlert(const Alert& alert) {
    int button = 0;
    bool remember = false;
    // Newest first: a later "answer" overrides an earlier one that matches the same alert, without
    // having to remove it.
    for (qsizetype i = m_answers.size() - 1; i >= 0; --i) {
        const StandingAnswer& a = m_answers[i];
        if (a.text != QLatin1String("*") && !alert.message.contains(a.text) &&
            !alert.informative.contains(a.text))
            continue;
        bool isIndex = false;
        // The button is given by index or by title: in an alert with OK and Cancel, both 1 and
        // Cancel choose the second. A title the alert does not have gives -1 from indexOf, which
        // std::max raises to 0.
        const int index = a.button.toInt(&isIndex);
        button = isIndex ? index : std::max<int>(0, int(alert.buttons.indexOf(a.button)));
        remember = a.remember;
        break;
    }
    // An index past the last button falls back to the first, as when an answer meant for three
    // buttons matches an alert with two.
    if (button >= alert.buttons.size()) button = 0;
    const QString chosen = alert.buttons.value(button);
    // Kept for the "alerts" query, with the informative text and the button titles that the
    // printed line leaves out.
    m_alerts.append(alert.message + QStringLiteral(" | ") + alert.informative + QStringLiteral(" | ") +
                    alert.buttons.join(QLatin1Char('/')) + QStringLiteral(" → ") + chosen);
    say(QStringLiteral("alert ") + quoted(alert.message) + QStringLiteral(" → ") + quoted(chosen));
    return remember ? (button | Alerts::suppressedFlag) : button;
}

// The result has two kinds of nothing: nullopt means the query is not understood, an empty list
// means it is understood but has nothing to show. startCondition() and "get" refuse the first,
// while the second is a valid answer that a condition can test.
std::optional<QStringList> SimulationControl::readBack(const QStringList& query) const {
    const QString what = query.value(0);
    sim::LogicModel& model = m_simulation.logic().model();
    QStringList lines;
    if (what == QLatin1String("regions")) {
        const QString track = query.value(1);
        // Held until the end of the branch, since the loop works on references into the model. The
        // other branches that walk the model's tracks and windows do the same.
        std::lock_guard guard(model.mutex());
        for (const sim::Region& r : model.regions().regions()) {
            if (!track.isEmpty() && r.track != track) continue;
            QStringList notes, played;
            for (const sim::RecordedNote& n : r.notes) {
                notes.append(n.articulation + QLatin1Char('@') + QString::number(n.beat, 'f', 2));
                if (!played.contains(n.articulation)) played.append(n.articulation);
            }
            lines.append(quoted(r.name) + QStringLiteral(" track=") + quoted(r.track) +
                         QStringLiteral(" delay=") + QString::number(r.delay) + QStringLiteral(" played=") +
                         played.join(QLatin1Char('+')) + QStringLiteral(" notes=") +
                         notes.join(QLatin1Char(',')) +
                         (r.selected ? QStringLiteral(" selected") : QString()));
        }
    } else if (what == QLatin1String("tracks")) {
        std::lock_guard guard(model.mutex());
        const sim::TracksArea& area = model.tracks();
        const QList<int> selected = area.selectedNumbers();
        // Track numbers start at 1, so the count itself is the last valid number.
        for (int n = 1; n <= area.count(); ++n) {
            const sim::Track& t = area.track(n);
            // Indexed by the value of the track's kind, so the order here must follow that
            // enumeration, and a kind added there needs its word here.
            static const char* const kinds[] = {"audio", "instrument", "folder", "summing"};
            lines.append(QString::number(n) + QLatin1Char(' ') + quoted(t.name) + QStringLiteral(" kind=") +
                         QLatin1String(kinds[int(t.kind)]) + QStringLiteral(" level=") +
                         QString::number(t.level) + QStringLiteral(" patch=") + quoted(t.patch) +
                         (selected.contains(n) ? QStringLiteral(" selected") : QString()));
        }
    } else if (what == QLatin1String("windows")) {
        std::lock_guard guard(model.mutex());
        // Hidden windows are left out. A line feed inside a window's kind is replaced, because
        // conditions count and search lines and each window has to stay on one.
        for (const auto& w : model.windows())
            if (!w->hidden)
                lines.append(QString(w->kind).replace(QLatin1Char('\n'), QStringLiteral(" — ")) +
                             QStringLiteral(" title=") + quoted(w->title) +
                             (w->minimized ? QStringLiteral(" minimised") : QString()));
    } else if (what == QLatin1String("status")) {
        if (Program* program = m_simulation.program())
            lines.append(QStringLiteral("delays: ") + program->delais().message());
    } else if (what == QLatin1String("rename")) {
        // Without a program the query is still valid and gives no lines, as in the other branches
        // that need one.
        if (Program* program = m_simulation.program()) {
            const Renommage& r = program->projectWindows().renommage();
            lines.append(QStringLiteral("project=") + quoted(r.projet().value_or(QString())) +
                         QStringLiteral(" busy=") + QString::number(int(r.occupe())) +
                         QStringLiteral(" message=") + quoted(r.message()));
            for (const Renommage::Ligne& l : r.lignes())
                lines.append(QString::number(l.id) + QLatin1Char(' ') + quoted(l.ancien) +
                             QStringLiteral(" → ") + quoted(l.nouveau) +
                             (l.coche ? QStringLiteral(" ticked") : QString()) +
                             QStringLiteral(" proposal=") + quoted(l.proposition));
        }
    } else if (what == QLatin1String("autorename")) {
        const RenommageLogic& r = RenommageLogic::current();
        lines.append(QStringLiteral("running=") + QString::number(int(r.enCours())) +
                     QStringLiteral(" step=") + r.etape());
    } else if (what == QLatin1String("project")) {
        std::lock_guard guard(model.mutex());
        lines.append(quoted(model.projectName()) + QStringLiteral(" path=") + quoted(model.projectPath()));
    } else if (what == QLatin1String("finishing")) {
        if (Program* program = m_simulation.program()) {
            const Finition& f = program->finition();
            lines.append(QStringLiteral("project=") + quoted(f.projet().value_or(QString())));
            // 1 only when there is a sheet and it is not marked done; no sheet at all gives 0 as
            // well.
            lines.append(QStringLiteral("offered=") + QString::number(int(f.fiche() && !f.fiche()->fait)));
            lines.append(QStringLiteral("busy=") + QString::number(int(f.occupe())) +
                         QStringLiteral(" done=") + QString::number(int(f.termine())) +
                         QStringLiteral(" succeeded=") + QString::number(int(f.reussi())));
            lines.append(QStringLiteral("step=") + f.etape());
        }
    } else if (what == QLatin1String("table")) {
        // The measured rows of the personal table for a track (its groups by the track's key).
        if (query.size() != 2) return std::nullopt;
        if (Program* program = m_simulation.program()) {
            Delais& delais = program->delais();
            delais.rechargerPerso(true);
            // A missing measure shows as "?", which keeps it apart from a measured 0.
            auto value = [](const std::optional<qint64>& v) {
                return v ? QString::number(*v) : QStringLiteral("?");
            };
            for (const DelaiGroupe& g : delais.perso().value(Delais::key(query[1])))
                for (const DelaiArticulation& row : g.articulations)
                    lines.append(quoted(row.nom) + QStringLiteral(" ms=") + QString::number(row.ms) +
                                 QStringLiteral(" m64=") + value(row.m64) + QStringLiteral(" m110=") +
                                 value(row.m110));
        }
    } else if (what == QLatin1String("several")) {
        if (Program* program = m_simulation.program()) {
            const MesureLot& lot = program->mesureLot();
            lines.append(QStringLiteral("busy=") + QString::number(int(lot.occupe())) +
                         QStringLiteral(" phase=") + quoted(lot.phase()));
            // `ok` has three states: while it is unset no outcome is written, so a condition on
            // "outcome=" holds only once a row has its result.
            for (const MesureLot::Piste& p : lot.pistes())
                lines.append(
                    quoted(p.nom) + QStringLiteral(" set=") + quoted(p.jeu) +
                    QStringLiteral(" articulations=") + QString::number(p.nArt) +
                    (p.coche ? QStringLiteral(" ticked") : QString()) + QStringLiteral(" result=") +
                    quoted(p.resultat) +
                    (p.ok ? (*p.ok ? QStringLiteral(" outcome=ok") : QStringLiteral(" outcome=failed"))
                          : QString()));
        }
    } else if (what == QLatin1String("alerts")) {
        lines = m_alerts;
    } else if (what == QLatin1String("bounces")) {
        if (Program* program = m_simulation.program())
            for (const BounceFichier& b : program->bounces().liste())
                lines.append(quoted(b.nom()) + QStringLiteral(" path=") + quoted(b.chemin));
    } else if (what == QLatin1String("bouncewatch")) {
        // The project whose folder the bounce list watches.
        if (Program* program = m_simulation.program())
            lines.append(QStringLiteral("project=") +
                         quoted(program->bounces().projet().value_or(QString())));
    } else if (what == QLatin1String("notifications")) {
        if (m_notifications)
            for (const NotificationRequest& n : m_notifications->added())
                lines.append(quoted(n.title) + QLatin1Char(' ') + quoted(n.body));
    } else if (what == QLatin1String("playhead")) {
        // A bare number, which is what the ">=" operator needs: `until 10 playhead >= 8` can be
        // tested as it is.
        lines.append(QString::number(model.regions().playhead(), 'f', 2));
    } else if (what == QLatin1String("patches")) {
        if (query.size() != 2) return std::nullopt;
        for (const TarnlyPatch& p : PatchLib::current().search(query[1]))
            lines.append(quoted(p.name) + QStringLiteral(" vendor=") + quoted(p.vendor) +
                         QStringLiteral(" bank=") + quoted(p.bank));
    } else if (what == QLatin1String("patchlib")) {
        const PatchLib& library = PatchLib::current();
        lines.append(QStringLiteral("busy=") + quoted(library.busy()) + QStringLiteral(" indexing=") +
                     QString::number(int(library.indexing())) + QStringLiteral(" message=") +
                     quoted(library.message()));
    } else if (what == QLatin1String("articulation")) {
        sim::MidiPort& port = m_simulation.logic().midi();
        Program* program = m_simulation.program();
        // Logic's view and the program's share one line, so a single condition can require both,
        // such as "logic=A program=A".
        lines.append(QStringLiteral("logic=") + port.articulation(port.selectedTrack()) +
                     QStringLiteral(" program=") +
                     (program ? program->articulations().listener().current() : QString()));
    } else if (what == QLatin1String("recording")) {
        lines.append(QStringLiteral("logic=") + QString::number(int(model.regions().recording())) +
                     QStringLiteral(" program=") + QString::number(int(RecordState::current().recording())));
    } else {
        return std::nullopt;
    }
    return lines;
}

// "#" compares the number of lines, ">=" the first line as a number, "~" wants a line containing
// the text and "!~" wants none. On an empty answer "~" fails and "!~" holds. `answer` receives the
// lines read, for the report of an unmet condition.
bool SimulationControl::holds(const Condition& condition, QStringList& answer) const {
    answer = readBack(condition.query).value_or(QStringList());
    if (condition.op == QLatin1String("#")) return answer.size() == condition.text.toInt();
    if (condition.op == QLatin1String(">=")) {
        bool ok = false, okLimit = false;
        const double value = answer.value(0).toDouble(&ok);
        const double limit = condition.text.toDouble(&okLimit);
        // Both sides must be numbers: a missing first line or a line of words is unmet, not taken
        // as 0.
        return ok && okLimit && value >= limit;
    }
    const bool found = std::any_of(answer.cbegin(), answer.cend(),
                                   [&](const QString& line) { return line.contains(condition.text); });
    return condition.op == QLatin1String("~") ? found : !found;
}

// Called at each pass, by the timer and once by startCondition(). It does nothing without a
// pending condition, so an extra call is harmless.
void SimulationControl::checkWaiting() {
    if (!m_waiting) return;
    QStringList answer;
    const bool met = holds(*m_waiting, answer);
    // An unmet condition stays pending until its deadline. For "check" the deadline is the moment
    // it was set, so it is settled on the first call.
    if (!met && Clock::current().now() < m_waiting->deadline) return;
    // Copied before the reset, which destroys the condition the text belongs to.
    const QString command = m_waiting->command;
    m_waiting.reset();
    m_timer->stop();
    // Reading resumes only now that the condition is over; "check" never stopped it, and enabling
    // it again changes nothing.
    if (m_notifier) m_notifier->setEnabled(true);
    say(met ? QStringLiteral("met ") + command
            : QStringLiteral("unmet ") + command + QStringLiteral(": ") + answer.join(QStringLiteral(" | ")));
}

// Two results: the return value says whether the command was understood, `failed` whether it could
// be carried out. Each test checks the number of words before indexing them, and number() fills
// `a` and `b` on the way.
bool SimulationControl::runLogic(const QStringList& w, bool& failed) {
    const QString verb = w.value(0);
    double a = 0, b = 0;
    if (verb == QLatin1String("select") && w.size() >= 2) {
        failed = !m_simulation.selectTracks(w.mid(1));
    } else if (verb == QLatin1String("click") && w.size() == 2) {
        failed = !m_simulation.clickTrack(w[1]);
    } else if (verb == QLatin1String("record") && w.size() == 2) {
        // Another word is refused instead of being taken as "off", so a typing error does not stop
        // a recording.
        if (w[1] != QLatin1String("on") && w[1] != QLatin1String("off")) return false;
        m_simulation.record(w[1] == QLatin1String("on"));
    } else if (verb == QLatin1String("playhead") && w.size() == 2 && number(w[1], a) && a >= 0) {
        // The playhead is not moved during a recording; the command fails and leaves it where it
        // is.
        failed = m_simulation.recording();
        if (!failed) m_simulation.logic().model().regions().setPlayhead(a);
    } else if (verb == QLatin1String("tempo") && w.size() == 2 && number(w[1], a) && a > 0) {
        m_simulation.setTempo(a);
    } else if (verb == QLatin1String("note") && (w.size() == 3 || w.size() == 4) && number(w[2], a)) {
        // The velocity is optional: `note Keyboard 60` plays note 60 at 90. Fractions are cut, so
        // 60.7 plays 60 too.
        if (w.size() == 4 && !number(w[3], b)) return false;
        failed = !m_simulation.playNote(w[1], int(a), w.size() == 4 ? int(b) : 90);
    } else if (verb == QLatin1String("switch") && w.size() == 3) {
        failed = !m_simulation.playKeySwitch(w[1], w[2]);
    } else if (verb == QLatin1String("delays") && w.size() == 1) {
        m_simulation.showDelaysPanel();
    } else if (verb == QLatin1String("open") && w.size() == 2) {
        failed = !m_simulation.openProject(w[1]);
    } else if (verb == QLatin1String("bounce") && w.size() == 1) {
        failed = !m_simulation.bounce();
    } else if (verb == QLatin1String("cc") && w.size() == 4 && number(w[2], a) && number(w[3], b)) {
        failed = !m_simulation.sendController(w[1], int(a), int(b));
    } else {
        return false;
    }
    return true;
}

// The program is used without a test, so the caller must have made sure there is one, as run()
// does. Rows are addressed by their old name.
bool SimulationControl::runRename(const QStringList& words, bool& failed) {
    const QString argument = words.value(1);
    Renommage& r = m_simulation.program()->projectWindows().renommage();
    // Gives the first row with that exact old name, or null, which the callers turn into a
    // failure.
    auto line = [&r](const QString& name) -> const Renommage::Ligne* {
        for (const Renommage::Ligne& l : r.lignes())
            if (l.ancien == name) return &l;
        return nullptr;
    };
    if (argument == QLatin1String("open") && words.size() == 2) {
        r.ouvrirManuel();
    } else if (argument == QLatin1String("set") && words.size() == 4) {
        const Renommage::Ligne* l = line(words[2]);
        failed = !l;
        if (l) r.editName(l->id, words[3]);
    } else if (argument == QLatin1String("accept") && words.size() == 3) {
        const Renommage::Ligne* l = line(words[2]);
        // A row without a proposal fails here; accepting it would replace the name with nothing.
        failed = !l || l->proposition.isEmpty();
        if (!failed) r.editName(l->id, l->proposition);
    } else if (argument == QLatin1String("run") && words.size() == 2) {
        // Starts only when no renaming is under way and at least one row has something to rename.
        failed = r.occupe() || r.aRenommer() == 0;
        if (!failed) r.renommer();
    } else {
        return false;
    }
    return true;
}

bool SimulationControl::runSeveral(const QStringList& words, bool& failed) {
    const QString argument = words.value(1);
    // The "Measure several tracks" window: open (reads the tracks), tick or untick a row, run.
    Program* program = m_simulation.program();
    if (!program) return false;
    MesureLot& lot = program->mesureLot();
    if (argument == QLatin1String("open") && words.size() == 2) {
        lot.ouvrir();
    } else if ((argument == QLatin1String("tick") || argument == QLatin1String("untick")) &&
               words.size() == 3) {
        const auto it = std::find_if(lot.pistes().cbegin(), lot.pistes().cend(),
                                     [&](const MesureLot::Piste& p) { return p.nom == words[2]; });
        // Rows cannot be ticked or unticked while the measuring is busy, and an unknown track name
        // fails in the same way.
        failed = it == lot.pistes().cend() || lot.occupe();
        if (!failed) lot.setCoche(it->id, argument == QLatin1String("tick"));
    } else if (argument == QLatin1String("run") && words.size() == 2) {
        // Needs an idle window and at least one ticked row; otherwise nothing is started.
        failed = lot.occupe() || lot.cochees().isEmpty();
        if (!failed) lot.lancer(lot.mesurer());
    } else {
        return false;
    }
    return true;
}

// Reads `check <query> <operator> <text>` or `until <seconds> <query> <operator> <text>`. In
// `until 5 tracks # 3` the query starts at word 2 and the operator is word 3, so the query is
// "tracks" and the text "3".
bool SimulationControl::startCondition(const QString& command, const QStringList& words) {
    const QString verb = words.value(0);
    const QString argument = words.value(1);
    // The operator splits the query from the text, which is taken as written.
    const bool waits = verb == QLatin1String("until");
    double seconds = 0;
    if (waits && !number(argument, seconds)) return false;
    const qsizetype queryStart = waits ? 2 : 1;
    qsizetype at = -1;
    for (qsizetype i = queryStart; i < words.size() && at < 0; ++i)
        if (words[i] == QLatin1String("~") || words[i] == QLatin1String("!~") ||
            words[i] == QLatin1String("#") || words[i] == QLatin1String(">="))
            at = i;
    // Refuses a line without an operator (-1) as well as one whose operator comes first, which
    // leaves no query.
    if (at <= queryStart) return false;
    const QString op = words[at];
    // The text is cut from the raw command, because words() would drop its quotes and merge its
    // spaces. In `check tracks ~ "Bass" kind=audio` the quotes are part of what is looked for. The
    // 2 skips the spaces around the operator.
    const qsizetype opAt = command.indexOf(QLatin1Char(' ') + op + QLatin1Char(' '));
    Condition condition{command, words.mid(queryStart, at - queryStart), op,
                        opAt < 0 ? QString() : command.mid(opAt + op.size() + 2).trimmed(),
                        Clock::current().now() + seconds};
    // One pair of quotes around the whole text is removed, so "Bass" looks for Bass.
    if (condition.text.size() >= 2 && condition.text.startsWith(QLatin1Char('"')) &&
        condition.text.endsWith(QLatin1Char('"')))
        condition.text = condition.text.mid(1, condition.text.size() - 2);
    // A trial reading: a query that is not understood is refused here, before anything is pending,
    // instead of waiting for its deadline.
    if (!readBack(condition.query)) return false;
    m_waiting = condition;
    if (waits) {
        // The next command is read once this one has its answer.
        if (m_notifier) m_notifier->setEnabled(false);
        m_timer->start();
    }
    // Gives "check" its answer straight away, and "until" too when its condition already holds.
    checkWaiting();
    return true;
}

// Returns false, without printing a reply, when the command is not understood; readable() then
// reports it. Most verbs end at the common "ok" or "failed" line, while "state", "quit", "check",
// "until" and "busy" return before it.
bool SimulationControl::run(const QString& command) {
    const QStringList words = SimulationControl::words(command);
    const QString verb = words.value(0);
    const QString argument = words.value(1);
    bool failed = false;
    if (verb == QLatin1String("front")) {
        if (argument == QLatin1String("logic"))
            m_simulation.logicDevant();
        else if (argument == QLatin1String("finder"))
            m_simulation.finderDevant();
        else if (argument == QLatin1String("self"))
            m_simulation.programmeDevant();
        else
            return false;
    } else if (verb == QLatin1String("window")) {
        // A window that cannot be opened is answered as an unknown command, not as a failed one.
        if (!m_simulation.fenetre(argument)) return false;
    } else if (verb == QLatin1String("pause")) {
        m_simulation.pause(true);
    } else if (verb == QLatin1String("resume")) {
        m_simulation.pause(false);
    } else if (verb == QLatin1String("minimise")) {
        m_simulation.minimiserLogic(true);
    } else if (verb == QLatin1String("restore")) {
        m_simulation.minimiserLogic(false);
    } else if (verb == QLatin1String("pointer") || verb == QLatin1String("press")) {
        double x = 0, y = 0;
        if (!number(argument, x) || !number(words.value(2), y)) return false;
        if (verb == QLatin1String("pointer"))
            m_simulation.movePointer({x, y});
        else
            m_simulation.pressLeft({x, y});
    } else if (verb == QLatin1String("button")) {
        if (argument != QLatin1String("down") && argument != QLatin1String("up")) return false;
        m_simulation.holdLeftButton(argument == QLatin1String("down"));
    } else if (verb == QLatin1String("screen2")) {
        if (argument != QLatin1String("on") && argument != QLatin1String("off")) return false;
        m_simulation.setSecondScreen(argument == QLatin1String("on"));
    } else if (verb == QLatin1String("state")) {
        say(QStringLiteral("state ") + m_simulation.etat());
        return true;
    } else if (verb == QLatin1String("quit")) {
        // Said before the program is asked to end, while the output can still be written.
        say(QStringLiteral("quitting"));
        Application::terminate();
        return true;
    } else if (verb == QLatin1String("answer")) {
        // `answer <text> <button> [remember]`: the text is looked for in the alert's message and
        // informative text, and "*" matches whatever the alert says. The answer stays in force for
        // later alerts.
        if (words.size() < 3 || words.size() > 4) return false;
        if (words.size() == 4 && words[3] != QLatin1String("remember")) return false;
        m_answers.append({words[1], words[2], words.size() == 4});
    } else if (verb == QLatin1String("rename") && m_simulation.program()) {
        if (!runRename(words, failed)) return false;
    } else if (verb == QLatin1String("patch") && argument == QLatin1String("add") && words.size() == 3) {
        failed = !m_simulation.addPatch(words[2]);
    } else if (verb == QLatin1String("patches") && argument == QLatin1String("index") && words.size() == 2) {
        PatchLib::current().autoIndex(true);
    } else if (verb == QLatin1String("create") && words.size() >= 2) {
        // The patch search's results, each taken by its exact name.
        PatchLib& library = PatchLib::current();
        QList<TarnlyPatch> chosen;
        // The search may return other patches for a name, so only one whose name is equal is
        // taken. A name without such a match adds nothing to `chosen`.
        for (const QString& name : words.mid(1)) {
            const QList<TarnlyPatch> found = library.search(name);
            const auto it = std::find_if(found.cbegin(), found.cend(),
                                         [&](const TarnlyPatch& p) { return p.name == name; });
            if (it != found.cend()) chosen.append(*it);
        }
        // All or nothing: with `create A B` and only A found, 1 differs from 2 and no patch is
        // created. A busy library fails the command as well.
        failed = chosen.size() != words.size() - 1 || !library.busy().isEmpty();
        if (!failed) library.createMany(chosen);
    } else if (verb == QLatin1String("measure") && words.size() == 1) {
        // The status menu's command: measures the delays of the selected track.
        failed = MesureTarnly::enCours();
        if (!failed) MesureTarnly::demarrer();
    } else if (verb == QLatin1String("several")) {
        if (!runSeveral(words, failed)) return false;
    } else if (verb == QLatin1String("autorename") && words.size() == 1) {
        RenommageLogic::current().lancer();
    } else if (verb == QLatin1String("finish") && words.size() == 1) {
        // The finishing panel's button: the planned stacks are built.
        Program* program = m_simulation.program();
        // The order counts: the program is tested before it is used. Without a sheet, or while the
        // work is under way, the command fails.
        failed = !program || !program->finition().fiche() || program->finition().occupe();
        if (!failed) program->finition().garderDossier();
    } else if (verb == QLatin1String("get")) {
        // Each line is printed after the query's name, and the closing "ok" tells the reader that
        // the list is complete, even when it is empty.
        const std::optional<QStringList> lines = readBack(words.mid(1));
        if (!lines) return false;
        for (const QString& line : *lines)
            say(argument + QLatin1Char(' ') + line);
    } else if (verb == QLatin1String("check") || verb == QLatin1String("until")) {
        return startCondition(command, words);
    } else if (verb == QLatin1String("busy")) {
        // A busy machine: the command is played, then the main loop is held, so that the program
        // gets round late to what it set off (MIDI, Logic's changes) while Logic goes on.
        double seconds = 0;
        // Takes the raw text from the third word on, so quoted names survive: `busy 2 select
        // "Violin 1"` runs `select "Violin 1"`.
        const QString rest = command.trimmed().section(QLatin1Char(' '), 2, -1, QString::SectionSkipEmpty);
        const QString inner = words.value(2);
        // The hold must be above 0 and at most 10 seconds. Conditions are refused inside it, since
        // a pending "until" depends on the timer, which the held loop cannot serve.
        if (!number(argument, seconds) || seconds <= 0 || seconds > 10 || rest.isEmpty() ||
            inner == QLatin1String("busy") || inner == QLatin1String("until") ||
            inner == QLatin1String("check"))
            return false;
        // The inner command prints its own reply, so "busy" adds none. The hold follows even when
        // that reply is "failed"; only a command that is not understood skips it.
        if (!run(rest)) return false;
        Clock::current().block(seconds);
        return true;
    } else if (!runLogic(words, failed)) {
        return false;
    }
    // The command is repeated in full, so that a reader can match the reply with what was sent.
    say((failed ? QStringLiteral("failed ") : QStringLiteral("ok ")) + command);
    return true;
}

} // namespace vl

#include "moc_SimulationControl.cpp"
