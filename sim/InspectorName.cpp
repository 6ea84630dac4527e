/*
 * Builds the inspector's track-name row as views and ties its text field to the track list. The
 * build step creates the label and field, gives the field its set and confirm handlers, and lastly
 * fills in the current name through refresh. Setting the field changes the text it shows; the
 * track keeps its old name until the field is confirmed. The handlers keep the field's id and look
 * the view up again when they run, while the model is held by reference and has to outlive them.
 */
#include "InspectorName.h"

#include "LogicModel.h"

#include "ax/Attributes.h"

namespace vl::sim::InspectorName {

namespace {

// A nested tree of `count` elements: groups of static texts.
void addFiller(View& parent, int count, const QRectF& frame) {
    // The root counts as the first element, so the loop adds count - 1 more. A count of 120 gives
    // the root, two further groups (at 50 and 100) and 117 texts. The further groups hang under
    // the root, not inside one another.
    View& root = parent.add(ax::role::kGroup);
    root.frame = frame;
    View* group = &root;
    for (int i = 1; i < count; ++i) {
        if (i % 50 == 0) {
            group = &root.add(ax::role::kGroup);
            group->frame = frame;
            continue;
        }
        View& text = group->add(ax::role::kStaticText);
        text.value = QStringLiteral("Setting %1").arg(i);
        text.frame = QRectF(frame.x(), frame.y(), 40, 16);
    }
}

} // namespace

QString labelText(LogicModel& model) {
    // Logic puts a narrow no-break space before the colon in French, a plain one in Spanish.
    return localized(model.language(), "Track:", "Piste\u202F:", "Pista :");
}

void takeNames(LogicModel& model, View& field, NameField behaviour, std::function<int()> number,
               const QString& event) {
    const ax::NodeId id = field.id();
    field.settable = {ax::attr::kValue};
    field.onSet = [&model, id, behaviour](const QString&, const ax::Value& value) {
        const auto text = value.toString();
        View* v = model.view(id);
        if (!text || !v) return false;
        // Reports success although the field keeps its old text, so a caller has to read the value
        // back to notice.
        if (behaviour == NameField::keepsOld) return true;
        // With readsOther, setting "Bass" makes the field read "Bass (2)", and a later confirm
        // would use that text as the name.
        v->value = behaviour == NameField::readsOther ? *text + QStringLiteral(" (2)") : *text;
        v->selection = {v->text().size(), 0};
        return true;
    };
    field.onConfirm = [&model, id, number = std::move(number), event] {
        View* v = model.view(id);
        // Asked at confirm time, so the rename goes to the track that is current then. The zero
        // test has to come before the track lookup in the next condition. An empty or unchanged
        // name neither renames nor leaves a note.
        const int n = number();
        if (!v || n == 0 || v->text().isEmpty() || v->text() == model.tracks().track(n).name) return;
        const QString name = v->text();
        model.tracks().rename(n, name);
        model.note(event + name);
    };
}

void build(LogicModel& model, View& content, const QRectF& row) {
    const InspectorOptions options = model.strips().inspectorOptions();
    if (!options.nameRow) return;
    View& region = content.add(ax::role::kGroup);
    region.frame = row.adjusted(-4, -4, 4, 4);
    View& line = region.add(ax::role::kGroup);
    line.frame = row;
    if (options.decoys) {
        // A text field ahead of the label, ending 2 pt left of the row, so taking the first text
        // field of the line finds the wrong one.
        View& decoy = line.add(ax::role::kTextField);
        decoy.value = QStringLiteral("1");
        decoy.frame = QRectF(row.x() - 10, row.y(), 8, row.height());
    }
    View& label = line.add(ax::role::kStaticText);
    label.value = labelText(model);
    label.frame = QRectF(row.x(), row.y(), 44, row.height());
    View& field = line.add(ax::role::kTextField);
    field.identifier = fieldIdentifier;
    field.frame = QRectF(row.x() + 48, row.y(), row.width() - 48, row.height());
    takeNames(
        model, field, options.nameField, [&model] { return model.tracks().inspectedNumber(); },
        QStringLiteral("renamed track in the inspector "));
    if (options.filler > 0) addFiller(content, options.filler, row.translated(0, 30));
    // Comes after the field has been added, since refresh finds it by its identifier and returns
    // silently when there is none.
    refresh(model, content);
}

void addDecoyRow(LogicModel& model, View& parent, const QRectF& row) {
    View& line = parent.add(ax::role::kGroup);
    line.frame = row;
    View& label = line.add(ax::role::kStaticText);
    label.value = labelText(model);
    label.frame = QRectF(row.x(), row.y(), 44, row.height());
    // Gets no identifier and no handlers, so refresh passes it over and confirming it renames
    // nothing.
    View& field = line.add(ax::role::kTextField);
    field.value = QStringLiteral("Untitled");
    field.frame = QRectF(row.x() + 48, row.y(), row.width() - 48, row.height());
}

void refresh(LogicModel& model, View& content) {
    View* field = content.findFirst([](const View& v) { return v.identifier == fieldIdentifier; });
    if (!field) return;
    const int n = model.tracks().inspectedNumber();
    field->value = n ? model.tracks().track(n).name : QString();
}

} // namespace vl::sim::InspectorName
