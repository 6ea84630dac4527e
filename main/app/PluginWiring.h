#pragma once

#include "palette/PaletteShell.h"

#include <memory>

namespace vl {

class AppDelegate;
class Insertion;

// The run's plug-in insertion, taking its pictures from the rack and prefetching on the main loop's
// passes; it must outlive the main loop's passes.
std::unique_ptr<Insertion> makeInsertion(AppDelegate& delegate);
// What the library column and its drawer ask of insertion, pictures and folders.
PaletteHooks paletteHooks(AppDelegate& delegate, Insertion& insertion);

} // namespace vl
