// The one-line explanation of an item and the display names of the default contexts, in the
// three UI languages.
#include "TestEnv.h"

#include "shortcuts/Raccourci.h"
#include "shortcuts/Store.h"
#include "texts/UiLanguage.h"

using namespace vl;
using K = Raccourci::Kind;

namespace {
// A label is all a step needs here, because the explanation of a macro is made of its steps'
// labels joined by arrows.
Raccourci step(const char* label) {
    return Raccourci(QString::fromUtf8(label), K::keys);
}
} // namespace

class DetailTest : public test::EnvTest {};

TEST_F(DetailTest, DescribesEachKindInTheUiLanguage) {
    const struct {
        const char* name;
        Raccourci item;
        const char* en;
        const char* fr;
        const char* es;
    } cases[] = {
        {"menu", Raccourci("Mixer", K::menu, {"Window", "Open Mixer"}), "Menu: Window ▸ Open Mixer",
         "Menu\u00a0: Window ▸ Open Mixer", "Menú: Window ▸ Open Mixer"},
        {"menu with an empty path", Raccourci("x", K::menu), "Menu: ", "Menu\u00a0: ", "Menú: "},
        {"keys", Raccourci("x", K::keys, {}, 0, 0, "⇧A"), "Key combination: ⇧A",
         "Raccourci clavier\u00a0: ⇧A", "Combinación de teclas: ⇧A"},
        {"macro", Raccourci("x", K::sequence, {}, 0, 0, {}, {step("Un"), step("Deux")}),
         "Sequence: Un → Deux", "Enchaînement\u00a0: Un → Deux", "Secuencia: Un → Deux"},
        {"macro without steps", Raccourci("x", K::sequence),
         "Sequence: ", "Enchaînement\u00a0: ", "Secuencia: "},
        {"open plug-ins of the output", Raccourci("x", K::openPlugins, {"master"}),
         "Opens the active plug-ins of the output channel strip (right of the inspector)",
         "Ouvre les plugins actifs de la tranche de sortie (droite de l'inspecteur)",
         "Abre los plugins activos del canal de salida (a la derecha del inspector)"},
        {"\"Master\" with a capital is the selected track", Raccourci("x", K::openPlugins, {"Master"}),
         "Opens the active audio effects of the selected track (not its instrument)",
         "Ouvre les effets audio actifs de la piste sélectionnée (sans l'instrument)",
         "Abre los efectos de audio activos de la pista seleccionada (sin el instrumento)"},
        {"\"master\" with a second element is the selected track",
         Raccourci("x", K::openPlugins, {"master", "x"}),
         "Opens the active audio effects of the selected track (not its instrument)",
         "Ouvre les effets audio actifs de la piste sélectionnée (sans l'instrument)",
         "Abre los efectos de audio activos de la pista seleccionada (sin el instrumento)"},
        {"clean-up", Raccourci("x", K::cleanup),
         "Deletes the project’s unused audio files (File ▸ Project Management ▸ Clean Up), after "
         "confirmation",
         "Supprime les fichiers audio non utilisés du projet (Fichier ▸ Gestion de projet ▸ Nettoyer), après "
         "confirmation",
         "Elimina los archivos de audio no utilizados del proyecto (Archivo ▸ Gestión de proyectos ▸ "
         "Limpiar), tras "
         "confirmar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the first pair spells out its type; the braces after it take the same one, a
        // language code with its expected text.
        for (const auto& [lang, expected] : {std::pair{"en", c.en}, {"fr", c.fr}, {"es", c.es}}) {
            SCOPED_TRACE(lang);
            // The language is switched between calls on the same item, which shows that `detail()`
            // builds its text when asked and does not keep it from construction.
            UiLanguage::choose(QString::fromLatin1(lang));
            EXPECT_EQ(c.item.detail(), QString::fromUtf8(expected));
        }
    }
}

TEST_F(DetailTest, ShownTranslatesExactlyTheFourDefaultNames) {
    UiLanguage::choose(QStringLiteral("en"));
    // The last four names are near misses or the user's own: a small initial, a trailing space, a
    // missing accent, another name altogether. They come back unchanged, because only an exact
    // match with a default name is translated.
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"Toujours", "Always"},
        {"Éditeur de partition", "Score Editor"},
        {"Table de mixage", "Mixer"},
        {"Pistes", "Tracks"},
        {"pistes", "pistes"},
        {"Pistes ", "Pistes "},
        {"Editeur de partition", "Editeur de partition"},
        {"Mes cordes", "Mes cordes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The names hold accented letters in UTF-8, so both sides are converted the same way
        // before the comparison.
        EXPECT_EQ(Store::shown(QString::fromUtf8(c.name)), QString::fromUtf8(c.shown));
    }
    // The stored name is the key for each language: "Pistes" gives "Pistas" in Spanish. In French
    // the shown name equals the stored one, since the default names are themselves French.
    UiLanguage::choose(QStringLiteral("es"));
    EXPECT_EQ(Store::shown("Pistes"), "Pistas");
    UiLanguage::choose(QStringLiteral("fr"));
    EXPECT_EQ(Store::shown("Pistes"), "Pistes");
}
