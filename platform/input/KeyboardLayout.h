#pragma once

#include "core/Installed.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace vl {

// A keyboard layout's translation of virtual key codes into characters, with dead keys disabled
// (a dead key types its own accent). Key codes 0-127 of the platform's keyboards.
class KeyboardLayout final {
public:
    struct Key {
        QString plain;
        QString shifted;
    };

    KeyboardLayout(QString id, QString name, std::array<Key, 128> keys);

    // The input-source identifier, e.g. "com.apple.keylayout.US".
    const QString& id() const { return m_id; }
    const QString& name() const { return m_name; }

    // What a key-down of `keyCode` with `flags` types (at most 4 UTF-16 units); empty when the
    // key types nothing or the code is out of range. Shift selects the level; the option level is
    // not modelled and the other modifiers do not change the characters.
    QString translate(std::uint16_t keyCode, std::uint64_t flags = 0) const;

    static const KeyboardLayout& us();
    static const KeyboardLayout& french();
    static std::vector<const KeyboardLayout*> all();
    static const KeyboardLayout* byId(const QString& id);

    // The current keyboard layout input source, or none (no layout data): the installed one, else
    // the U.S. layout.
    static const KeyboardLayout* current();
    // What a scope installs to make no layout current.
    static const KeyboardLayout& none();

private:
    QString m_id;
    QString m_name;
    std::array<Key, 128> m_keys;
};

// The U.S. layout, unless a scope installs another.
template <> struct ProcessDefault<const KeyboardLayout> { static const KeyboardLayout& object(); };

inline const KeyboardLayout* KeyboardLayout::current() {
    const KeyboardLayout& layout = Installed<const KeyboardLayout>::get();
    return &layout == &none() ? nullptr : &layout;
}

// Makes `layout` (null: none) current for the lifetime of this object (tests).
class ScopedKeyboardLayout {
public:
    explicit ScopedKeyboardLayout(const KeyboardLayout* layout)
        : m_scope(layout ? *layout : KeyboardLayout::none()) {}

private:
    Installed<const KeyboardLayout>::Scope m_scope;
};

} // namespace vl
