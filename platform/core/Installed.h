#pragma once

#include <QtGlobal>

#include <utility>

namespace vl {

// The slot of a process-wide object of type T. Its owner (the composition root, or a test) makes it
// and installs it for the owner's lifetime with a `Scope`, which then puts back what was installed
// before, so scopes nest. Nothing is made here: reading an empty slot through `get()` is a fault of
// the caller's set-up. Main thread.
template <typename T> class Installed final {
public:
    Installed() = delete;

    static T* find() { return s_current; }
    static T& get() {
        if (!s_current) qFatal("%s used before its owner installed one", T::staticMetaObject.className());
        return *s_current;
    }

    class Scope final {
    public:
        explicit Scope(T& object) : m_previous(std::exchange(s_current, &object)) {}
        ~Scope() { s_current = m_previous; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        T* m_previous;
    };

private:
    static inline T* s_current = nullptr;
};

} // namespace vl
