#include "ScreenCapture.h"

#include <atomic>

namespace vl::ScreenCapture {

namespace {
// Capturing the program's own and the simulated windows needs no permission on this platform;
// the switch stands for the system's answer.
std::atomic<bool> g_granted{true};
std::atomic<int> g_requests{0};
} // namespace

bool preflightAccess() {
    return g_granted;
}

bool requestAccess() {
    if (!g_granted) ++g_requests;
    return g_granted;
}

void setAccessGranted(bool granted) {
    g_granted = granted;
}

int requests() {
    return g_requests;
}

} // namespace vl::ScreenCapture
