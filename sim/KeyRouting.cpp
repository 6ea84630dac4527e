/*
 * Decides what a key press or typed text does in the simulated application. A key is offered in a
 * fixed order to the focused text input, a modal window's confirm and cancel handlers, two
 * shortcuts bound to key codes, and lastly the menu key equivalents; the first taker ends the
 * search. Both public methods take the model's lock, and the editing helpers and the handlers they
 * call run while it is held.
 */
#include "KeyRouting.h"

#include "LogicModel.h"

#include "input/Input.h"
#include "pasteboard/Pasteboard.h"

#include <algorithm>

namespace vl::sim {

namespace {

// The glyph a menu shows for the keys that type no character.
QString keyGlyph(std::uint16_t keyCode) {
    // An empty result tells keyDown to look the menu item up by the plain character instead.
    switch (keyCode) {
    case KeyCode::returnKey:
        return QStringLiteral("↩");
    case KeyCode::tab:
        return QStringLiteral("⇥");
    case KeyCode::deleteKey:
        return QStringLiteral("⌫");
    case KeyCode::escape:
        return QStringLiteral("⎋");
    case KeyCode::forwardDelete:
        return QStringLiteral("⌦");
    case KeyCode::leftArrow:
        return QStringLiteral("←");
    case KeyCode::rightArrow:
        return QStringLiteral("→");
    case KeyCode::downArrow:
        return QStringLiteral("↓");
    case KeyCode::upArrow:
        return QStringLiteral("↑");
    default:
        return {};
    }
}

// These two are matched by key code, so the characters passed to keyDown play no part in them.
constexpr std::uint16_t regionNameKey = 45;
constexpr std::uint16_t instrumentWindowKey = 40;

bool inTracksArea(const View& view) {
    // The walk starts at the view itself, so the tracks area counts as being inside itself.
    for (const View* p = &view; p; p = p->parent())
        if (p->identifier == QStringLiteral("tracksArea")) return true;
    return false;
}

} // namespace

KeyRouting::KeyRouting(LogicModel& model) : m_model(model) {}

void KeyRouting::insertText(View& field, const QString& text) {
    QString value = field.text();
    // The selection may reach past the text, so both ends are clamped. With "abcd" and a selection
    // at 3 of length 5, the length becomes 1 and just the "d" is replaced.
    const qsizetype at = std::clamp<qsizetype>(field.selection.location, 0, value.size());
    const qsizetype length = std::clamp<qsizetype>(field.selection.length, 0, value.size() - at);
    value.replace(at, length, text);
    field.value = value;
    field.selection = {at + text.size(), 0};
}

// Returns true in each case, even for a key that changes nothing, so a key handled here does not
// go on to a dialog or the menus.
bool KeyRouting::editField(View& field, std::uint16_t keyCode, const QString& characters) {
    switch (keyCode) {
    case KeyCode::returnKey:
    case KeyCode::keypadEnter:
        if (auto fn = field.onConfirm) fn(); // a copy: it may close its own window
        return true;
    case KeyCode::escape:
        if (auto fn = field.onCancel) fn();
        return true;
    case KeyCode::deleteKey: {
        QString value = field.text();
        auto sel = field.selection;
        if (sel.length > 0) {
            // A selection is removed whole and the caret stays at its start. Without one, the
            // character before the caret goes: "abc" with the caret at 2 becomes "ac" with the
            // caret at 1. At position 0 nothing is removed.
            value.remove(sel.location, sel.length);
        } else if (sel.location > 0) {
            value.remove(sel.location - 1, 1);
            --sel.location;
        }
        field.value = value;
        field.selection = {sel.location, 0};
        return true;
    }
    case KeyCode::leftArrow:
        field.selection = {std::max<std::int64_t>(0, field.selection.location - 1), 0};
        return true;
    case KeyCode::rightArrow:
        // Counts from the end of the selection, where the left arrow counts from its start. A
        // selection at 2 of length 3 leads to 6 here, or to the end of a shorter text, and to 1
        // with the left arrow.
        field.selection = {std::min<std::int64_t>(field.text().size(),
                                                  field.selection.location + field.selection.length + 1),
                           0};
        return true;
    default:
        // Text that starts with a non-printing character is swallowed without being inserted.
        if (!characters.isEmpty() && characters[0].isPrint()) insertText(field, characters);
        return true;
    }
}

bool KeyRouting::keyDown(std::uint16_t keyCode, std::uint64_t flags, const QString& characters,
                         const QString& plain) {
    std::lock_guard guard(m_model.mutex());
    View* field = m_model.focusedView();
    const bool command = flags & EventFlags::command, control = flags & EventFlags::control;
    if (field && field->isTextInput()) {
        // Shift and Option are not tested, so keys held with them still type. Command and Control
        // combinations go on below.
        if (!command && !control) return editField(*field, keyCode, characters);
        if (command && !control && plain.compare(QStringLiteral("a"), Qt::CaseInsensitive) == 0) {
            field->selection = {0, field->text().size()};
            return true;
        }
        if (command && !control && plain.compare(QStringLiteral("v"), Qt::CaseInsensitive) == 0) {
            insertText(*field, Pasteboard::general().string());
            return true;
        }
    }
    // Return and Escape answer a modal dialog that has no text field focused.
    if ((!field || !field->isTextInput()) && (flags & EventFlags::keyMask) == 0)
        if (Window* front = m_model.focusedWindow(); front && front->modal) {
            // A modal window without the matching handler does not stop the key, which then goes
            // on to the shortcuts and menus.
            if (keyCode == KeyCode::returnKey && front->onConfirm) {
                auto fn = front->onConfirm; // a copy: it closes its own window
                fn();
                return true;
            }
            if (keyCode == KeyCode::escape && front->onCancel) {
                auto fn = front->onCancel;
                fn();
                return true;
            }
        }
    // ⇧N in the tracks area opens the selected region's name field.
    if (keyCode == regionNameKey && (flags & EventFlags::keyMask) == EventFlags::shift && field &&
        inTracksArea(*field) && m_model.regions().startRenaming())
        return true;
    // K alone shows the inspected track's instrument window.
    if (keyCode == instrumentWindowKey && !(flags & EventFlags::keyMask) && m_model.pluginWindows().keyK())
        return true;
    // Menus show special keys as glyphs, so the glyph takes the place of the plain character in
    // the lookup.
    const QString glyph = keyGlyph(keyCode);
    MenuItem* item = m_model.menus().keyEquivalent(glyph.isEmpty() ? plain : glyph, flags);
    if (!item) return false;
    // A matching item uses up the key even when pressing it fails; the failure is noted as a beep.
    // False is returned just when no item matches.
    if (!m_model.press(*item)) m_model.note(QStringLiteral("beep"));
    return true;
}

void KeyRouting::typeText(const QString& text) {
    std::lock_guard guard(m_model.mutex());
    // Without a focused text input the text is dropped.
    if (View* field = m_model.focusedView(); field && field->isTextInput()) insertText(*field, text);
}

} // namespace vl::sim
