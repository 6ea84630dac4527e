#pragma once

#include <dlfcn.h>

#include <type_traits>

namespace vl {

// A shared library opened at run time, for one whose weight a launch should not pay until it is
// used. Its functions are resolved by name; `complete` is false when the library or any function
// asked for is missing. The library stays loaded.
class LoadedLibrary final {
public:
    explicit LoadedLibrary(const char* file) : m_handle(dlopen(file, RTLD_NOW | RTLD_LOCAL)) {}

    template <typename F> void resolve(F& function, const char* name) {
        function = m_handle ? reinterpret_cast<std::remove_reference_t<F>>(dlsym(m_handle, name)) : nullptr;
        m_complete = m_complete && function;
    }
    bool complete() const { return m_handle && m_complete; }

private:
    void* m_handle;
    bool m_complete = true;
};

} // namespace vl
