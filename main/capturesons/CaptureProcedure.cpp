/*
 * Captures the sounds of the instrument in the current rack one after the other, each saved by
 * Logic as a patch and then filed. The start confirms with the user, finds the window, reads the
 * first sound's name and saves it. The loop then reaches further sounds in one of two ways:
 * loading paths from the list Kontakt returned, or clicking the "next sound" arrow and reading the
 * screen until the name changes. Both ways share the names already met, the failure count and the
 * saving step. What the run set up is undone when its `Run` object is destroyed, after the closing
 * message.
 */
#include "CaptureProcedure.h"

#include "CapturePanel.h"
#include "CaptureSons.h"
#include "KontaktMenu.h"
#include "NextSoundArrow.h"

#include "audio/ComponentRegistry.h"
#include "ax/Attributes.h"
#include "core/Blanks.h"
#include "core/Trace.h"
#include "desktop/Alerts.h"
#include "logic/AutreAppli.h"
#include "logic/Gesture.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "logic/PluginOpener.h"
#include "patches/LibraryRefresh.h"
#include "rack/Rack.h"
#include "recognition/Analyser.h"
#include "recognition/Dialogues.h"
#include "recognition/LireNom.h"
#include "recognition/Ocr.h"
#include "texts/Texts.h"
#include "workspace/RunningApplication.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPointer>
#include <QSet>

#include <memory>

namespace vl::CaptureProcedure {

namespace {

using namespace vl::ax::attr;

QString f0(double x) {
    return QString::number(x, 'f', 0);
}

QString f3(double x) {
    return QString::number(x, 'f', 3);
}

// Gives a comparison key: plain spaces removed, lower case.
QString noSpaces(const QString& text) {
    QString out = text;
    out.remove(QLatin1Char(' '));
    return out.toLower();
}

// Tests the start of the name, so that "Kontakt 7" counts as well as "KONTAKT".
bool isKontakt(const QString& lecteur) {
    return lecteur.toLower().startsWith(QStringLiteral("kontakt"));
}

// What a run has set up so far, in order; the clean-up of each also undoes those before it.
enum class SetUp { nothing, immediateReading, running, windowFrame, series };

// The clean-ups of a run: each becomes due at its step and runs, in reverse order, once the run's
// last message was shown (and when the run's task is dropped). From `running` on the run holds
// one automation of Logic (the busy count).
class Cleanups {
public:
    explicit Cleanups(CaptureSons& c) : m_c(c) {}
    Cleanups(const Cleanups&) = delete;
    Cleanups& operator=(const Cleanups&) = delete;
    ~Cleanups() { run(); }

    // Keeps the furthest step reached, which relies on the order of the enumerators; an earlier or
    // repeated step changes nothing. The busy count is taken once, at the first step from
    // `running` on.
    void due(SetUp step) {
        if (step >= SetUp::running && !m_occupation) m_occupation.emplace();
        m_due = std::max(m_due, step);
    }
    // The thresholds run from the last step to the first. A run that stopped at `windowFrame`
    // clears the frame, the busy state and the immediate reading, but leaves `serieCapture` alone.
    // The reset to `nothing` makes a second call do nothing, so the destructor may follow an
    // explicit call.
    void run() {
        if (m_due >= SetUp::series) m_c.serieCapture.reset();
        if (m_due >= SetUp::windowFrame) KontaktLecture::setCadreLaisse(std::nullopt);
        if (m_due >= SetUp::running) {
            m_occupation.reset();
            m_c.setEnCours(false);
            CapturePanel::hide();
            KontaktLecture::vider();
        }
        if (m_due >= SetUp::immediateReading) {
            KontaktLecture::setImmediat(false);
            KontaktLecture::vider();
        }
        m_due = SetUp::nothing;
    }

private:
    CaptureSons& m_c;
    SetUp m_due = SetUp::nothing;
    std::optional<AutreAppli::Occupation> m_occupation;
};

// What one reading after a click found.
enum class Reading {
    nextSound, // a new name, saved, or passed as already filed
    listEnd,   // the first sound again, a name met before, or a save that failed
    unchanged, // twenty readings without a new name
};

// One run's working values and its steps.
class Run {
public:
    Task<void> executer();

private:
    // False ends the run at once, without the loop or `finish()`; where a message is due, it has
    // been shown by then.
    Task<bool> demarrer();
    Task<void> boucle();
    // Asks the user to click the "next sound" arrow; where, or nothing without a click.
    Task<std::optional<QPointF>> waitForArrowClick();
    Task<void> askForArrow();
    Task<bool> askForArrowAgain();
    Task<bool> loadFromList(QString path);
    Task<void> clickArrow();
    // One reading after a click.
    Task<Reading> lire();
    Task<bool> enregistrer(QString nom);
    Task<void> finish();
    void alerte(const QString& texte) { CapturePanel::alerte(vl::tr("Capture Sounds"), texte); }
    bool alreadyFiled(const QString& nom) const {
        return CaptureProcedure::alreadyFiled(nom, editeur, lecteurPatch);
    }
    QString lecture() const { return vl::tr("Sound %ld of %ld: reading…", c.nombre() + 1, maximum); }

    // Must stay declared before `cleanups`, which is built from it. The members after `cleanups`
    // are destroyed before the clean-ups run.
    CaptureSons& c = CaptureSons::current();
    Cleanups cleanups{c};
    // The rack can be destroyed while the run is suspended, hence the guarded pointer and the new
    // tests after waits.
    QPointer<Rack> rack;
    RackSlot slot;
    QString lecteur;
    int maximum = 50;
    std::unique_ptr<PatchTrackMaker> maker;
    ax::Element fenetre;
    // The paths still to load. Without a value the run works with the arrow; an empty list means
    // that list mode has reached its end.
    std::optional<QStringList> reste;
    std::optional<QString> serieListe;
    QString premier;
    QString cleFleche;
    // The arrow's place as fractions of the window's width and height, not as screen coordinates.
    std::optional<QPointF> pointFleche;
    QString editeur;
    QString lecteurPatch;
    // Names met in this run, whether saved or passed. Meeting one again skips it in list mode and
    // ends the capture in arrow mode.
    QSet<QString> vus;
    // The name handled last; a reading equal to it means the instrument still shows the same
    // sound.
    QString dernier;
    // In list mode, the loads failed in a row; in arrow mode, the rounds of twenty readings
    // without a new name. A sound saved or passed sets it back to 0.
    int echecs = 0;
    int lectures = 0;
    // Set once the arrow has been taught again, so that a run asks for this a single time.
    bool reappris = false;
    // The user's own click on the arrow has already moved the instrument on, so the next round
    // reads without clicking; another click would skip a sound.
    bool sansClic = false;
};

// The arrow is asked for when there is neither a list nor a remembered place; without a click the
// run ends here, with the first sound already handled.
Task<void> Run::executer() {
    const bool started = co_await demarrer();
    if (!started) co_return;
    if (!reste && !pointFleche) {
        co_await askForArrow();
        if (!pointFleche) co_return;
    }
    co_await boucle();
}

Task<bool> Run::demarrer() {
    KontaktLecture::setImmediat(true);
    cleanups.due(SetUp::immediateReading);

    const auto running = LogicAX::app();
    if (!running) {
        alerte(vl::tr("Logic Pro is not open."));
        co_return false;
    }
    c.logic = std::make_shared<RunningApplication>(*running);

    if (Rack* current = Installed<Rack>::find()) current->refresh();
    rack = Installed<Rack>::find();
    if (!rack || !rack->instrument()) {
        writeTrace(lcReportLog(), QStringLiteral("capture : pas d'instrument dans le rack (piste « ") +
                                      (rack ? rack->trackName() : QStringLiteral("—")) +
                                      QStringLiteral(" »)"));
        KontaktLecture::vider();
        alerte(vl::tr("Select in Logic the track of the instrument whose sounds you want to capture, then "
                      "choose this menu again."));
        co_return false;
    }
    slot = *rack->instrument();
    lecteur = CaptureProcedure::lecteur(slot.name, ComponentRegistry::current());

    const AlertAnswer answer = Alerts::runWithSuppression(confirmation(lecteur));
    // Button 0 is "Start". On any other answer just the immediate reading has to be undone, as the
    // run is not yet marked as under way.
    if (answer.button != 0) co_return false;
    QString typed = QStringLiteral("50");
    for (const AlertAccessory& a : answer.accessories)
        if (a.kind == AlertAccessory::Kind::textField) typed = a.text;
    maximum = CaptureProcedure::maximum(typed);

    // No suspension may come between this and `due(SetUp::running)`: a task dropped there would
    // leave the controller marked as running. Clearing `arret` keeps an earlier stop request from
    // ending this run.
    c.setEnCours(true);
    c.arret = false;
    c.setNombre(0);
    c.enteteCapture.reset();
    cleanups.due(SetUp::running);
    writeTrace(lcReportLog(), QStringLiteral("—— Capturer les sons : « ") + rack->trackName() +
                                  QStringLiteral(" » [") + lecteur +
                                  QStringLiteral("], %1 au plus").arg(maximum));
    maker = std::make_unique<PatchTrackMaker>();

    fenetre = co_await c.fenetreInstrument(*rack, slot);
    if (!fenetre) {
        alerte(
            vl::tr("The window of %@ did not open. Open it in Logic, then choose this menu again.", lecteur));
        co_return false;
    }
    fenetre.performAction(ax::action::kRaise);
    c.logic->activate();
    co_await vl::sleep(0.6);

    KontaktLecture::setCadreLaisse(PluginOpener::frame(fenetre));
    cleanups.due(SetUp::windowFrame);
    c.luaLance = false;

    std::optional<QString> luaName;
    if (isKontakt(lecteur)) {
        c.setEtape(vl::tr("Reading the list of instruments…"));
        CapturePanel::montrerPanneau();
        const auto answer = co_await KontaktMenu::commandeLua(fenetre, QStringLiteral("liste"), QString(), 8);
        luaName = luaNameOf(answer);
        const std::optional<KontaktLua::Answer>& last = KontaktLua::derniere();
        // `last` refers to state kept by `KontaktLua`, so it is used up here, before the next
        // wait.
        if (const auto list = liste(last)) {
            serieListe = list->serie;
            reste = list->reste;
            writeTrace(lcReportLog(), QStringLiteral("capture Lua : « ") + last->lignes.value(0) +
                                          QStringLiteral(" », banque ") + last->lignes.value(1) +
                                          QStringLiteral(", %1 instrument(s) après lui").arg(reste->size()));
        } else {
            writeTrace(
                lcReportLog(),
                QStringLiteral(
                    "capture Lua : pas de liste (Developer Options de Kontakt ?) — flèche « suivant »"));
        }
    }

    // The name and the list are judged apart: Kontakt may give a usable name without a usable
    // list, in which case `premier` comes from here and the arrow does the rest.
    if (luaName) {
        premier = *luaName;
    } else {
        QList<KontaktLecture::Ligne> lines;
        if (c.logic)
            lines = co_await KontaktLecture::ocr(LogicAX::title(fenetre), c.logic->processIdentifier());
        const std::optional<QString> guess = KontaktLecture::analyser(lines, lecteur);
        // A generic reading is not trusted by itself: the guess is handed to the question put to
        // the user. If that yields no name, the run ends, with an alert just when there was no
        // guess either.
        if (guess && !KontaktLecture::generique()) {
            premier = *guess;
        } else {
            const auto named =
                ReglesLecture::demanderNom(lecteur, rack ? rack->trackName() : QString(), lines, guess);
            if (!named) {
                if (!guess)
                    alerte(vl::tr("Without the place of the sound name, VelmorTarnly cannot capture %@.",
                                  lecteur));
                co_return false;
            }
            premier = *named;
        }
    }

    c.serieCapture = serieListe ? *serieListe : CaptureSons::serie(premier);
    cleanups.due(SetUp::series);

    // Worked out once and kept for the whole run, so that looking up, remembering and forgetting
    // the arrow use the same key.
    cleFleche = CaptureProcedure::cleFleche(lecteur, KontaktLecture::origine());
    writeTrace(lcReportLog(),
               QStringLiteral("capture : flèche cherchée sous « ") + cleFleche + QStringLiteral(" »"));
    if (!reste) pointFleche = NextSoundArrow::fleche(cleFleche);
    CapturePanel::montrerPanneau();

    // The waits above may have outlived the rack, which is dereferenced in the next call.
    if (!rack) co_return false;
    const std::optional<QString> written =
        co_await c.enregistrerFenetreFermee(fenetre, *rack, slot, *maker, premier);
    if (!written) {
        alerte(vl::tr("Logic did not save the patch. Check that the Library can be shown (Y key)."));
        co_return false;
    }
    // Developer and player are taken from the first patch and reused for every later sound. If
    // they cannot be read, `editeur` stays empty and the player's own name is used.
    if (const auto found = CaptureSons::lecteurDuPatch(*written)) {
        editeur = found->first;
        lecteurPatch = found->second;
    } else {
        lecteurPatch = lecteur;
    }
    // When filing gives no result the count stays at 0, yet the run goes on to the next sound.
    if (const auto filed = c.ranger(*written, premier, editeur, lecteurPatch)) {
        c.setNombre(1);
        writeTrace(lcReportLog(), QStringLiteral("1. ") + premier + QStringLiteral(" → ") + *filed);
    }
    // The first sound counts as met and as last handled: the first reading of the loop compares
    // against it.
    vus = {premier};
    dernier = premier;
    echecs = 0;
    reappris = false;
    sansClic = false;
    co_return true;
}

Task<std::optional<QPointF>> Run::waitForArrowClick() {
    // Set before the panel is shown, since `montrerPanneau()` places it beside the instrument
    // window while there is an instruction. It is cleared after the wait with or without a click.
    c.setConsigne(vl::tr("Click once on the “next sound” arrow of %@", lecteur));
    c.setEtape(vl::tr("VelmorTarnly remembers it for this instrument."));
    CapturePanel::montrerPanneau();
    fenetre.performAction(ax::action::kRaise);
    if (c.logic) c.logic->activate();
    const std::optional<QPointF> p = co_await NextSoundArrow::attendreClic(fenetre);
    c.setConsigne(std::nullopt);
    co_return p;
}

Task<void> Run::askForArrow() {
    const std::optional<QPointF> p = co_await waitForArrowClick();
    if (!p) {
        // The first sound is already done, so this path warns the template itself and returns
        // without going through `finish()`.
        c.setEtape(QString());
        alerte(vl::tr("No click: capture stopped after the first sound."));
        CaptureSons::prevenirTemplate();
        co_return;
    }
    NextSoundArrow::retenirFleche(cleFleche, *p);
    const QRectF f = PluginOpener::frame(fenetre);
    writeTrace(lcReportLog(), QStringLiteral("capture : fenêtre au moment du clic (%1, %2, %3×%4)")
                                  .arg(f0(f.x()), f0(f.y()), f0(f.width()), f0(f.height())));
    writeTrace(lcReportLog(),
               QStringLiteral("flèche « suivant » de %1 : %2 %3").arg(lecteur, f3(p->x()), f3(p->y())));
    CapturePanel::montrerPanneau();
    pointFleche = *p;
    sansClic = true;
}

Task<bool> Run::askForArrowAgain() {
    const std::optional<QPointF> p = co_await waitForArrowClick();
    if (!p) co_return false;
    NextSoundArrow::retenirFleche(cleFleche, *p);
    writeTrace(lcReportLog(), QStringLiteral("capture : nouvelle flèche « suivant » de %1 : %2 %3")
                                  .arg(cleFleche, f3(p->x()), f3(p->y())));
    CapturePanel::montrerPanneau();
    pointFleche = *p;
    // The new place gets a fresh count: one fruitless round is again allowed before the arrow is
    // given up.
    echecs = 0;
    reappris = true;
    sansClic = true;
    co_return true;
}

// With an arrow that has no effect, the first fruitless round sets `echecs` to 1 and clicks again.
// The second ends the capture if three sounds or more are filed; otherwise the arrow is forgotten
// and the user is asked once for a new place. Two more fruitless rounds after that end the loop,
// whatever the count.
Task<void> Run::boucle() {
    while (true) {
        // The loop looks at the stop request between sounds, so the step under way is completed
        // first. `nombre()` counts filed sounds: those passed as already filed do not use up the
        // maximum.
        if (c.nombre() >= maximum || c.arret) break;
        if (reste) {
            if (reste->isEmpty()) {
                writeTrace(lcReportLog(), QStringLiteral("capture Lua : fin du dossier"));
                break;
            }
            const QString path = reste->takeFirst();
            c.setEtape(lecture());
            const bool goOn = co_await loadFromList(path);
            if (!goOn) break;
            continue;
        }
        if (sansClic) {
            // Does what the end of `clickArrow()` does, progress text, reading count and pause,
            // but without the click.
            c.setEtape(lecture());
            lectures = 0;
            co_await vl::sleep(0.4);
        } else {
            co_await clickArrow();
        }
        const Reading read = co_await lire();
        if (read == Reading::listEnd) break;
        if (read == Reading::nextSound) continue;

        // Twenty readings without a new name.
        writeTrace(lcReportLog(),
                   QStringLiteral("capture : le nom n'a pas changé après « suivant » (%1)").arg(echecs + 1));
        if (echecs == 0) {
            echecs = 1;
            sansClic = false;
            continue;
        }
        // In arrow mode the first sound needs no click, so three filed sounds mean that the arrow
        // worked at least twice. The place is then kept and the unchanged name is taken as the end
        // of the list.
        if (c.nombre() >= 3) break;
        NextSoundArrow::oublierFleche(cleFleche);
        writeTrace(lcReportLog(), QStringLiteral("capture : flèche « suivant » de ") + cleFleche +
                                      QStringLiteral(" oubliée (sans effet)"));
        if (reappris) break;
        const bool taught = co_await askForArrowAgain();
        if (!taught) break;
    }
    co_await finish();
}

// Returns whether the loop should go on. Failed loads are tolerated twice in a row: `echecs` at 1
// and 2 gives true, at 3 gives false. A sound that loads but cannot be saved ends the loop at
// once.
Task<bool> Run::loadFromList(QString path) {
    const auto answer = co_await KontaktMenu::commandeLua(fenetre, QStringLiteral("charger"), path, 60);
    if (answer && answer->ok && !answer->lignes.value(0).isEmpty()) {
        const QString nom = KontaktLua::propre(answer->lignes.first());
        writeTrace(lcReportLog(), QStringLiteral("capture Lua : chargé « ") + nom + QStringLiteral(" »"));
        // The list shortens with each load, so a repeated name cannot make the loop run for ever
        // and is simply skipped.
        if (vus.contains(nom)) {
            echecs = 0;
            co_return true;
        }
        vus.insert(nom);
        c.setEtape(vl::tr("Sound %ld of %ld: %@", c.nombre() + 1, maximum, nom));
        if (alreadyFiled(nom)) {
            writeTrace(lcReportLog(), QStringLiteral("« ") + nom + QStringLiteral(" » déjà capturé : passé"));
            dernier = nom;
            echecs = 0;
            co_return true;
        }
        co_return co_await enregistrer(nom);
    }
    ++echecs;
    writeTrace(lcReportLog(), QStringLiteral("capture Lua : « ") + QFileInfo(path).fileName() +
                                  QStringLiteral(" » non chargé (%1)").arg(echecs));
    co_return echecs < 3;
}

// Needs `pointFleche`. The window's frame is read again for each click, so the arrow is still
// found after the window was moved or resized.
Task<void> Run::clickArrow() {
    fenetre.setAttributeValue(kMain, true);
    fenetre.performAction(ax::action::kRaise);
    if (c.logic) c.logic->activate();
    co_await vl::sleep(0.25);
    const QRectF f = PluginOpener::frame(fenetre);
    // With a window at (100, 50) of 800×600 and a point of (0.75, 0.1), the click goes to (700,
    // 110).
    const QPointF at(f.x() + f.width() * pointFleche->x(), f.y() + f.height() * pointFleche->y());
    if (c.logic) c.logic->activate();
    co_await Gesture::clickAt(at);
    writeTrace(lcReportLog(),
               QStringLiteral("capture : clic « suivant » en (%1, %2), fenêtre (%3, %4, %5×%6)")
                   .arg(f0(at.x()), f0(at.y()), f0(f.x()), f0(f.y()), f0(f.width()), f0(f.height())));
    c.setEtape(lecture());
    lectures = 0;
    co_await vl::sleep(0.4);
}

// Reads the screen up to twenty times, 0.4 s apart. With the pause before the first reading, an
// unchanged name costs about 8 s plus the time of the readings.
Task<Reading> Run::lire() {
    while (true) {
        QList<KontaktLecture::Ligne> lines;
        if (c.logic)
            lines = co_await KontaktLecture::ocr(LogicAX::title(fenetre), c.logic->processIdentifier());
        const std::optional<QString> nom = NextSoundArrow::lireSuivant(lines, lecteur, *pointFleche);
        // This test must come first: `dernier` is also in `vus`, and equals `premier` in the first
        // round, so a screen that has not changed yet would otherwise pass for the end of the
        // list.
        if (!nom || *nom == dernier) {
            if (lectures + 1 < 20) {
                ++lectures;
                co_await vl::sleep(0.4);
                continue;
            }
            co_return Reading::unchanged;
        }
        // The arrow has gone round the list and is back at the start.
        if (*nom == premier) {
            writeTrace(lcReportLog(), QStringLiteral("capture : retour au premier son, fin"));
            co_return Reading::listEnd;
        }
        if (vus.contains(*nom)) {
            writeTrace(lcReportLog(), QStringLiteral("capture : « ") + *nom +
                                          QStringLiteral(" » déjà capturé, fin de la liste"));
            co_return Reading::listEnd;
        }
        vus.insert(*nom);
        c.setEtape(vl::tr("Sound %ld of %ld: %@", c.nombre() + 1, maximum, *nom));
        // A sound filed earlier still moves `dernier` on, so the next round clicks and waits for a
        // name other than this one.
        if (alreadyFiled(*nom)) {
            writeTrace(lcReportLog(),
                       QStringLiteral("« ") + *nom + QStringLiteral(" » déjà capturé : passé"));
            dernier = *nom;
            echecs = 0;
            sansClic = false;
            co_return Reading::nextSound;
        }
        const bool saved = co_await enregistrer(*nom);
        co_return saved ? Reading::nextSound : Reading::listEnd;
    }
}

// Saves and files the sound now shown. `nom` is taken by value because the coroutine must own it
// across its waits. False means that no patch was written, which ends the loop in both modes.
Task<bool> Run::enregistrer(QString nom) {
    if (!rack) co_return false;
    std::optional<QString> written = co_await c.enregistrerFenetreFermee(fenetre, *rack, slot, *maker, nom);
    // The second try is for list mode; in arrow mode the first failure is final. The rack is
    // tested again because of the pause.
    if (!written && reste) {
        writeTrace(lcReportLog(), QStringLiteral("capture Lua : enregistrement manqué, 2e essai"));
        co_await vl::sleep(1.0);
        if (!rack) co_return false;
        written = co_await c.enregistrerFenetreFermee(fenetre, *rack, slot, *maker, nom);
    }
    if (!written) co_return false;
    // A patch that was written but not filed leaves the count as it is; the sound still counts as
    // handled.
    if (const auto filed = c.ranger(*written, nom, editeur, lecteurPatch)) {
        c.setNombre(c.nombre() + 1);
        writeTrace(lcReportLog(), QStringLiteral("%1. ").arg(c.nombre()) + nom + QStringLiteral(" → ") +
                                      QFileInfo(*filed).fileName());
    }
    dernier = nom;
    echecs = 0;
    // The user's click has now been used up: from here on the run clicks the arrow itself.
    if (!reste) sansClic = false;
    co_return true;
}

Task<void> Run::finish() {
    CaptureSons::prevenirTemplate();
    // Without a filed sound there is nothing new for the Library to show, so the refresh is left
    // out.
    if (c.nombre() >= 1) {
        c.setEtape(vl::tr("Refreshing Logic’s Library…"));
        LibraryRefresh refresh(*maker);
        co_await refresh.rafraichirBibliotheque();
    }
    writeTrace(lcReportLog(), QStringLiteral("—— fin de capture : %1 son(s)").arg(c.nombre()));
    // The clean-ups would hide the panel too, but they run after the modal alert has been closed.
    CapturePanel::hide();
    CapturePanel::alerte(endTitle(c.arret), endText(c.nombre(), editeur, lecteurPatch));
}

} // namespace

// Text that is no whole number, or too large for 64 bits, gives the default of 50. Other values
// are brought into range: "0" gives 1 and "99999" gives 5000.
int maximum(const QString& typed) {
    const QString text = typed.trimmed();
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (!ok) return 50;
    return int(std::clamp<qlonglong>(n, 1, 5000));
}

// Completes a shortened slot name, but just when a single component matches. "Studio Str" becomes
// "Studio Strings" if that is the one name starting so; with "Studio Strings 2" also installed,
// the trimmed slot name is kept.
QString lecteur(const QString& slotName, const ComponentRegistry& components) {
    const QString trimmed = slotName.trimmed();
    const QString key = noSpaces(trimmed);
    ComponentDescription query;
    query.componentType = AudioUnitType::MusicDevice;
    QStringList matching;
    for (const AudioComponentInfo& info : components.components(query))
        if (noSpaces(info.name).startsWith(key)) matching.append(info.name);
    return matching.size() == 1 ? matching.first() : trimmed;
}

// The answer holds the name, the bank's path, the current instrument's path, then the paths of the
// list from the fourth line on. With fewer lines or no current path there is no list, and the
// caller falls back on the arrow.
std::optional<Liste> liste(const std::optional<KontaktLua::Answer>& answer) {
    if (!answer || !answer->ok || answer->lignes.size() < 4 || answer->lignes.at(2).isEmpty())
        return std::nullopt;
    const QStringList& l = answer->lignes;
    Liste out;
    if (l.at(1).size() >= 2) out.serie = QFileInfo(l.at(1)).fileName();
    QStringList paths;
    for (qsizetype i = 3; i < l.size(); ++i)
        if (!l.at(i).isEmpty()) paths.append(l.at(i));
    const qsizetype current = paths.indexOf(l.at(2));
    // For the list a, b, c with b current, c remains. With c current the result is empty but
    // present, so the capture ends after the first sound; a current path that is not in the list
    // leaves all of them to load.
    out.reste = current < 0 ? paths : paths.mid(current + 1);
    return out;
}

std::optional<QString> luaNameOf(const std::optional<KontaktLua::Answer>& answer) {
    if (!answer || !answer->ok || answer->lignes.isEmpty() || answer->lignes.first().isEmpty())
        return std::nullopt;
    return KontaktLua::propre(answer->lignes.first());
}

// Kontakt's default view gets a key of its own, so its arrow is remembered apart: "Kontakt 7" read
// through "liste" gives "Kontakt 7 (default view)".
QString cleFleche(const QString& lecteur, const QString& origine) {
    if (isKontakt(lecteur) &&
        (origine.contains(QStringLiteral("Default View")) || origine == QStringLiteral("liste")))
        return lecteur + QStringLiteral(" (default view)");
    return lecteur;
}

bool alreadyFiled(const QString& nom, const QString& editeur, const QString& lecteurPatch) {
    const QFileInfo place(CaptureSons::current().emplacement(nom, editeur, lecteurPatch));
    // `exists()` follows links and is false for one whose target is gone; the second test makes
    // such a link count as filed.
    return place.exists() || place.isSymLink();
}

QString endTitle(bool stopped) {
    return stopped ? vl::tr("Capture stopped") : vl::tr("Capture done");
}

QString endText(int nombre, const QString& editeur, const QString& lecteurPatch) {
    const QString path = editeur.isEmpty() ? lecteurPatch : editeur + QStringLiteral(" ▸ ") + lecteurPatch;
    return vl::trCount("%ld sound(s) of %@ saved in Logic’s Library: Patches ▸ %@.", nombre, nombre,
                       lecteurPatch, path);
}

Alert confirmation(const QString& lecteur) {
    Alert alert;
    alert.message = vl::tr("Capture the sounds of %@?", lecteur);
    alert.informative = vl::tr(
        "VelmorTarnly steps through the sounds of this instrument and saves each one as a patch in Logic’s "
        "Library (Developer ▸ Player ▸ sound name). You then find them in Logic, in Tarnly and in "
        "VelmorTemplate.\n\nShow the first sound to capture in the instrument. Do not touch the mouse or "
        "the keyboard during the capture.");
    alert.buttons = {vl::tr("Start"), vl::tr("Cancel")};
    alert.cancel = 1;
    alert.accessorySize = QSizeF(320, 26);
    AlertAccessory label;
    label.kind = AlertAccessory::Kind::label;
    label.text = vl::tr("Maximum number of sounds:");
    const QFontMetricsF metrics{QFont()};
    // The label is measured in the current language, and the field starts 8 to the right of it. A
    // text height of 18 puts the label at (26 - 18) / 2 = 4, centred in the row.
    const QSizeF fits(metrics.horizontalAdvance(label.text) + 6, metrics.height() + 2);
    label.frame = QRectF(QPointF(0, (26 - fits.height()) / 2), fits);
    AlertAccessory field;
    field.kind = AlertAccessory::Kind::textField;
    field.text = QStringLiteral("50");
    field.rightAligned = true;
    field.frame = QRectF(label.frame.right() + 8, 1, 70, 24);
    alert.accessories = {label, field};
    // Index into `accessories`: the number field, after the label at 0.
    alert.firstResponder = 1;
    return alert;
}

Task<void> executer() {
    // Lives in the coroutine's frame, so its clean-ups run when the capture ends and also when the
    // task is dropped halfway.
    Run run;
    co_await run.executer();
}

} // namespace vl::CaptureProcedure
