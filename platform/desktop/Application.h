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

// Forgets the policy and the count, as at launch (tests).
void reset();

} // namespace vl::Application
