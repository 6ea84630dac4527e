#pragma once

#include <QString>

namespace vl {

// Pictures of a measurement's alerts (the confirmation with and without a set, a suspicious result,
// done, failures) and of the open panel refusing a file. False when one could not be written.
bool saveMeasurePictures(const QString& folder);

} // namespace vl
