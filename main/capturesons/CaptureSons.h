#pragma once

#include "core/Task.h"
#include "core/WiredHooks.h"
#include "logic/EntetePiste.h"

#include "ax/Element.h"
#include "core/Installed.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vl {

class ComponentRegistry;
class PatchTrackMaker;
class Rack;
class RunningApplication;
struct RackSlot;

// The sound capture's controller. Besides the capture's own state it holds what the patch saves
// share, and the synchronous services that file a package Logic has just written under Instrument /
// vendor / player [/ series] and dress it with its family's colour and icon. The composition root
// owns the run's one and installs it (`ScopedCaptureSons`); a test installs a fresh one. Main thread.
class CaptureSons final : public QObject {
    Q_OBJECT
public:
    CaptureSons() = default;

    // The installed controller.
    static CaptureSons& current() { return Installed<CaptureSons>::get(); }

    // --- The capture's state, observed by its panel ---
    // The step line of the panel.
    QString etape() const { return m_etape; }
    void setEtape(const QString& etape);
    // A capture runs: from the user's confirmation to its last way out.
    bool enCours() const { return m_enCours; }
    void setEnCours(bool enCours);
    // The sounds captured so far in this run.
    int nombre() const { return m_nombre; }
    void setNombre(int nombre);
    // What the user must do now; the panel then shows it beside the instrument window.
    std::optional<QString> consigne() const { return m_consigne; }
    void setConsigne(const std::optional<QString>& consigne);
    // A stop was asked; every step of the capture reads it.
    bool arret = false;

    // The running Logic, set by whoever starts a save or a capture.
    std::shared_ptr<RunningApplication> logic;
    // The header of the track being saved; cleared so that the next save reads it anew.
    std::optional<EntetePiste> enteteCapture;
    // True only while a track is saved into the patch library: the save then checks Logic's name.
    bool verifierPiste = false;
    // The track name a save for a measurement expects Logic to save.
    std::optional<QString> pisteAttendue;
    // Kontakt's script answered once in this capture, so its rerun item can be used.
    bool luaLance = false;
    // Set while a capture runs: replaces the series derived from each sound's name.
    std::optional<QString> serieCapture;

    // The status menu's "Capture Sounds…": logs the choice; asks a running capture to stop, or
    // starts the capture procedure (`executer`) and returns at once.
    void lancer();
    // Asks the running capture to stop (also the panel's Stop and Cancel).
    void arreter();
    // The capture procedure, set by the composition root; unset, `lancer` starts nothing.
    std::function<Task<void>()> executer;
    static constexpr auto wiredHooks() { return std::tuple{hook("executer", &CaptureSons::executer)}; }

    // The package named one of `noms` (without ".patch") whose "#Root.cst" changed strictly after
    // `depuis`, searched below the Patches folder (packages not entered, hidden items skipped).
    static std::optional<QString> patchEcrit(const QSet<QString>& noms, const QDateTime& depuis);
    // The vendor and player of the first installed instrument whose state the package's
    // "#Root.cst" embeds.
    static std::optional<std::pair<QString, QString>> lecteurDuPatch(const QString& package);
    static std::optional<std::pair<QString, QString>> lecteurDuPatch(const QString& package,
                                                                     const ComponentRegistry& components);
    // The (subtype, manufacturer) of each instrument state that a "#Root.cst" embeds as an XML
    // property list, in file order.
    static QList<std::pair<std::uint32_t, std::uint32_t>> instrumentStates(const QByteArray& root);
    // A package's "data.plist" dressed: its first channel named `nom`, with the colour and icon of
    // `family` when it has them; the "#Root.cst" `state` too, when it stores the icon replaced. Nothing
    // when the data is not a dictionary whose "channels" are dictionaries, at least one. An empty
    // `data` when the dressed list could not be written.
    struct Dressing {
        QByteArray data;
        std::optional<QByteArray> state;
    };
    static std::optional<Dressing> dress(const QByteArray& data, const std::optional<QByteArray>& state,
                                         const QString& nom, const QString& family);
    // The family of a sound or track name played by `lecteur`; empty when none is found.
    static QString famille(const QString& nom, const QString& lecteur);
    // Writes the channel name, and the family's colour and icon when there is a family, into the
    // package. Returns the family used.
    static QString habiller(const QString& package, const QString& nom, const QString& lecteur);
    // A sound name without its leading number and without what follows a spaced dash.
    static QString serie(const QString& nom);
    // A name as one path component: no leading dots, stars or slashes, colons as " - ", slashes as
    // "-", trimmed.
    static QString nettoyerComposant(const QString& text);
    // Where a patch of this name, vendor and player belongs.
    QString emplacement(const QString& nom, const QString& editeur, const QString& lecteur) const;
    // Moves the written package to its place and dresses it; when a patch already sits there the
    // written one is deleted and the one in place kept. The place, or nothing when the move failed.
    std::optional<QString> ranger(const QString& written, const QString& nom, const QString& editeur,
                                  const QString& lecteur);
    // Tells the template product that the user's patches changed.
    static void prevenirTemplate();

    // "Music/Audio Music Apps/Patches" of the home folder.
    static QString patchesFolder();
    // The template product's marker file.
    static QString marqueurTemplate();

    // ---- Saving a track as a patch through Logic (CaptureSonsSave.cpp) ----
    // The name typed when the wanted one is empty once cleaned.
    static const QString nomProvisoire;
    // The Library check box of Logic's control bar, and whether it shows the Library (nothing
    // without the button).
    static ax::Element boutonBibliotheque();
    static std::optional<bool> bibliothequeOuverte();
    // An element as the save's search hands it to its test: what the tests read of it, read in
    // one request.
    struct Examined {
        ax::Element el;
        QString role;
        QString title;
        QString description;
    };
    // The save's search: breadth-first from `racine` (always entered), lists, tables, rows and
    // layout areas not entered; at most `limite` elements and 6 s. Two requests per element
    // entered (role, title and description; children), one per element not entered.
    static ax::Element chercher(const ax::Element& racine, int limite,
                                const std::function<bool(const Examined&)>& test);
    // The test of the track's Save… button among the project window's controls.
    static bool isSaveButton(const Examined& e);
    // Shows or hides the Library with its button; true when the button was pressed.
    static Task<bool> bibliotheque(bool ouverte);
    // Saves the track `piste` (numbered `index` when known), made the only selected one, as `nom`.
    Task<std::optional<QString>> enregistrerPourMesure(QString nom, QString piste, std::optional<int> index);
    // Saves the selected track, which must be named `nom`, and files it under Instrument / vendor /
    // player. Whether a patch was created, and a short text for the caller's log.
    Task<std::pair<bool, QString>> enregistrerPisteEnPatch(QString nom, QString lecteur,
                                                           PatchTrackMaker& maker);
    // The save protocol: makes Logic save the selected track as `nom` and waits for the package.
    Task<std::optional<QString>> enregistrerPatch(PatchTrackMaker& maker, QString nom);
    // A menu item title that saves a track as a patch.
    static bool estArticle(const QString& title);
    // A button label of the Library's Save… button.
    static bool estEnregistrer(const QString& label);
    // The name a save types: `nom` cleaned as a path component, else `nomProvisoire`.
    static QString wantedName(const QString& nom);
    // Logic's proposal read from the name field: no trailing ".patch", spaces and tabs trimmed.
    static QString proposedName(const QString& fieldValue);

    // ---- The instrument window around a save (CaptureSonsWindow.cpp) ----
    // The plug-in window of the rack's track instrument: the window titled with the track's name,
    // else the one the rack opens (two tries of about 3 s). Nothing without Logic or a window.
    Task<ax::Element> fenetreInstrument(Rack& rack, RackSlot slot);
    // Saves the captured track as `nom` with the instrument window out of the way: the project
    // window raised, the track selected, the Library's focus on the strip's Setting button, the
    // save, then the instrument window raised or reopened (`fenetre` then names the new one).
    Task<std::optional<QString>> enregistrerFenetreFermee(ax::Element& fenetre, Rack& rack, RackSlot slot,
                                                          PatchTrackMaker& maker, QString nom);
    // A button's help that names a channel strip's Setting button, and a description that names a
    // Library indicator (both compared folded).
    static bool isSettingButton(const QString& help);
    static bool estIndicateur(const QString& description);
    // What a walk of the project window finds: the left-most Setting button's frame (the first
    // met of equal left edges) and the number of Library indicators; at most 60,000 elements.
    struct Reglages {
        std::optional<QRectF> settingButton;
        int indicateurs = 0;
    };
    static Reglages reglages(const ax::Element& fenetre);

signals:
    void etapeChanged();
    void enCoursChanged();
    void nombreChanged();
    void consigneChanged();

private:
    ax::Element dialogueEnregistrer();
    Task<bool> menuEnregistrerPatch(PatchTrackMaker& maker);
    // The steps of `enregistrerPatch`: Logic's Save… pressed (the project window's button, the
    // header's menu, or the Library opened first), its dialog awaited, a name Logic proposes for
    // another track (or a plug-in setting) declined, and a taken name numbered (up to 9).
    Task<bool> pressSave(PatchTrackMaker& maker, ax::Element app);
    Task<ax::Element> saveDialog();
    bool declinedSave(const ax::Element& dialog, const QString& raw, const QString& proposed,
                      const QString& wanted);
    Task<void> numberWhileNameTaken(ax::Element app, QString wanted, std::int32_t pid,
                                    QStringList& candidates);
    Task<void> pause(double seconds);
    // Types into Logic's focused text field, one UTF-16 unit every 8 ms, to Logic alone.
    void taper(const QString& text);
    QString m_etape;
    bool m_enCours = false;
    int m_nombre = 0;
    std::optional<QString> m_consigne;
    TaskScope m_tasks;
};

// Makes a controller the current one for this object's lifetime, then restores the previous one.
using ScopedCaptureSons = Installed<CaptureSons>::Scope;

} // namespace vl
