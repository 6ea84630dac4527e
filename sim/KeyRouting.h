#pragma once

#include "View.h"

#include <QString>

#include <cstdint>

namespace vl::sim {

class LogicModel;

// Where keys and typed text go. A focused text input takes unmodified keys (Return and Enter
// confirm, Escape cancels, Delete and the arrows edit, the rest types) and Command-A; any other
// key goes to the menu command with that key equivalent, and a disabled one beeps.
// Every member is called with the model's lock held or takes it.
class KeyRouting {
public:
    explicit KeyRouting(LogicModel& model);

    // A key down with the input layer's event flags; `characters` as typed, `plain` without
    // modifiers. True when Logic used it.
    bool keyDown(std::uint16_t keyCode, std::uint64_t flags, const QString& characters, const QString& plain);
    // Text typed into the focused text input.
    void typeText(const QString& text);

private:
    // Replaces the field's selection with `text` and puts the caret after it.
    static void insertText(View& field, const QString& text);
    bool editField(View& field, std::uint16_t keyCode, const QString& characters);

    LogicModel& m_model;
};

} // namespace vl::sim
