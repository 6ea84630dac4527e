#pragma once

// Hand-overs between threads that happen inside Qt (its thread pool, its queued events), which a
// thread sanitizer cannot see since Qt is not built with it. The sending thread calls `handingOver`
// once what it hands over is built (the job whole, before it is given to Qt), the receiving thread
// `takingOver` before it reads any of it, its captures included; the sanitizer then orders the two. Both name
// one process-wide tag, since the receiving side cannot read a capture to find a tag of its own. Without the
// sanitizer both do nothing.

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

inline const char handOverTag = 0;

inline void handingOver() {
#ifdef VL_THREAD_SANITIZER
    __tsan_release(const_cast<char*>(&handOverTag));
#endif
}

inline void takingOver() {
#ifdef VL_THREAD_SANITIZER
    __tsan_acquire(const_cast<char*>(&handOverTag));
#endif
}

} // namespace vl::threads
