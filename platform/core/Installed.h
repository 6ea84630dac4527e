#pragma once

#include <QtGlobal>

#include <atomic>
#include <concepts>
#include <string_view>

namespace vl {

// What a slot gives when nothing is installed. Undefined for most types: reading their empty slot
// is a fault of the caller's set-up. A platform service whose real implementation serves the
// process unless a test installs another (the clock, the MIDI system, the user defaults) declares
// its default beside its class, before any use of its slot:
//     template <> struct ProcessDefault<Clock> { static Clock& object(); };
template <typename T> struct ProcessDefault;

template <typename T>
concept HasProcessDefault = requires {
    { ProcessDefault<T>::object() } -> std::same_as<T&>;
};

namespace detail {
// "vl::Type" out of the compiler's name of this function.
template <typename T> constexpr std::string_view installedName() {
    constexpr std::string_view f = __PRETTY_FUNCTION__;
    constexpr std::size_t from = f.find("T = ") + 4;
    return f.substr(from, f.find_first_of(";]", from) - from);
}
} // namespace detail

// The slot of a process-wide object of type T. Its owner (the composition root, or a test) makes it
// and installs it for the owner's lifetime with a `Scope`, which then puts back what was installed
// before, so scopes nest. Nothing is made here. Installed on the main thread; the slot may be read
// from any thread.
template <typename T> class Installed final {
public:
    Installed() = delete;

    // The installed object, or null (the process default is not looked at).
    static T* find() { return s_current.load(std::memory_order_acquire); }
    // The installed object, else the type's process default; without one, an empty slot ends the
    // process naming the type.
    static T& get() {
        if (T* object = find()) return *object;
        if constexpr (HasProcessDefault<T>) {
            return ProcessDefault<T>::object();
        } else {
            constexpr std::string_view name = detail::installedName<T>();
            qFatal("%.*s used before its owner installed one", int(name.size()), name.data());
        }
    }

    class Scope final {
    public:
        explicit Scope(T& object) : m_previous(s_current.exchange(&object, std::memory_order_acq_rel)) {}
        ~Scope() { s_current.store(m_previous, std::memory_order_release); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        T* m_previous;
    };

private:
    static inline std::atomic<T*> s_current{nullptr};
};

} // namespace vl
