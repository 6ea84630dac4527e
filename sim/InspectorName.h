#pragma once

#include <QRectF>

namespace vl::sim {

class LogicModel;
class View;

// The inspector's track name: a "Track:" label and, on its row, a text field holding the
// inspected track's name; confirming the field renames that track.
namespace InspectorName {

inline const QString fieldIdentifier = QStringLiteral("inspectorTrackName");

// Adds the label and the field to the inspector's content, in `row`.
void build(LogicModel& model, View& content, const QRectF& row);
// Shows the inspected track's name in the field of `content`, when it has one.
void refresh(LogicModel& model, View& content);

} // namespace InspectorName
} // namespace vl::sim
