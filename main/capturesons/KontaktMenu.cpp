/*
 * Drives Kontakt's menus by reading the window's text and clicking where the wanted line was
 * found. `commandeLua` prepares one command, then tries up to three menu paths until the script
 * answers. Each path goes through `menuKontakt`, which locates the logo, opens the menu and clicks
 * an entry, turning recognised boxes into screen points with `pointDeClic`. The flag `luaLance` of
 * the current `CaptureSons` carries over from one command to the next and decides whether the
 * quickest path is tried first. The fixed pauses matter, since each reading must come after the
 * menu has been drawn.
 */
#include "KontaktMenu.h"

#include "CaptureSons.h"
#include "NextSoundArrow.h"
#include "ax/Attributes.h"
#include "core/Blanks.h"
#include "core/Trace.h"
#include "input/Input.h"
#include "logic/Gesture.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicAX.h"
#include "logic/PluginOpener.h"
#include "recognition/Ocr.h"
#include "workspace/RunningApplication.h"

namespace vl::KontaktMenu {

namespace {

void activerLogic() {
    if (const auto& logic = CaptureSons::current().logic) logic->activate();
}

// The window's recognised lines; none without Logic's application.
Task<QList<KontaktLecture::Ligne>> lignes(ax::Element window) {
    const auto& logic = CaptureSons::current().logic;
    if (!logic || logic->isNull()) co_return QList<KontaktLecture::Ligne>{};
    // Copied before the suspension, since `logic` refers to shared state that may change while the
    // recognition runs.
    const std::int32_t pid = logic->processIdentifier();
    QList<KontaktLecture::Ligne> read = co_await KontaktLecture::ocr(LogicAX::title(window), pid);
    co_return read;
}

// The texts of the first 30 lines joined by " | ".
QString vus(const QList<KontaktLecture::Ligne>& lines) {
    QStringList texts;
    for (const KontaktLecture::Ligne& line : lines.mid(0, 30))
        texts.append(line.text);
    return texts.join(QStringLiteral(" | "));
}

void pressKey(std::uint16_t code) {
    Input::current().keyStroke(code);
}

// The prefix must be in lower case, because `menuKontakt` lowers each line before testing it. It
// is captured by value, so the predicate stays valid across the suspensions.
std::function<bool(const QString&)> commencePar(const char* start) {
    const QString prefix = QString::fromLatin1(start);
    return [prefix](const QString& text) { return text.startsWith(prefix); };
}

} // namespace

// The length limit leaves room for three characters after the name and rejects longer lines such
// as "KONTAKT Library", which has 15.
bool logo(const QString& text) {
    const QString t = trimSpacesAndTabs(text);
    return t.startsWith(QLatin1String("KONTAKT")) && t.size() < 11;
}

// The vertical axis is flipped. For a frame at (100, 50) measuring 800 by 600 and a box centred on
// (0.5, 0.9), the point is (500, 110): 50 + 600 × 0.1.
QPointF pointDeClic(const QRectF& frame, const QRectF& box) {
    return {frame.left() + frame.width() * box.center().x(),
            frame.top() + frame.height() * (1 - box.center().y())};
}

Task<void> cliquer(QPointF point) {
    activerLogic();
    co_await Gesture::clickAt(point);
}

Task<void> taper(QString text) {
    // Checked once, before the first character; the focus is not tested again while typing.
    if (LogicAX::champSaisie().isNull()) {
        writeTrace(lcReportLog(), QStringLiteral("frappe annulée : aucun champ de saisie actif (« ") + text +
                                      QStringLiteral(" »)"));
        co_return;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0) co_await sleep(0.008);
        Input::current().typeText(QString(text[i]));
    }
}

// True means that the entry was clicked, not that it had any effect; `commandeLua` relies on the
// answer file for that.
Task<bool> menuKontakt(ax::Element window, QString label, std::function<bool(const QString&)> item) {
    for (int essai = 1; essai <= 3; ++essai) {
        window.performAction(ax::action::kRaise);
        activerLogic();
        co_await sleep(0.3);
        // Serves for both clicks of the attempt, so the window must not move between the logo and
        // the menu entry.
        const QRectF frame = PluginOpener::frame(window);
        const QList<KontaktLecture::Ligne> avant = co_await lignes(window);
        const KontaktLecture::Ligne* logoLine = nullptr;
        for (const KontaktLecture::Ligne& line : avant)
            if (logo(line.text)) {
                logoLine = &line;
                break;
            }
        if (!logoLine) {
            writeTrace(lcReportLog(),
                       QStringLiteral("capture Lua : logo KONTAKT introuvable (essai %1)").arg(essai));
            // No menu was opened here, so the attempt ends without the Escape key used further
            // down.
            co_await sleep(0.6);
            continue;
        }
        co_await cliquer(pointDeClic(frame, logoLine->box));
        co_await sleep(0.9);
        const QList<KontaktLecture::Ligne> menu = co_await lignes(window);
        for (const KontaktLecture::Ligne& line : menu)
            if (item(trimSpacesAndTabs(line.text).toLower())) {
                co_await cliquer(pointDeClic(frame, line.box));
                co_return true;
            }
        writeTrace(lcReportLog(), QStringLiteral("capture Lua : « ") + label +
                                      QStringLiteral(" » absent du menu (essai %1) — vu : ").arg(essai) +
                                      vus(menu));
        // Closes the menu, so that the next attempt clicks the logo with no menu open.
        pressKey(KeyCode::escape);
        co_await sleep(0.5);
    }
    co_return false;
}

Task<std::optional<KontaktLua::Answer>> commandeLua(ax::Element window, QString commande, QString argument,
                                                    double delai) {
    CaptureSons& c = CaptureSons::current();
    // Prepared once for all three paths: they share the token, so an answer to a script started by
    // an earlier path is still accepted during a later wait.
    const QString token = KontaktLua::preparer(commande, argument);

    // The flag is set only after an answer, since "Rerun" depends on a script having run before.
    // When the entry is missing or no answer comes, the other two paths are still tried, and the
    // waits can add up to three times `delai`.
    if (c.luaLance) {
        const bool clique =
            co_await menuKontakt(window, QStringLiteral("Rerun last Lua Script"), commencePar("rerun"));
        if (clique) {
            std::optional<KontaktLua::Answer> answer = co_await KontaktLua::attendre(token, delai);
            if (answer) co_return answer;
        }
    }

    const bool recent =
        co_await menuKontakt(window, QStringLiteral("Run recent Lua script"), commencePar("run recent"));
    if (recent) {
        co_await sleep(0.8);
        const QRectF frame = PluginOpener::frame(window);
        const QList<KontaktLecture::Ligne> sous = co_await lignes(window);
        const KontaktLecture::Ligne* script = nullptr;
        for (const KontaktLecture::Ligne& line : sous)
            if (line.text.toLower().contains(QLatin1String("velmortarnly"))) {
                script = &line;
                break;
            }
        if (script) {
            co_await cliquer(pointDeClic(frame, script->box));
            std::optional<KontaktLua::Answer> answer = co_await KontaktLua::attendre(token, delai);
            if (answer) {
                c.luaLance = true;
                writeTrace(lcReportLog(),
                           QStringLiteral("capture Lua : script lancé par « Run recent Lua script »"));
                co_return answer;
            }
        } else {
            writeTrace(lcReportLog(),
                       QStringLiteral("capture Lua : velmortarnly.lua absent de « Run recent » — vu : ") +
                           vus(sous));
            // The submenu is still open at this point and must be closed before `menuKontakt`
            // looks for the logo again.
            pressKey(KeyCode::escape);
            co_await sleep(0.4);
        }
    }

    const bool ouvrir =
        co_await menuKontakt(window, QStringLiteral("Run Lua Script…"), commencePar("run lua"));
    if (!ouvrir) co_return std::nullopt;
    co_await sleep(2.5);
    activerLogic();
    co_await sleep(0.4);
    NextSoundArrow::toucheMod(5, EventFlags::command | EventFlags::shift);
    co_await sleep(1);
    NextSoundArrow::toucheMod(0, EventFlags::command);
    co_await taper(KontaktLua::script());
    co_await sleep(0.8);
    pressKey(KeyCode::returnKey);
    co_await sleep(1.5);
    pressKey(KeyCode::returnKey);
    writeTrace(lcReportLog(), QStringLiteral("capture Lua : chemin tapé dans la fenêtre d'ouverture : ") +
                                  KontaktLua::script());
    std::optional<KontaktLua::Answer> answer = co_await KontaktLua::attendre(token, delai);
    // Lets the next command start with "Rerun", which avoids the file dialog.
    if (answer) c.luaLance = true;
    writeTrace(lcReportLog(),
               QStringLiteral("capture Lua : script lancé par « Run Lua Script… » — ") +
                   (answer ? QStringLiteral("réponse reçue") : QStringLiteral("pas de réponse")));
    co_return answer;
}

} // namespace vl::KontaktMenu
