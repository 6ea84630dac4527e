#pragma once

class QWidget;

namespace vl {

// The "Recent Bounces" window over `Bounces::current()`: created on first use, kept as long as
// that list; closing only hides it.
namespace BouncesFenetre {

void montrer();
// The window once made (tests, pictures); null before.
QWidget* fenetre();

} // namespace BouncesFenetre
} // namespace vl
