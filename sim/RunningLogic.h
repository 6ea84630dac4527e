#pragma once

#include <QString>

namespace vl::sim {

class LogicModel;

// Logic runs on when the program that drives it quits, but the simulated one ends with the
// program's process. What a next start must find of it is kept in a file of the simulated
// machine: the open project and its tracks' names by number.
void keepRunningLogic(LogicModel& model, const QString& file);
// Shows the kept names again when `file` was kept for the project the model has open; tracks
// beyond the kept ones keep theirs.
void resumeRunningLogic(LogicModel& model, const QString& file);

} // namespace vl::sim
