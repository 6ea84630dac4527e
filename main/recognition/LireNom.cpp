/*
 * Reads the name of a track's instrument off the screen: waits for the rack to show the track,
 * opens the instrument's window, captures and analyses it until a name comes out, then closes it.
 * lireNom() runs these steps in order, and they hand their findings on in one Read. The last
 * lines, the frame of a window left open and the action that closes it are kept in the installed
 * LeftRead, outside any single read, where placer() and fermerLaissee() find them. Each new read
 * first runs that kept action, so two left windows do not pile up.
 */
#include "LireNom.h"

#include "Amelioration.h"
#include "Analyser.h"
#include "Ocr.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/CocoaFormat.h"
#include "core/Trace.h"
#include "desktop/Alerts.h"
#include "desktop/ScreenSpace.h"
#include "input/Input.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicAX.h"
#include "logic/PluginOpener.h"
#include "rack/PluginPlacement.h"
#include "rack/Rack.h"

#include <QPointer>

#include <algorithm>

namespace vl::KontaktLecture {

namespace {

constexpr std::uint16_t keyK = 40;
constexpr int tries = 11;
constexpr qsizetype loggedLines = 150;

LeftRead& left() {
    return Installed<LeftRead>::get();
}

QString quoted(const QString& piste) {
    return QStringLiteral("« ") + piste + QStringLiteral(" »");
}

// The instrument's window among Logic's: the one titled exactly `piste`, else a new one (not in
// `before`) that is no project window and is wider than 150 points.
ax::Element fenetre(const ax::Element& app, const QString& piste, const QList<ax::Element>& before) {
    const QList<ax::Element> windows = PluginOpener::windows(app);
    // Every title is tried before any new window is considered, so an exact match wins whatever
    // the order of the list.
    for (const ax::Element& w : windows)
        if (LogicAX::title(w) == piste) return w;
    for (const ax::Element& w : windows)
        if (!before.contains(w) && !LogicAX::title(w).contains(QLatin1String(".logicx")) &&
            PluginOpener::frame(w).width() > 150)
            return w;
    return {};
}

Task<ax::Element> attendre(const ax::Element& app, const QString& piste, const QList<ax::Element>& before) {
    // Thirty looks 0.1 second apart, about three seconds; a null element then tells the caller
    // that no window came.
    for (int i = 0; i < 30; ++i) {
        if (ax::Element w = fenetre(app, piste, before); !w.isNull()) co_return w;
        co_await sleep(0.1);
    }
    co_return ax::Element{};
}

QString box(double v) {
    return formatCocoa(QStringLiteral("%3.0f"), {v});
}

} // namespace

const QList<Ligne>& dernieresLignes() {
    return left().lines;
}

void clearLastLines() {
    left().lines.clear();
}

std::optional<QRectF> cadreLaisse() {
    return left().frame;
}

void setCadreLaisse(const std::optional<QRectF>& frame) {
    // A procedure's clean-up may run as its owner goes, after the run's objects: nothing to forget then.
    if (!frame && !Installed<LeftRead>::find()) return;
    left().frame = frame;
}

void fermerLaissee() {
    // Looks without assuming that a LeftRead is there, since this may be called when none is
    // installed.
    LeftRead* l = Installed<LeftRead>::find();
    if (!l) return;
    // The action is taken out before it runs, so a second or nested call does not run it again.
    if (auto close = std::exchange(l->close, nullptr)) close();
    l->frame.reset();
}

QString chrono(double start) {
    return formatCocoa(QStringLiteral("%.2f s"), {Clock::current().now() - start});
}

QPointF placement(const QRectF& cadre, const QSizeF& alerte, const QRectF& visible, double screenHeight) {
    // Turns the frame from an origin at the top to one at the bottom: on a screen 1000 high, a
    // window at y 100 and 400 high gets y 1000 - 500 = 500. The visible area is read in these same
    // axes, and the result is the alert's bottom left corner.
    const QRectF r(cadre.x(), screenHeight - cadre.bottom(), cadre.width(), cadre.height());
    const double w = alerte.width(), h = alerte.height();
    // The alert goes on the side with more room, 20 points from the window, and to the right when
    // equal. In a visible area from 0 to 1440, a window from 200 to 800 leaves 640 on the right
    // and 200 on the left, so x is 820.
    double x = visible.right() - r.right() >= r.left() - visible.left() ? r.right() + 20 : r.left() - w - 20;
    double y = r.center().y() - h * 0.5;
    // Keeps a margin of 10 points. The upper limit is applied last, so it wins when the alert is
    // too large for both.
    x = std::min(std::max(x, visible.left() + 10), visible.right() - w - 10);
    y = std::min(std::max(y, visible.top() + 10), visible.bottom() - h - 10);
    return {x, y};
}

void placer(Alert& alert) {
    // With no window left open, the alert's placement is not changed.
    const std::optional<QRectF> cadre = left().frame;
    if (!cadre) return;
    // The frame is copied, since the kept one may be reset before the alert asks for its place.
    // The screens are read only when it asks.
    alert.place = [cadre = *cadre](QSizeF size) -> std::optional<QPointF> {
        const QList<Screen> screens = ScreenSpace::screens();
        if (screens.isEmpty()) return std::nullopt;
        return placement(cadre, size, screens.first().visibleFrame, screens.first().frame.height());
    };
}

namespace {

// One read of a track's instrument: what its steps find and hand on.
struct Read {
    QString piste;
    QString quotedTrack;
    std::int32_t pid = 0;
    ax::Element app;
    // Set by rackShowsTrack() before it returns true; openWindow() and closeWindow() dereference
    // it and must not run without it.
    std::optional<RackSlot> slot;
    // Becomes null if the rack goes away while the read is suspended, so it is tested before use.
    QPointer<Rack> rack;
    QString lecteur;
    bool kontakt = false;
    // The windows listed before anything was opened; fenetre() tells a new window by its absence
    // from this list.
    QList<ax::Element> before;
    ax::Element window;
    // The window was there before the read, which therefore does not close it.
    bool alreadyOpen = false;
    // The key K opened the window, not the rack, so the rack cannot be asked to close it.
    bool parK = false;
    // The window is left open for the user (a guess to confirm, a page to leave, a last try).
    bool laisser = false;
};

void traceLines(const QList<Ligne>& lines, bool withHeight) {
    for (qsizetype i = 0; i < std::min(lines.size(), loggedLines); ++i) {
        // The position is written in hundredths of the picture, from the left and from the top: a
        // line with y 0.85 and height 0.05 has its top edge at 0.90 and shows 10. The height is in
        // thousandths.
        const QRectF& b = lines[i].box;
        QString line =
            QStringLiteral("    ") + box(b.left() * 100) + QLatin1Char(' ') + box((1 - b.bottom()) * 100);
        if (withHeight) line += QLatin1Char(' ') + box(b.height() * 1000);
        writeTrace(lcReportLog(), line + QStringLiteral("  ") + lines[i].text);
    }
}

// The rack shows the track with its instrument (two seconds at most); false when it does not.
Task<bool> rackShowsTrack(Read& read) {
    const QString cle = LogicAX::fold(read.piste);
    for (int i = 0; i < 20; ++i) {
        if (Rack* r = Installed<Rack>::find()) {
            // Refreshed at every turn, as the test below needs the rack's present track and
            // instrument.
            r->refresh();
            if (LogicAX::fold(r->trackName()) == cle && r->instrument()) {
                read.slot = r->instrument();
                read.rack = r;
                read.lecteur = read.slot->name;
                read.kontakt = read.lecteur.toLower().contains(QLatin1String("kontakt"));
                co_return true;
            }
        }
        co_await sleep(0.1);
    }
    Rack* r = Installed<Rack>::find();
    writeTrace(lcReportLog(), read.quotedTrack +
                                  QStringLiteral(" : le rack ne montre pas cette piste (rack sur « ") +
                                  (r ? r->trackName() : QStringLiteral("—")) + QStringLiteral(" »)"));
    co_return false;
}

// The instrument's window open (through the rack, else the key K) and in front, Kontakt's browser
// closed; false when no window opened.
Task<bool> openWindow(Read& read) {
    // Must be taken before the window is opened; otherwise the new one would count as old and be
    // found only by its title.
    read.before = PluginOpener::windows(read.app);
    const double ouverture = Clock::current().now();
    // The list was only just taken, so in practice an exact title alone can match here.
    read.window = fenetre(read.app, read.piste, read.before);
    read.alreadyOpen = !read.window.isNull();
    if (!read.alreadyOpen) {
        if (read.rack) read.rack->toggle(*read.slot);
        read.window = co_await attendre(read.app, read.piste, read.before);
        if (read.window.isNull()) {
            // Second way, when the rack opened nothing in three seconds: Logic is brought to the
            // front and given a moment before it receives the key press and release.
            if (const auto running = LogicAX::app()) running->activate();
            co_await sleep(0.2);
            Input::current().postKeyToProcess(read.pid, keyK, true, 0);
            Input::current().postKeyToProcess(read.pid, keyK, false, 0);
            read.window = co_await attendre(read.app, read.piste, read.before);
            read.parK = !read.window.isNull();
        }
    }
    if (read.window.isNull()) {
        QStringList titles;
        for (const ax::Element& w : PluginOpener::windows(read.app))
            titles << quoted(LogicAX::title(w));
        writeTrace(lcReportLog(),
                   read.quotedTrack + QStringLiteral(" [") + read.lecteur +
                       QStringLiteral(
                           "] : la fenêtre de l'instrument ne s'est pas ouverte (fenêtres de plugins : ") +
                       (titles.isEmpty() ? QStringLiteral("aucune") : titles.join(QStringLiteral(", "))) +
                       QStringLiteral(")"));
        co_return false;
    }
    read.window.performAction(ax::action::kRaise);
    if (read.kontakt) {
        // The walk stops at the first "Close Browser" button; the pause after the press lets the
        // window redraw before it is captured.
        for (const PluginOpener::Node& node : PluginOpener::walk(read.window, 800, 12, {}, 0.4))
            if (node.role == ax::role::kButton && node.title == QLatin1String("Close Browser")) {
                node.el.performAction(ax::action::kPress);
                writeTrace(lcReportLog(),
                           read.quotedTrack +
                               QStringLiteral(" : navigateur de Kontakt fermé (Close Browser)"));
                co_await sleep(0.3);
                break;
            }
    }
    writeTrace(lcReportLog(), read.quotedTrack + QStringLiteral(" : fenêtre ouverte en ") +
                                  chrono(ouverture) +
                                  (read.parK ? QStringLiteral(" (touche K)") : QString()));
    co_return true;
}

// Up to eleven captures of the window, until one gives a name.
Task<Name> readWindow(Read& read) {
    const double lecture = Clock::current().now();
    co_await sleep(0.2);
    const QString playerLower = read.lecteur.toLower();
    for (int essai = 1; essai <= tries; ++essai) {
        // Looked up again at each try, as the window may have changed or gone since the last one;
        // without it the track's name serves as the title to capture.
        const ax::Element w = fenetre(read.app, read.piste, read.before);
        const QString titre = w.isNull() ? read.piste : LogicAX::title(w);
        const QList<Ligne> lines = co_await ocr(titre, read.pid);
        const Name name = analyser(lines, read.lecteur);
        if (name) {
            // A guessed name is returned too, but the lines and the window stay for the user to
            // confirm it.
            if (generique()) {
                left().lines = lines;
                read.laisser = true;
                writeTrace(lcReportLog(),
                           read.quotedTrack + QStringLiteral(" [") + read.lecteur +
                               QStringLiteral("] nom deviné (lecteur sans règle) : à confirmer"));
            }
            writeTrace(lcReportLog(), read.quotedTrack + QStringLiteral(" [") + read.lecteur +
                                          QStringLiteral("] lu à l'essai ") + QString::number(essai) +
                                          QStringLiteral(" en ") + chrono(lecture) + QStringLiteral(" (") +
                                          origine() + QStringLiteral(")"));
            if (read.kontakt) traceLines(lines, true);
            co_return name;
        }
        static const QRegularExpression home(
            QStringLiteral("(?i)show credits|diagnostics|check for updates"));
        // Keyscape's home page shows no sound name, so further tries are pointless: the read ends
        // with an empty name and leaves the window open for the user to leave that page.
        if (playerLower.contains(QLatin1String("keyscape")) &&
            std::any_of(lines.begin(), lines.end(), [](const Ligne& l) { return l.text.contains(home); })) {
            writeTrace(lcReportLog(), read.quotedTrack + QStringLiteral(" : Keyscape sur sa page d'accueil"));
            read.laisser = true;
            co_return name;
        }
        // After the last failure the texts are noted for this player, and the lines and the window
        // are kept so that the user can still give the name.
        if (essai == tries) {
            QStringList textes;
            for (const Ligne& l : lines)
                textes << l.text;
            Amelioration::noterNonLu(read.lecteur, textes);
            left().lines = lines;
            read.laisser = true;
            writeTrace(lcReportLog(), read.quotedTrack + QStringLiteral(" [") + read.lecteur +
                                          QStringLiteral("] dernier essai, ") +
                                          QString::number(lines.size()) + QStringLiteral(" textes :"));
            traceLines(lines, false);
            co_return name;
        }
        // Ten such pauses and the first 0.2 second make 2.7 seconds of waiting at most, besides
        // the captures.
        co_await sleep(0.25);
    }
    co_return std::nullopt;
}

// A window the read opened is closed, or left open with what closes it kept.
void closeWindow(const Read& read) {
    if (read.alreadyOpen) return;
    // Everything is captured by value, because the action may be kept and run long after this Read
    // is gone.
    auto fermer = [parK = read.parK, app = read.app, piste = read.piste, before = read.before,
                   rack = read.rack, slot = *read.slot] {
        // The rack closes what it opened while it still holds the slot open. A window the key K
        // opened, or one the rack has let go of (it moved to another track since), is closed by its
        // own button.
        if (!parK && rack && rack->openID() == slot.id) {
            rack->toggle(slot);
            return;
        }
        // Found afresh when the action runs; if the window has gone meanwhile, nothing is pressed.
        const ax::Element w = fenetre(app, piste, before);
        const ax::Element button =
            w.isNull() ? ax::Element{} : LogicAX::el(LogicAX::attr(w, ax::attr::kCloseButton));
        if (!button.isNull()) button.performAction(ax::action::kPress);
    };
    if (!read.laisser) return fermer();
    // Kept for fermerLaissee(), which the next read calls first.
    left().close = std::move(fermer);
    const ax::Element w = fenetre(read.app, read.piste, read.before);
    // No frame is kept when the window is already gone, and placer() then does nothing.
    left().frame = w.isNull() ? std::nullopt : std::optional<QRectF>(PluginOpener::frame(w));
}

} // namespace

Task<Name> lireNom(QString piste) {
    // Comes before the new windows are listed, so that the window of the previous read is asked to
    // close first.
    fermerLaissee();
    left().lines.clear();

    const std::optional<RunningApplication> logic = LogicAX::app();
    if (!logic) {
        writeTrace(lcReportLog(), QStringLiteral("Logic absent"));
        co_return std::nullopt;
    }
    Read read;
    read.piste = piste;
    read.quotedTrack = quoted(piste);
    read.pid = logic->processIdentifier();
    read.app = ax::Element::application(read.pid);
    // Limits each accessibility call to one second, so a busy Logic cannot hold the read up for
    // long.
    read.app.setMessagingTimeout(1.0f);
    const double debut = Clock::current().now();
    // Holds references to this coroutine's locals, so it must only be called from here.
    auto resume = [&] {
        writeTrace(lcReportLog(),
                   read.quotedTrack +
                       QStringLiteral(" : lecture complète (rack + ouverture + lecture + fermeture) en ") +
                       chrono(debut));
    };
    const bool shown = co_await rackShowsTrack(read);
    // The window is opened only once the rack shows the track, which is what fills the slot. If
    // either step fails there is no window to close, and the read ends with the duration alone.
    if (!shown || !co_await openWindow(read)) {
        resume();
        co_return std::nullopt;
    }
    const Name name = co_await readWindow(read);
    // Closed before the last trace, so the reported duration covers the closing as well.
    closeWindow(read);
    writeTrace(lcReportLog(),
               read.quotedTrack + QStringLiteral(" → ") + name.value_or(QStringLiteral("rien trouvé")));
    resume();
    co_return name;
}

} // namespace vl::KontaktLecture
