#pragma once

// Hand-overs between threads that happen inside Qt (its queued events), which a thread sanitizer
// cannot see since Qt is not built with it. Each hand-over has a tag of its own,
// made by the sending thread and captured in the job: the sending thread calls `handingOver` once what
// it hands over is built (the job whole, before it is given to Qt), the receiving thread `takingOver`
// before it reads any of it, its captures included; the sanitizer then orders the two, and only them:
// two unrelated jobs stay unordered, so a race between them is still seen. Without the sanitizer the
// tag is empty and both do nothing.

#if defined(__SANITIZE_THREAD__)
#define VL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VL_THREAD_SANITIZER 1
#endif
#endif

#ifdef VL_THREAD_SANITIZER
#include <memory>

extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
extern "C" void AnnotateIgnoreReadsBegin(const char* file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char* file, int line);
#endif

namespace vl::threads {

class HandOverTag {
public:
#ifdef VL_THREAD_SANITIZER
    // An address of its own while any copy of the tag lives.
    HandOverTag() : m_address(std::make_shared<char>(0)) {}

    void handingOver() const {
        __tsan_release(m_address.get());
    }

    void takingOver() const {
        // The tag is read before the hand-over is ordered, as any capture: its address is what orders
        // the rest, so this one read is left out of the sanitizer's view.
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
        char* address = m_address.get();
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
        __tsan_acquire(address);
    }

    // Reads, before the hand-over is ordered, what tells the receiving side that a hand-over is one
    // of these (an event's type): left out of the sanitizer's view, as the tag's address is.
    template <typename Read> static auto beforeTakingOver(Read read) {
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
        auto value = read();
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
        return value;
    }

private:
    std::shared_ptr<char> m_address;
#else
    void handingOver() const {}
    void takingOver() const {}
    template <typename Read> static auto beforeTakingOver(Read read) {
        return read();
    }
#endif
};

} // namespace vl::threads
