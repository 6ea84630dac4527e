#pragma once

#include <tuple>

namespace vl {

// One hook of a struct, by name.
template <typename S, typename M> struct HookMember {
    const char* name;
    M S::*member;
};

template <typename S, typename M> constexpr HookMember<S, M> hook(const char* name, M S::*member) {
    return {name, member};
}

// A struct (or class) whose hooks the composition root fills lists them itself:
//     static constexpr auto wiredHooks() { return std::tuple{hook("load", &Hooks::load), …}; }
// so that a check goes through every one of them. Calls `visit(name, filled)` for each, `filled`
// being whether `object`'s hook is set (a function with a target, a pointer that is not null).
template <typename S, typename Visit> void visitWiredHooks(const S& object, Visit&& visit) {
    std::apply([&](const auto&... h) { (visit(h.name, bool(object.*(h.member))), ...); }, S::wiredHooks());
}

} // namespace vl
