#pragma once

#include "PluginPictures.h"

#include <QList>
#include <QString>

namespace vl::sim {

// The windows of sample players as they show a loaded sound, each writing the sound's name where
// that player writes it.
enum class PlayerScene {
    kontaktRack,    // rack view: channel field, "out" label, the name above them
    kontaktBrowser, // browser list between "Search" and "12 presets", the name's row highlighted
    kontaktHeader,  // instrument header: the name above "Output:"
    kontaktDefault, // header whose snapshot reads "Default" under a numbered name
    opus,
    synchron,
    uvi,
    pigments,
    keyscape,
    play,
    modo,
    sine,
    spitfire,
    topBar,  // another maker's player: edit buttons and the name under them
    credits, // Keyscape's credits page: nothing to read
    nothing, // a window without any text
};

struct PlayerSceneInfo {
    PlayerScene scene;
    // The player's name as the channel strip shows it.
    const char* plugin;
    QSizeF size;
};
// Every scene, with a player's name that reaches its reader.
const QList<PlayerSceneInfo>& playerScenes();

PluginPicture playerPicture(PlayerScene scene, const QString& sound);

} // namespace vl::sim
