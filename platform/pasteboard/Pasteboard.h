#pragma once

#include "core/Installed.h"

#include <QString>

namespace vl {

// The general pasteboard as the program uses it: cleared, given one plain string, read back.
// `general()` is the system clipboard unless a test installed another (`ScopedPasteboard`).
// Main thread.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    static Pasteboard& general();

    virtual void clearContents() = 0;
    virtual void setString(const QString& text) = 0;
    // The plain text it holds; empty when it holds none.
    virtual QString string() const = 0;

protected:
    Pasteboard() = default;
    Pasteboard(const Pasteboard&) = delete;
    Pasteboard& operator=(const Pasteboard&) = delete;
};

// A pasteboard of this process only.
class MemoryPasteboard final : public Pasteboard {
public:
    MemoryPasteboard() = default;
    void clearContents() override { m_text.clear(); }
    void setString(const QString& text) override { m_text = text; }
    QString string() const override { return m_text; }

private:
    QString m_text;
};

// The system clipboard, made on first use, unless a scope installs another pasteboard.
template <> struct ProcessDefault<Pasteboard> { static Pasteboard& object(); };

inline Pasteboard& Pasteboard::general() {
    return Installed<Pasteboard>::get();
}

// Installs a pasteboard as the general one for the lifetime of the scope.
using ScopedPasteboard = Installed<Pasteboard>::Scope;

} // namespace vl
