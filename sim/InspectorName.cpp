#include "InspectorName.h"

#include "LogicModel.h"

#include "ax/Attributes.h"

namespace vl::sim::InspectorName {

void build(LogicModel& model, View& content, const QRectF& row) {
    View& label = content.add(ax::role::kStaticText);
    // Logic puts a narrow no-break space before the colon in French.
    label.value = localized(model.language(), "Track:", "Piste\u202F:", "Pista:");
    label.frame = QRectF(row.x(), row.y(), 44, row.height());
    View& field = content.add(ax::role::kTextField);
    field.identifier = fieldIdentifier;
    field.frame = QRectF(row.x() + 48, row.y(), row.width() - 48, row.height());
    const ax::NodeId id = field.id();
    field.onConfirm = [&model, id] {
        View* v = model.view(id);
        const int n = model.tracks().inspectedNumber();
        if (!v || n == 0 || v->text().isEmpty()) return;
        model.tracks().rename(n, v->text());
        model.note(QStringLiteral("renamed track in the inspector ") + v->text());
    };
    refresh(model, content);
}

void refresh(LogicModel& model, View& content) {
    View* field = content.findFirst([](const View& v) { return v.identifier == fieldIdentifier; });
    if (!field) return;
    const int n = model.tracks().inspectedNumber();
    field->value = n ? model.tracks().track(n).name : QString();
}

} // namespace vl::sim::InspectorName
