/*
 * Builds the status-bar menu as plain data: a list of MenuEntry values computed from a MenuState,
 * without touching a menu widget. build() asks one function per group for its rows, and joins the
 * groups that have some with separators and headers. Most rows appear only if the menu's owner
 * offers their action; rows contributed by the caller go in unfiltered. Check marks and titles are
 * fixed at that moment, so a later change of state needs another build or an update of the
 * entries.
 */
#include "StatusMenu.h"

#include "texts/Texts.h"

namespace vl::StatusMenu {

namespace {

MenuEntry section(const QString& title) {
    MenuEntry e;
    e.kind = MenuEntry::Kind::section;
    e.title = title;
    return e;
}

MenuEntry separator() {
    MenuEntry e;
    e.kind = MenuEntry::Kind::separator;
    return e;
}

// An absent `checked` means that the row carries no check state at all, which differs from false,
// an unchecked row. The kind is left at MenuEntry's default.
MenuEntry item(const QString& title, const QString& action, std::optional<bool> checked = std::nullopt,
               const QString& keptIn = {}) {
    MenuEntry e;
    e.title = title;
    e.action = action;
    e.checked = checked;
    e.keptIn = keptIn;
    return e;
}

// One option among several that share an action: `represented` holds the code that tells them
// apart, and the caller works out which one is checked.
MenuEntry choice(const QString& title, const QString& action, const QString& code, bool checked) {
    MenuEntry e = item(title, action, checked);
    e.represented = code;
    return e;
}

MenuEntry submenu(const QString& title, QList<MenuEntry> children) {
    MenuEntry e;
    e.kind = MenuEntry::Kind::submenu;
    e.title = title;
    e.children = std::move(children);
    return e;
}

// A group of rows under an optional section header.
struct Group {
    // Left empty by the system and quit groups, which then follow their separator without a title
    // row.
    QString header;
    QList<MenuEntry> rows;
};

// The argument is a key as vl::tr takes it. Some callers pass French text and others English, so
// rewording a literal here changes the key, not just the wording on screen.
QString tr_(const char* key) {
    return vl::tr(key);
}

} // namespace

// The text names the present state, not what a click will do. It therefore has to be renewed
// together with the check mark whenever the flag flips.
QString magicTitle(bool on) {
    return on ? L(QStringLiteral("Magic Button: on"), QStringLiteral("Magic Button : actif"),
                  QStringLiteral("Magic Button: activo"))
              : L(QStringLiteral("Magic Button: paused"), QStringLiteral("Magic Button : en pause"),
                  QStringLiteral("Magic Button: en pausa"));
}

QString aideMagic() {
    return L(
        QStringLiteral("After each take, Tarnly applies the delay of the articulation and names the region."),
        QStringLiteral("Après chaque prise, Tarnly applique le délai de l’articulation et nomme la région."),
        QStringLiteral("Tras cada toma, Tarnly aplica el retardo de la articulación y nombra la región."));
}

// Follows the same pattern as magicTitle(): the wording and the check mark of the row both come
// from one flag, here `autoMode`.
QString rereadTitle(bool on) {
    return on ? L(QStringLiteral("Region review: on"), QStringLiteral("Relecture des régions : active"),
                  QStringLiteral("Revisión de regiones: activa"))
              : L(QStringLiteral("Region review: paused"), QStringLiteral("Relecture des régions : en pause"),
                  QStringLiteral("Revisión de regiones: en pausa"));
}

QString aideRelecture() {
    return L(
        QStringLiteral("When another region shows in the Piano Roll, Tarnly applies its delays again."),
        QStringLiteral("Quand une autre région s’affiche dans le Piano Roll, Tarnly lui applique de nouveau "
                       "ses délais."),
        QStringLiteral(
            "Cuando otra región aparece en el Piano Roll, Tarnly vuelve a aplicarle sus retardos."));
}

// The trailing colon is part of a name and is compared as such. In ShellCommands, the handlers of
// names with a colon, such as "setLayout:", take the menu item, while those without, such as
// "toggleRack", take no argument.
QStringList actions() {
    return {QStringLiteral("basculerMagic"),       QStringLiteral("basculerRelecture"),
            QStringLiteral("toggleArticulations"), QStringLiteral("choisirSourceArt:"),
            QStringLiteral("mesurerDelais"),       QStringLiteral("mesurerLot"),
            QStringLiteral("partagerMesures"),     QStringLiteral("renommerDansLogic"),
            QStringLiteral("renommerPistes"),      QStringLiteral("capturerSons"),
            QStringLiteral("optimiserProjet"),     QStringLiteral("toggleShown"),
            QStringLiteral("openEditorAction"),    QStringLiteral("rememberSpot"),
            QStringLiteral("forgetSpot"),          QStringLiteral("toggleRack"),
            QStringLiteral("toggleLibrary"),       QStringLiteral("setLayout:"),
            QStringLiteral("basculer:"),           QStringLiteral("choisirDelai:"),
            QStringLiteral("basculerLisere:"),     QStringLiteral("togglePinned"),
            QStringLiteral("toggleLayoutLock"),    QStringLiteral("resetLayout"),
            QStringLiteral("montrerAide"),         QStringLiteral("montrerAssistant"),
            QStringLiteral("montrerBienvenue"),    QStringLiteral("montrerIdees"),
            QStringLiteral("creerDiagnostic"),     QStringLiteral("showDiagnostic"),
            QStringLiteral("showAbout"),           QStringLiteral("toggleLoginItem:"),
            QStringLiteral("switchLanguage:"),     QStringLiteral("terminate:")};
}

namespace {

// Adds the rows whose action the menu's owner offers.
struct Rows {
    // A reference to the function given to build(), so a Rows must not outlive that call.
    const std::function<bool(const QString&)>& available;

    // An empty function offers nothing: the menu then shrinks to the contributed rows and Quit.
    bool has(const char* action) const { return available && available(QString::fromLatin1(action)); }
    void add(Group& g, const char* action, MenuEntry entry) const {
        // The name tested here and the action stored in the entry are given separately by the
        // caller. Nothing compares them, so a new row has to spell both alike. The entry is built
        // even when it is then dropped.
        if (has(action)) g.rows.append(std::move(entry));
    }
};

// The articulation switches, the split and the articulation source.
Group articulationsGroup(const MenuState& state, const Rows& rows, const MenuContributions& contributions) {
    Group articulations{
        L(QStringLiteral("Articulations"), QStringLiteral("Articulations"), QStringLiteral("Articulaciones")),
        {}};
    {
        // Title and check mark are both taken from `autoRecord`. The entry is a local variable
        // because item() has no parameter for the tooltip.
        MenuEntry magic = item(magicTitle(state.autoRecord), QStringLiteral("basculerMagic"),
                               state.autoRecord, QStringLiteral("magicItem"));
        magic.toolTip = aideMagic();
        rows.add(articulations, "basculerMagic", magic);
        MenuEntry relecture = item(rereadTitle(state.autoMode), QStringLiteral("basculerRelecture"),
                                   state.autoMode, QStringLiteral("relectureItem"));
        relecture.toolTip = aideRelecture();
        rows.add(articulations, "basculerRelecture", relecture);
        // Added without asking has(), so the caller decides whether these rows exist. Their place
        // is fixed between the two switches and the window row.
        articulations.rows.append(contributions.decoupage);
        rows.add(articulations, "toggleArticulations",
                 item(tr_("Fenêtre des articulations"), QStringLiteral("toggleArticulations")));
        QList<MenuEntry> sources;
        // Titles and codes are paired by index, and the loop bound of 3 must change along with
        // both arrays. With `artSource` at "ipad" the third row is checked; a value outside the
        // three codes checks none.
        const char* keys[] = {"Auto (Mac + iPad)", "Mac seulement", "iPad seulement (Ved Ozodevero Remote)"};
        const QString codes[] = {QStringLiteral("auto"), QStringLiteral("mac"), QStringLiteral("ipad")};
        for (int i = 0; i < 3; ++i) {
            MenuEntry source = choice(tr_(keys[i]), QStringLiteral("choisirSourceArt:"), codes[i],
                                      state.artSource == codes[i]);
            // The three rows share one `keptIn` name, unlike the switches above, which have one
            // each.
            source.keptIn = QStringLiteral("artSourceItems");
            sources.append(source);
        }
        // A single test covers the whole submenu, since its three rows trigger the same action.
        rows.add(articulations, "choisirSourceArt:",
                 submenu(L(QStringLiteral("Articulation source"), QStringLiteral("Source des articulations"),
                           QStringLiteral("Origen de las articulaciones")),
                         sources));
    }
    return articulations;
}

// Measuring and sharing the delays.
Group delaysGroup(const Rows& rows) {
    // This group has no contributed rows, so it is empty when the owner offers none of its
    // actions, and build() then leaves out its header too.
    Group delays{L(QStringLiteral("Delays"), QStringLiteral("Délais"), QStringLiteral("Retardos")), {}};
    rows.add(delays, "mesurerDelais",
             item(tr_("Measure the delays of the track…"), QStringLiteral("mesurerDelais")));
    rows.add(delays, "mesurerLot", item(tr_("Measure several tracks…"), QStringLiteral("mesurerLot")));
    rows.add(delays, "partagerMesures",
             item(tr_("Send my improvement data…"), QStringLiteral("partagerMesures")));
    return delays;
}

// Renaming, capture, patches and bounces.
Group tracksGroup(const Rows& rows, const MenuContributions& contributions) {
    Group tracks{L(QStringLiteral("Tracks and patches"), QStringLiteral("Pistes et patches"),
                   QStringLiteral("Pistas y patches")),
                 {}};
    rows.add(tracks, "renommerDansLogic",
             item(tr_("Automatic Rename…"), QStringLiteral("renommerDansLogic")));
    rows.add(tracks, "renommerPistes",
             item(tr_("Rename the tracks by hand…"), QStringLiteral("renommerPistes")));
    rows.add(tracks, "capturerSons", item(tr_("Capture Sounds…"), QStringLiteral("capturerSons")));
    // The same action as the "mesurerLot" row in the delays group, under another title. Both rows
    // appear or disappear together.
    rows.add(tracks, "mesurerLot",
             item(tr_("Create patches from the project’s tracks…"), QStringLiteral("mesurerLot")));
    rows.add(tracks, "optimiserProjet", item(tr_("Optimise a project…"), QStringLiteral("optimiserProjet")));
    // Appended unfiltered, so these rows alone can keep the group and its header in the menu.
    tracks.rows.append(contributions.bounces);
    return tracks;
}

// The panel, the columns and their layout.
Group panelGroup(const MenuState& state, const Rows& rows, const MenuContributions& contributions) {
    Group panel{L(QStringLiteral("Panel and plugins"), QStringLiteral("Panneau et plugins"),
                  QStringLiteral("Panel y plugins")),
                {}};
    // The stored flag says hidden while the row says shown, hence the negation: `hiddenByUser`
    // false gives a checked row.
    rows.add(panel, "toggleShown",
             item(tr_("Afficher le panneau dans Logic"), QStringLiteral("toggleShown"), !state.hiddenByUser,
                  QStringLiteral("showItem")));
    {
        MenuEntry editor = item(tr_("Modifier les raccourcis…"), QStringLiteral("openEditorAction"));
        editor.key = QStringLiteral(",");
        rows.add(panel, "openEditorAction", editor);
    }
    rows.add(panel, "rememberSpot",
             item(tr_("Mémoriser l'emplacement des plugins (fenêtre de plugin active)"),
                  QStringLiteral("rememberSpot")));
    rows.add(panel, "forgetSpot",
             item(tr_("Ranger les plugins en haut à gauche de Logic"), QStringLiteral("forgetSpot")));
    rows.add(panel, "toggleRack",
             item(tr_("Afficher le rack des plugins"), QStringLiteral("toggleRack"), state.rackOn,
                  QStringLiteral("rackItem")));
    rows.add(panel, "toggleLibrary",
             item(tr_("Afficher la bibliothèque de plugins"), QStringLiteral("toggleLibrary"),
                  state.libraryOn, QStringLiteral("libraryItem")));
    {
        QList<MenuEntry> layouts;
        // Tested by hand instead of through rows.add(), because the submenu can also hold
        // contributed rows that do not depend on this action.
        if (rows.has("setLayout:")) {
            const std::pair<const char*, const char*> modes[] = {
                {"Automatique (selon la taille de l’écran)", "auto"},
                {"Grand écran : bibliothèque à droite", "large"},
                {"MacBook : bibliothèque collée à gauche, avec onglet", "compact"}};
            // The code is both what the row carries and what decides its check mark: `layoutMode`
            // at "large" checks the second row. "auto" is also the fallback that
            // ShellCommands::setLayout() uses when no layout is stored.
            for (const auto& [key, code] : modes)
                layouts.append(choice(tr_(key), QStringLiteral("setLayout:"), QString::fromLatin1(code),
                                      state.layoutMode == QLatin1String(code)));
        }
        layouts.append(contributions.furtif);
        // With neither the layout action nor contributed rows there is nothing to open, so the
        // submenu is dropped rather than shown empty.
        if (!layouts.isEmpty()) panel.rows.append(submenu(tr_("Disposition des colonnes"), layouts));
    }
    rows.add(panel, "togglePinned",
             item(tr_("Figer le rack et la bibliothèque (visibles avec toutes les applis)"),
                  QStringLiteral("togglePinned"), state.pinned, QStringLiteral("pinItem")));
    rows.add(panel, "toggleLayoutLock",
             item(tr_("Lock Column Positions"), QStringLiteral("toggleLayoutLock"), state.layoutLocked,
                  QStringLiteral("lockItem")));
    rows.add(panel, "resetLayout", item(tr_("Reset Column Positions"), QStringLiteral("resetLayout")));
    return panel;
}

// Help, set-up checks and diagnostics.
Group helpGroup(const MenuState& state, const Rows& rows) {
    Group help{L(QStringLiteral("Help"), QStringLiteral("Aide"), QStringLiteral("Ayuda")), {}};
    rows.add(help, "montrerAide",
             item(L(QStringLiteral("Help…"), QStringLiteral("Aide…"), QStringLiteral("Ayuda…")),
                  QStringLiteral("montrerAide")));
    rows.add(help, "montrerAssistant",
             item(L(QStringLiteral("Check my setup…"), QStringLiteral("Vérifier ma configuration…"),
                    QStringLiteral("Comprobar mi configuración…")),
                  QStringLiteral("montrerAssistant")));
    rows.add(help, "montrerBienvenue", item(tr_("Welcome tips…"), QStringLiteral("montrerBienvenue")));
    {
        // Chosen from the `language` of the state. A code other than "fr" and "es" falls through
        // to the English title.
        const QString ideas = state.language == QLatin1String("fr") ? QStringLiteral("Idées de raccourcis…")
                              : state.language == QLatin1String("es") ? QStringLiteral("Ideas de atajos…")
                                                                      : QStringLiteral("Shortcut ideas…");
        rows.add(help, "montrerIdees", item(ideas, QStringLiteral("montrerIdees")));
    }
    rows.add(help, "creerDiagnostic",
             item(tr_("Diagnostic pour le support…"), QStringLiteral("creerDiagnostic")));
    rows.add(
        help, "showDiagnostic",
        item(state.language == QLatin1String("fr") ? QStringLiteral("Le rack ne s’affiche pas ? (diagnostic)")
             : state.language == QLatin1String("es") ? QStringLiteral("¿El rack no aparece? (diagnóstico)")
                                                     : QStringLiteral("Rack not showing? (diagnostic)"),
             QStringLiteral("showDiagnostic")));
    rows.add(help, "showAbout", item(tr_("À propos de VelmorTarnly"), QStringLiteral("showAbout")));
    return help;
}

// The login item and the language.
Group systemGroup(const MenuState& state, const Rows& rows) {
    // The empty header makes build() set this group off by a separator alone.
    Group system{{}, {}};
    rows.add(system, "toggleLoginItem:",
             item(tr_("Ouvrir au démarrage du Mac (prête pour Logic)"), QStringLiteral("toggleLoginItem:"),
                  state.loginEnabled));
    if (rows.has("switchLanguage:")) {
        QList<MenuEntry> languages;
        // Each language is named in itself whatever the current one, so its speakers can find it.
        // The names contain non-ASCII letters and need fromUtf8(); the codes are plain ASCII, for
        // which fromLatin1() is enough.
        const std::pair<const char*, const char*> names[] = {
            {"English", "en"}, {"Français", "fr"}, {"Español", "es"}};
        for (const auto& [name, code] : names)
            languages.append(choice(QString::fromUtf8(name), QStringLiteral("switchLanguage:"),
                                    QString::fromLatin1(code), state.language == QLatin1String(code)));
        system.rows.append(submenu(QStringLiteral("Language · Langue · Idioma"), languages));
    }
    return system;
}

// Quit.
Group quitGroup() {
    // Takes no Rows, so Quit is present whatever the owner offers and the finished menu is never
    // empty.
    Group quit{{}, {}};
    {
        MenuEntry e = item(tr_("Quitter VelmorTarnly"), QStringLiteral("terminate:"));
        e.key = QStringLiteral("q");
        // Quit is the one row built here that sets this flag.
        e.toApplication = true;
        quit.rows.append(e);
    }
    return quit;
}

} // namespace

QList<MenuEntry> build(const MenuState& state, const std::function<bool(const QString&)>& available,
                       const MenuContributions& contributions) {
    const Rows rows{available};
    // The order of this array is the order of the groups on screen.
    const Group groups[] = {articulationsGroup(state, rows, contributions),
                            delaysGroup(rows),
                            tracksGroup(rows, contributions),
                            panelGroup(state, rows, contributions),
                            helpGroup(state, rows),
                            systemGroup(state, rows),
                            quitGroup()};
    QList<MenuEntry> menu;
    for (const Group& g : groups) {
        // Skipping comes before the separator and the header, so a group without rows leaves no
        // trace.
        if (g.rows.isEmpty()) continue;
        // A separator goes in front of a group only when something precedes it, so none can lead,
        // trail or double up. With just one help row offered and nothing contributed, the result
        // is the Help header, that row, a separator and Quit.
        if (!menu.isEmpty()) menu.append(separator());
        if (!g.header.isEmpty()) menu.append(section(g.header));
        menu.append(g.rows);
    }
    return menu;
}

} // namespace vl::StatusMenu
