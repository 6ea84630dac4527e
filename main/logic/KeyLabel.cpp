/*
 * Builds the text shown for a key combination from its modifier bits, its key code and the
 * characters it types, looking the code up in a fixed table of names before it turns to the
 * characters.
 */
#include "KeyLabel.h"

#include "input/Input.h"

namespace vl::KeyLabel {

const std::map<std::uint16_t, QString>& special() {
    // Built on the first call and kept for the rest of the run, so the reference handed out stays
    // valid.
    static const std::map<std::uint16_t, QString> names = {
        {36, QStringLiteral("↩")},    {48, QStringLiteral("⇥")},     {49, QStringLiteral("Espace")},
        {51, QStringLiteral("⌫")},    {53, QStringLiteral("Échap")}, {117, QStringLiteral("⌦")},
        {76, QStringLiteral("⌤")},    {123, QStringLiteral("←")},    {124, QStringLiteral("→")},
        {125, QStringLiteral("↓")},   {126, QStringLiteral("↑")},    {115, QStringLiteral("↖")},
        {119, QStringLiteral("↘")},   {116, QStringLiteral("⇞")},    {121, QStringLiteral("⇟")},
        {122, QStringLiteral("F1")},  {120, QStringLiteral("F2")},   {99, QStringLiteral("F3")},
        {118, QStringLiteral("F4")},  {96, QStringLiteral("F5")},    {97, QStringLiteral("F6")},
        {98, QStringLiteral("F7")},   {100, QStringLiteral("F8")},   {101, QStringLiteral("F9")},
        {109, QStringLiteral("F10")}, {103, QStringLiteral("F11")},  {111, QStringLiteral("F12")},
    };
    return names;
}

QString make(std::uint16_t keyCode, std::uint64_t flags, const std::optional<QString>& characters) {
    QString label;
    if (flags & EventFlags::control) label += QStringLiteral("⌃");
    if (flags & EventFlags::option) label += QStringLiteral("⌥");
    if (flags & EventFlags::shift) label += QStringLiteral("⇧");
    if (flags & EventFlags::command) label += QStringLiteral("⌘");
    const auto& names = special();
    // Code 1 with shift, command and "s" gives "⇧⌘S"; code 122 gives "F1" whatever its characters
    // are. Characters that are present but empty add nothing: "?" stands for absent ones.
    if (const auto it = names.find(keyCode); it != names.end())
        label += it->second;
    else
        label += characters ? characters->toUpper() : QStringLiteral("?");
    return label;
}

} // namespace vl::KeyLabel
