#pragma once

#include "palette/PaletteShell.h"

#include <memory>

namespace vl {

class Insertion;
class Program;

// The links between subsystems, one function per subsystem, called once by the program's
// constructor in this order (the delay road first: the others read it).

// The delay engine, the articulation listener, take splitting and the articulation window, and
// what the rack, the bounces, the finishing and track creation read of them.
void wireDelays(Program& program);
// The one-track measurement, the batch window, the overnight run and the status popover.
void wireMeasure(Program& program);
// Reading a sound's name, the improvement data's window, reminder and archive.
void wireRecognition(Program& program);
// The sound capture's procedure and command.
void wireCapture(Program& program);
// The Automatic Rename and the rename and optimisation windows.
void wireRename(Program& program);
// Help, set-up, welcome and the support report.
void wireSetup(Program& program);
// The shortcut editor's view and the rack's Open All.
void wireShortcuts(Program& program);
// The patch views' New Folder…: the palette's folder editor.
void wirePatches(Program& program);

// Makes the rack panel the content of the rack column: the rack, shortcuts and column layout, the
// Delays section of the articulation views and the pads. Before the panels are built; once.
void connectRack(Program& program);
// The run's plug-in insertion, taking its pictures from the rack and prefetching on the main loop's
// passes; it must outlive the main loop's passes.
std::unique_ptr<Insertion> makeInsertion(Program& program);
// What the library column and its drawer ask of insertion, pictures and folders.
PaletteHooks paletteHooks(Program& program, Insertion& insertion);

} // namespace vl
