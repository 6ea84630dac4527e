#pragma once

namespace vl::ax {

// Whether this process may use the Accessibility interface. With `prompt`, an untrusted process
// also asks the user to grant access (counted by `trustPrompts`).
bool isProcessTrusted(bool prompt = false);
// Grants or revokes access (the user's answer; tests).
void setProcessTrusted(bool trusted);
// How many times the user has been asked.
int trustPrompts();

} // namespace vl::ax
