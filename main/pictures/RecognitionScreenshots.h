#pragma once

#include <QString>

namespace vl {

// Pictures of the sample players' windows the simulated Logic draws, at the size they are
// captured, with a sound name in the UI language and the boxes the text recognition found drawn
// over them ("player-<scene>.png"), the teaching and naming dialogs and the improvement-data window.
// False when one could not be written.
bool saveRecognitionScreenshots(const QString& folder);

} // namespace vl
