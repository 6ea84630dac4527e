#pragma once

namespace vl::ScreenCapture {

// Whether this process may capture the screen, asked without prompting the user.
bool preflightAccess();
// Asks for access: an unauthorised process prompts the user (counted by `requests`). Returns
// whether access is granted now.
bool requestAccess();
// The user's answer in System Settings (the simulation window's switch; tests).
void setAccessGranted(bool granted);
int requests();

} // namespace vl::ScreenCapture
