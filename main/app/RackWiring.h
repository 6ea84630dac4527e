#pragma once

namespace vl {

class AppDelegate;

// Makes the rack panel the content of the rack column: the delegate's rack, shortcuts and column
// layout, the Delays section of the articulation views and the pads. Before the panels are built;
// once.
void connectRack(AppDelegate& delegate);

} // namespace vl
