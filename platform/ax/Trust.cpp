#include "Trust.h"

#include <atomic>

namespace vl::ax {

namespace {
// Nothing on this platform withholds access; the flag is the user's answer once asked.
std::atomic<bool> g_trusted{true};
std::atomic<int> g_prompts{0};
} // namespace

bool isProcessTrusted(bool prompt) {
    const bool trusted = g_trusted.load();
    if (!trusted && prompt) ++g_prompts;
    return trusted;
}

void setProcessTrusted(bool trusted) {
    g_trusted = trusted;
}

int trustPrompts() {
    return g_prompts.load();
}

} // namespace vl::ax
