#pragma once

#include "LibPlugin.h"

#include <QString>

namespace vl::PluginNames {

// The library's comparison form of a name: case and diacritics folded, lower case.
QString fold(const QString& name);
// The simplified key of a name: its folded letters and digits (also keys the latency cache).
QString simple(const QString& name);

// The first menu title, folded and trimmed ("" for a disk-only plug-in).
QString foldedTop(const LibPlugin& plugin);

// An entry of one of Logic's own submenus (first title beginning with "logic").
bool isLogicPlugin(const LibPlugin& plugin);
// A copy from Logic's Favorites or Recent submenu, in English, French or Spanish.
bool isShortcutEntry(const LibPlugin& plugin);
// The same test on an entry's `foldedTop`.
bool isShortcutTop(const QString& foldedTop);
// A copy from Logic's Favorites submenu only: what the favourites import takes.
bool isFavoritesEntry(const LibPlugin& plugin);
// An entry of the Audio Units submenu: its first title contains "audio units".
bool isAudioUnitsEntry(const LibPlugin& plugin);
// A channel-format title of Logic's menu (Stereo, Dual Mono, 5.1, Mono → Stereo…).
bool isFormat(const QString& title);
// The same test on a title already folded.
bool isFoldedFormat(const QString& folded);

} // namespace vl::PluginNames
