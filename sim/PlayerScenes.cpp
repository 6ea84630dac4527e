/*
 * Lays out sample-player windows as lists of placed texts, with a given sound's name put where
 * each layout shows it; one scene stays without text. playerScenes pairs each scene with a plug-in
 * name and a window size, and playerPicture turns a scene and a sound into a picture. Positions
 * are fractions, so the picture carries no window size and a caller has to take that from the
 * scene's entry.
 */
#include "PlayerScenes.h"

namespace vl::sim {

namespace {

// The empty band is an invalid colour, so nothing is filled behind the text unless the caller sets
// one.
PictureText text(const QString& t, double x, double y, double size = 13) {
    return PictureText{t, x, y, size, {}, 0, 0};
}

} // namespace

// Built on the first call, then shared by reference. The plug-in name is no key: "Kontakt 7"
// serves four scenes, "Keyscape" and "Zebra" two each.
const QList<PlayerSceneInfo>& playerScenes() {
    static const QList<PlayerSceneInfo> scenes = {
        {PlayerScene::kontaktRack, "Kontakt 7", {800, 500}},
        {PlayerScene::kontaktBrowser, "Kontakt 7", {800, 500}},
        {PlayerScene::kontaktHeader, "Kontakt 7", {800, 500}},
        {PlayerScene::kontaktDefault, "Kontakt 7", {800, 500}},
        {PlayerScene::opus, "Opus", {900, 600}},
        {PlayerScene::synchron, "Synchron Player", {900, 600}},
        {PlayerScene::uvi, "UVI Workstation", {800, 550}},
        {PlayerScene::pigments, "Pigments", {900, 600}},
        {PlayerScene::keyscape, "Keyscape", {900, 600}},
        {PlayerScene::play, "Play", {900, 600}},
        {PlayerScene::modo, "MODO BASS", {900, 600}},
        {PlayerScene::sine, "SINE Player", {900, 600}},
        {PlayerScene::spitfire, "BBC Symphony Orchestra", {900, 600}},
        {PlayerScene::topBar, "Zebra", {800, 500}},
        {PlayerScene::credits, "Keyscape", {900, 600}},
        {PlayerScene::nothing, "Zebra", {800, 500}},
    };
    return scenes;
}

// A scene without a case here would come out as a bare background, since the switch has no
// default.
PluginPicture playerPicture(PlayerScene scene, const QString& sound) {
    PluginPicture p;
    auto& t = p.texts;
    switch (scene) {
    // The name sits 0.035 above "omni" at the same x, which is 17.5 points in a window 500 points
    // high.
    case PlayerScene::kontaktRack:
        t = {text(QStringLiteral("Multi Rack"), 0.05, 0.05),
             text(sound, 0.36, 0.275),
             text(QStringLiteral("omni"), 0.36, 0.31),
             text(QStringLiteral("out"), 0.62, 0.31),
             text(QStringLiteral("Purge"), 0.85, 0.31),
             text(QStringLiteral("Voices 0 Max 64"), 0.36, 0.6)};
        break;
    case PlayerScene::kontaktBrowser: {
        t = {text(QStringLiteral("Search"), 0.06, 0.12), text(QStringLiteral("12 presets"), 0.06, 0.7)};
        const QStringList rows = {QStringLiteral("Ambient Pad"), sound, QStringLiteral("Deep Bass"),
                                  QStringLiteral("Echo Keys"), QStringLiteral("Glass Bells")};
        // Same grey as the bands of the ordinary rows, so only the lighter band of the sound's row
        // stands out.
        p.background = QColor(205, 205, 205);
        for (int i = 0; i < rows.size(); ++i) {
            // Rows run from 0.2 to 0.52, above the "12 presets" line at 0.7; the sound, at index
            // 1, lands at 0.28.
            PictureText row = text(rows[i], 0.06, 0.2 + 0.08 * i);
            // Matched by text, not by index: a sound called "Deep Bass" highlights two rows.
            row.band = rows[i] == sound ? QColor(250, 250, 250) : QColor(205, 205, 205);
            row.bandX = 0.02;
            row.bandWidth = 0.4;
            t.append(row);
        }
        break;
    }
    case PlayerScene::kontaktHeader:
        t = {text(sound, 0.31, 0.16), text(QStringLiteral("Output: st.1"), 0.3, 0.2),
             text(QStringLiteral("MIDI Ch: [A] 1"), 0.6, 0.2), text(QStringLiteral("Voices: 0"), 0.3, 0.26)};
        break;
    // "Default" takes the very place where kontaktHeader draws the name, and the name moves up to
    // 0.11 behind a number.
    case PlayerScene::kontaktDefault:
        t = {text(QStringLiteral("03 ") + sound, 0.31, 0.11), text(QStringLiteral("Default"), 0.31, 0.16),
             text(QStringLiteral("Output: st.1"), 0.3, 0.2)};
        break;
    case PlayerScene::opus:
        t = {text(QStringLiteral("OPUS"), 0.04, 0.03), text(sound, 0.04, 0.15)};
        break;
    // The name is drawn with a suffix, so "Violin" shows as "Violin - Long"; the sine and spitfire
    // scenes put a prefix before it instead.
    case PlayerScene::synchron:
        t = {text(QStringLiteral("Synchron Player"), 0.04, 0.03),
             text(sound + QStringLiteral(" - Long"), 0.64, 0.11), text(QStringLiteral("PATCH"), 0.04, 0.4)};
        break;
    case PlayerScene::uvi:
        t = {text(QStringLiteral("Main"), 0.35, 0.04), text(QStringLiteral("Edit"), 0.45, 0.04),
             text(sound, 0.35, 0.13)};
        break;
    case PlayerScene::pigments:
        t = {text(QStringLiteral("PLAY"), 0.33, 0.02, 11), text(QStringLiteral("SYNTH"), 0.42, 0.02, 11),
             text(sound, 0.4, 0.09)};
        break;
    case PlayerScene::keyscape:
        t = {text(QStringLiteral("KEYSCAPE"), 0.42, 0.04, 16), text(sound, 0.42, 0.11)};
        break;
    case PlayerScene::play:
        t = {text(QStringLiteral("Player"), 0.05, 0.03), text(sound, 0.55, 0.11)};
        break;
    case PlayerScene::modo:
        t = {text(sound, 0.04, 0.09), text(QStringLiteral("MODEL"), 0.5, 0.03)};
        break;
    case PlayerScene::sine:
        t = {text(QStringLiteral("Loaded Articulations"), 0.1, 0.3),
             text(QStringLiteral("1 ") + sound, 0.1, 0.37), text(QStringLiteral("2 Staccato"), 0.1, 0.43)};
        break;
    case PlayerScene::spitfire:
        t = {text(QStringLiteral("Patch: ") + sound, 0.08, 0.1),
             text(QStringLiteral("Mic: Close"), 0.08, 0.2)};
        break;
    case PlayerScene::topBar:
        t = {text(QStringLiteral("Copy"), 0.05, 0.02), text(QStringLiteral("Paste"), 0.15, 0.02),
             text(sound, 0.38, 0.09)};
        break;
    // "Show Credits" stands where the keyscape scene has the name, at 0.42 and 0.11; the sound is
    // drawn lower, at 0.2.
    case PlayerScene::credits:
        t = {text(QStringLiteral("KEYSCAPE"), 0.42, 0.04, 16),
             text(QStringLiteral("Show Credits"), 0.42, 0.11), text(sound, 0.42, 0.2)};
        break;
    case PlayerScene::nothing:
        break;
    }
    return p;
}

} // namespace vl::sim
