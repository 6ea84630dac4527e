#pragma once

#include <QString>

#include <cstdint>

namespace vl {

// A four-character code as the platform stores it: the four bytes read big-endian ("aumu" is
// 1635085685).
constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

// The four characters of `code` (bytes outside printable ASCII are shown as "?").
QString fourCharText(std::uint32_t code);

// Component types of audio units.
namespace AudioUnitType {
inline constexpr std::uint32_t MusicDevice = fourCharCode("aumu"); // an instrument that takes MIDI
inline constexpr std::uint32_t Effect = fourCharCode("aufx");
inline constexpr std::uint32_t MusicEffect = fourCharCode("aumf");
inline constexpr std::uint32_t Generator = fourCharCode("augn");
} // namespace AudioUnitType

// What identifies an audio component: its type, subtype and manufacturer codes.
struct ComponentDescription {
    std::uint32_t componentType = 0;
    std::uint32_t componentSubType = 0;
    std::uint32_t componentManufacturer = 0;
    std::uint32_t componentFlags = 0;
    std::uint32_t componentFlagsMask = 0;

    bool operator==(const ComponentDescription&) const = default;

    // Whether a component described by `this` answers `query`: a zero field of the query matches
    // anything, flags are not compared.
    bool matches(const ComponentDescription& query) const;
    // "aumu Simu Vlmr".
    QString text() const;
};

} // namespace vl
