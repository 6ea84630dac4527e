#pragma once

namespace vl {

// Starts a new instance of the program (after a setting that needs one was written and flushed).
// When the new instance started, this one terminates; when it did not, this one stays running
// and tells the user that the change takes effect at the next start.
void restartProgram();

} // namespace vl
