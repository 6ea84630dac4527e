#pragma once

#include "Track.h"

#include <QRectF>

#include <functional>

namespace vl::sim {

class LogicModel;
class View;

// The inspector's track name: a "Track:" label and, on its row, a text field holding the
// inspected track's name; confirming the field renames that track. The row sits two groups
// below the inspector's group, as in Logic.
namespace InspectorName {

inline const QString fieldIdentifier = QStringLiteral("inspectorTrackName");

// Adds the label and the field to the inspector's content, in `row`.
void build(LogicModel& model, View& content, const QRectF& row);
// Shows the inspected track's name in the field of `content`, when it has one.
void refresh(LogicModel& model, View& content);
// The label's text in the model's language ("Track:", "Piste" U+202F ":", "Pista :").
QString labelText(LogicModel& model);
// A row holding a track-name label and a text field that renames nothing: what other panels show
// and the inspector search must not take.
void addDecoyRow(LogicModel& model, View& parent, const QRectF& row);
// Makes `field` take names as `behaviour` says, for the track `number()` gives (0: none); a
// rename is noted as `event` followed by the name.
void takeNames(LogicModel& model, View& field, NameField behaviour, std::function<int()> number,
               const QString& event);

} // namespace InspectorName
} // namespace vl::sim
