#pragma once

// Hand-overs between threads that happen inside Qt (its thread pool, its queued events), which a
// thread sanitizer cannot see since Qt is not built with it. The sending thread calls `handingOver`
// on a tag once what it hands over is written, the receiving thread `takingOver` on the same tag
// before it reads any of it; the sanitizer then orders the two. Without the sanitizer both do
// nothing.

#if defined(__SANITIZE_THREAD__)
#define VL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VL_THREAD_SANITIZER 1
#endif
#endif

#ifdef VL_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace vl::threads {

inline void handingOver([[maybe_unused]] const void* tag) {
#ifdef VL_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(tag));
#endif
}

inline void takingOver([[maybe_unused]] const void* tag) {
#ifdef VL_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(tag));
#endif
}

} // namespace vl::threads
