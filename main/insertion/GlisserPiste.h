#pragma once

#include "library/LibPlugin.h"

#include "ax/Element.h"
#include "core/Task.h"

#include <QList>
#include <QString>
#include <QStringList>

class QMimeData;

namespace vl {

class Insertion;

// A plug-in card dragged out of the library and dropped on a track of Logic: the program follows
// the drag by polling the left button, then clicks the track and inserts the plug-in there.
// Main thread.
namespace GlisserPiste {

// The drag type of a plug-in card; its data is the plug-in's name in UTF-8.
inline const QString type = QStringLiteral("com.velmor.shortcuts.plugin");

// A follow task waits for the button to come up.
bool enCours();

// The drag's data; starts the follow task unless one is waiting.
QMimeData* fournisseur(const LibPlugin& plugin, Insertion& insertion);
// Starts the follow task unless one is waiting.
void suivre(const LibPlugin& plugin, Insertion& insertion);
// The follow task: waits for the drop (60 s at most), then handles it where the pointer is.
Task<void> follow(LibPlugin plugin, Insertion& insertion);

// True when the element's description and title name a track ("piste", "track", "pista"); a
// window never does (the project window is titled after its tracks).
bool marksTrack(const QString& role, const QString& description, const QString& title);

// Writes "diagnostic-glisser.txt" in the developer folder when it exists.
void ecrire(const QStringList& lines);

} // namespace GlisserPiste
} // namespace vl
