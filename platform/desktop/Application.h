#pragma once

namespace vl::Application {

// Whether the program shows in the task bar (regular) or lives only in the status area
// (accessory). Set once at launch; the program's windows read it when they are created.
enum class ActivationPolicy { regular, accessory };

void setActivationPolicy(ActivationPolicy policy);
ActivationPolicy activationPolicy();

// Ends the program through its normal path: the event loop returns and the process exits.
// Counted, so that a caller can tell whether termination was asked for.
void terminate();
int terminationRequests();

// From now on, the system's requests to end (SIGTERM at logout or shutdown, SIGINT, SIGHUP) end the
// program through `terminate`, so that it quits as after its Quit command. Once an application
// object exists; calling it again does nothing.
void terminateOnEndRequests();

// The program's bundle: the folder that holds its executable, symbolic links resolved (the
// measuring tool lies beside it). A path set with `setBundlePath` replaces it (tests).
QString bundlePath();
void setBundlePath(const QString& path);

// Forgets the policy, the count and a bundle path set, as at launch (tests).
void reset();

} // namespace vl::Application
