#pragma once

#include <QtGlobal>

#include <string_view>
#include <utility>

namespace vl {

// The slot of a process-wide object of type T. Its owner (the composition root, or a test) makes it
// and installs it for the owner's lifetime with a `Scope`, which then puts back what was installed
// before, so scopes nest. Nothing is made here: reading an empty slot through `get()` is a fault of
// the caller's set-up. Main thread.
namespace detail {
// "vl::Type" out of the compiler's name of this function.
template <typename T> constexpr std::string_view installedName() {
    constexpr std::string_view f = __PRETTY_FUNCTION__;
    constexpr std::size_t from = f.find("T = ") + 4;
    return f.substr(from, f.find_first_of(";]", from) - from);
}
} // namespace detail

template <typename T> class Installed final {
public:
    Installed() = delete;

    static T* find() { return s_current; }
    static T& get() {
        if (!s_current) {
            constexpr std::string_view name = detail::installedName<T>();
            qFatal("%.*s used before its owner installed one", int(name.size()), name.data());
        }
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
