#pragma once

#include <cstdio>
#include <cstdlib>

namespace vl::fuzz {

// Stops the run, naming the broken invariant, so that the fuzzer keeps the input as a crash.
inline void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

} // namespace vl::fuzz
