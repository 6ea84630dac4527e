// The menu paths the program presses exist in the simulated Logic's menus, in Logic's language, so
// that the program's lookup by path is what finds them (not a fallback by words).
#include "TestEnv.h"

#include "input/InProcessInput.h"
#include "sim/LibraryPanel.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QSet>

#include <functional>

namespace vl {
namespace {

using sim::Language;
using sim::MenuItem;

// Every path of the menus in `language`, titles joined by " ▸ "; a toggle gives both its titles.
QSet<QString> pathsIn(const sim::MenuBar& bar, Language language) {
    // A set, as lookups are by exact path and the same path may come up twice, for instance from
    // an item whose two titles are equal.
    QSet<QString> paths;
    // A std::function and not a plain lambda, because the walk calls itself and needs a name to
    // capture.
    std::function<void(const std::vector<std::unique_ptr<MenuItem>>&, const QString&)> walk =
        [&](const std::vector<std::unique_ptr<MenuItem>>& items, const QString& above) {
            for (const auto& item : items) {
                // Skipping a hidden item skips its whole submenu too, so a path through it counts
                // as missing.
                if (item->separator || item->hidden) continue;
                // An item that is no toggle has an empty second title, dropped below. One with two
                // titles has its children walked under both.
                for (const QString& title : {item->titles.in(language), item->onTitles.in(language)}) {
                    if (title.isEmpty()) continue;
                    // Going down, "Navigate" gives "Navigate ▸ Go to", then "Navigate ▸ Go to ▸
                    // Position…". The submenus themselves are in the set as well as the items at
                    // the end.
                    const QString path = above.isEmpty() ? title : above + QStringLiteral(" ▸ ") + title;
                    paths.insert(path);
                    walk(item->children, path);
                }
            }
        };
    walk(bar.menus(), QString());
    return paths;
}

// One command in one language: the paths it may have (Logic's versions differ), the first that
// exists being the one pressed. `newerLayout`: only Logic 13's View menu has it.
struct Command {
    // Used only to name the entry in a failure message; the same words come back for each language
    // the command is listed in.
    const char* what;
    Language language;
    // UTF-8 text, compared character for character: the ellipsis, the curly apostrophe and the
    // separator with its spaces must be the ones used in the menus and in pathsIn.
    std::vector<const char*> paths;
    bool newerLayout = false;
};

// Written out by hand, one entry per command and language, so a path changed in the program has to
// be changed here as well. Not every command is listed in every language: "new tracks" is there in
// French alone. Where an entry has several paths, as with "Delete Track" and "Delete Tracks", one
// of them in the menus is enough.
const Command commands[] = {
    {"save", Language::fr, {"Fichier ▸ Enregistrer"}},
    {"save", Language::en, {"File ▸ Save"}},
    {"save", Language::es, {"Archivo ▸ Guardar"}},
    {"close", Language::fr, {"Fichier ▸ Fermer le projet"}},
    {"close", Language::en, {"File ▸ Close Project"}},
    {"close", Language::es, {"Archivo ▸ Cerrar proyecto"}},
    {"new instrument track", Language::fr, {"Piste ▸ Nouvelle piste d’instrument logiciel"}},
    {"new instrument track", Language::en, {"Track ▸ New Software Instrument Track"}},
    {"new instrument track", Language::es, {"Pista ▸ Nueva pista de instrumento de software"}},
    {"new tracks", Language::fr, {"Piste ▸ Nouvelles pistes…"}},
    {"delete track", Language::fr, {"Piste ▸ Supprimer la piste", "Piste ▸ Supprimer les pistes"}},
    {"delete track", Language::en, {"Track ▸ Delete Track", "Track ▸ Delete Tracks"}},
    {"delete track", Language::es, {"Pista ▸ Eliminar pista"}},
    {"rename track", Language::fr, {"Piste ▸ Renommer la piste", "Piste ▸ Nommer la piste"}},
    {"rename track", Language::en, {"Track ▸ Rename Track", "Track ▸ Name Track"}},
    {"rename track", Language::es, {"Pista ▸ Renombrar pista"}},
    {"track stack", Language::fr, {"Piste ▸ Créer une Track Stack…"}},
    {"track stack", Language::en, {"Track ▸ Create Track Stack…"}},
    {"track stack", Language::es, {"Pista ▸ Crear Track Stack…"}},
    {"go to position", Language::fr, {"Naviguer ▸ Aller à ▸ Position…"}},
    {"go to position", Language::en, {"Navigate ▸ Go to ▸ Position…"}},
    {"go to position", Language::es, {"Navegar ▸ Ir a ▸ Posición…"}},
    {"split at playhead",
     Language::fr,
     {"Édition ▸ Scinder ▸ Régions à l’emplacement de la tête de lecture"}},
    {"split at playhead", Language::en, {"Edit ▸ Split ▸ Regions at Playhead"}},
    {"split at playhead", Language::es, {"Edición ▸ Dividir ▸ Regiones en el cursor de reproducción"}},
    {"previous region", Language::fr, {"Édition ▸ Sélectionner ▸ Région précédente"}},
    {"previous region", Language::en, {"Edit ▸ Select ▸ Previous Region"}},
    {"previous region", Language::es, {"Edición ▸ Seleccionar ▸ Región anterior"}},
    {"show library",
     Language::fr,
     {"Présentation ▸ Afficher Bibliothèque", "Présentation ▸ Afficher la Bibliothèque"}},
    {"show library", Language::en, {"View ▸ Show Library"}},
    {"show library",
     Language::es,
     {"Visualización ▸ Mostrar Biblioteca", "Visualización ▸ Mostrar biblioteca"}},
    {"hide library",
     Language::fr,
     {"Présentation ▸ Masquer Bibliothèque", "Présentation ▸ Masquer la Bibliothèque"}},
    {"hide library", Language::en, {"View ▸ Hide Library"}},
    {"hide library",
     Language::es,
     {"Visualización ▸ Ocultar Biblioteca", "Visualización ▸ Ocultar biblioteca"}},
    {"library panel", Language::fr, {"Présentation ▸ Bibliothèque"}, true},
    {"library panel", Language::en, {"View ▸ Library"}, true},
    {"library panel", Language::es, {"Visualización ▸ Biblioteca"}, true},
    {"browser panel", Language::fr, {"Présentation ▸ Navigateur"}, true},
    {"browser panel", Language::en, {"View ▸ Browser"}, true},
    {"browser panel", Language::es, {"Visualización ▸ Explorador"}, true},
};

class MenuPathsTest : public test::EnvTest {
protected:
    // Outlives the simulations, which are built and dropped inside the loops of the test body.
    ScopedWorkspace m_workspace;
    ScopedInput m_input;
};

TEST_F(MenuPathsTest, EveryPathTheProgramPressesExistsInLogicsLanguage) {
    for (bool newerLayout : {false, true})
        for (Language language : sim::allLanguages) {
            sim::LibraryOptions library;
            // The one option that differs between the two layouts. It has to be set before the
            // build, which takes the options as they then are.
            library.browserLayout = newerLayout;
            auto logic = sim::LogicBuilder().language(language).library(library).build();
            // Taken once per simulation and used for all the commands of that language, since the
            // walk visits the whole menu bar.
            const QSet<QString> paths = pathsIn(logic->model().menus().bar(), language);
            for (const Command& c : commands) {
                // Entries without the mark are checked in both layouts, so "View ▸ Show Library"
                // must be in the newer menus too. Marked ones are passed over in the older layout:
                // their absence there is not checked.
                if (c.language != language || (c.newerLayout && !newerLayout)) continue;
                // Lives for one turn of the loop. The message below names neither the command nor
                // the language, so this is what tells which entry failed.
                SCOPED_TRACE(std::string(c.what) + " in " + sim::languageCode(language).toStdString() +
                             (newerLayout ? ", newer layout" : ", older layout"));
                QStringList found;
                for (const char* path : c.paths)
                    if (paths.contains(QString::fromUtf8(path))) found.append(QString::fromUtf8(path));
                // An EXPECT, so that one run reports every missing command and not just the first.
                EXPECT_FALSE(found.isEmpty()) << "none of its paths is in the menus";
            }
            // Ends this simulation before the next turn builds one with another language or
            // layout.
            logic->quit();
        }
}

} // namespace
} // namespace vl
