#pragma once

#include "KontaktLua.h"
#include "core/Task.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vl {

class ComponentRegistry;
struct Alert;

// The sound capture's procedure: the checks, the confirmation and the first sound, then the loop
// from sound to sound (Kontakt's instrument files through its script, or the player's own "next
// sound" arrow) and the final report. Main thread.
namespace CaptureProcedure {

// The whole run behind "Capture Sounds…"; `CaptureSons::executer` in the program.
Task<void> executer();

// ---- Rules ----

// The maximum number of sounds typed in the confirmation: trimmed, a whole number clamped to
// 1…5000; 50 when it is no number.
int maximum(const QString& typed);
// The player's name: the one installed instrument component whose name, without spaces and in
// lower case, begins with the slot's name so written; else the slot's name trimmed.
QString lecteur(const QString& slotName, const ComponentRegistry& components);

// Kontakt's answer to "liste" read as a list: the library's folder name (none when the second line
// is shorter than two characters) and the instrument files after the current one (all of them
// when the current one is not listed). Nothing when the answer is no list.
struct Liste {
    std::optional<QString> serie;
    QStringList reste;
};
std::optional<Liste> liste(const std::optional<KontaktLua::Answer>& answer);
// The Lua name of the loaded instrument: the answer's first line without its numbering.
std::optional<QString> luaNameOf(const std::optional<KontaktLua::Answer>& answer);

// The key the arrow is remembered under: Kontakt read in its Default View or through its list
// gets " (default view)".
QString cleFleche(const QString& lecteur, const QString& origine);

// A patch of this sound already lies where the run files it.
bool alreadyFiled(const QString& nom, const QString& editeur, const QString& lecteurPatch);

// The final report's title and text.
QString endTitle(bool stopped);
QString endText(int nombre, const QString& editeur, const QString& lecteurPatch);

// The confirmation: the question, the maximum's label and its field holding "50".
Alert confirmation(const QString& lecteur);

} // namespace CaptureProcedure
} // namespace vl
