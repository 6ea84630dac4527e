/*
 * Builds two fixed lists of keyboard items, each made on its first call and then shared by
 * reference. Callers get read-only lists and copy an item to change it.
 */
#include "UserKeys.h"

namespace vl::UserKeys {

namespace {
// The key code and the shown combination are passed separately and not compared here, so change
// them together. The text goes through fromUtf8 because of its accents and symbols.
Raccourci key(const char* label, std::uint16_t code, std::uint64_t modifiers, const char* keyLabel) {
    return Raccourci(QString::fromUtf8(label), Raccourci::Kind::keys, {}, code, modifiers,
                     QString::fromUtf8(keyLabel));
}
} // namespace

const QList<Raccourci>& v1() {
    static const QList<Raccourci> items{
        key("Sélection régions", 37, shift, "⇧L"),
        key("Couper trim région locator", 17, shift, "⇧T"),
        key("Désactiver plugins", 117, command, "⌘⌦"),
        key("Cacher pistes inutilisées", 4, shift, "⇧H"),
        key("Cacher pistes non sélectionnées", 4, option, "⌥H"),
    };
    return items;
}

const QList<Raccourci>& v2() {
    static const QList<Raccourci> items{
        key("Trim région tête de lecture ◀", 123, shift, "⇧←"),
        key("Trim région tête de lecture ▶", 124, shift, "⇧→"),
        key("Retour haut", 0, shift, "⇧A"),
        key("Déplacer à la tête de lecture", 15, option | command, "⌥⌘R"),
        key("Marqueur de région", 46, control | command, "⌃⌘M"),
    };
    return items;
}

} // namespace vl::UserKeys
