/*
 * Fills dialog windows with controls and wires their buttons to closures that run long after
 * open() has returned. open() takes the model's lock, gets the window for the dialog's kind and
 * builds its content only when it is empty. The closures hold a window kind or a view id and look
 * the object up again when they run, since it may have gone by then.
 */
#include "Dialogs.h"

#include "LogicModel.h"

#include "ax/Attributes.h"

#include <QDir>
#include <QFileInfo>

namespace vl::sim {

Dialogs::Dialogs(LogicModel& model) : m_model(model) {}

void Dialogs::open(const QString& name) {
    std::lock_guard guard(m_model.mutex());
    Window& w = m_model.openWindow(QStringLiteral("dialog:") + name);
    // A window that already has children is a dialog still open: building again would double its
    // controls and lose what was typed.
    if (!w.children().empty()) return;
    // Copies the kind instead of keeping `w`, which need not outlive this call.
    auto close = [this, kind = w.kind] { m_model.closeWindow(m_model.window(kind)); };
    if (name == QStringLiteral("saveAs"))
        buildSaveAs(w, close);
    else if (name == QStringLiteral("deleteTracks"))
        m_model.editing().buildDeleteDialog(w);
    else if (name == QStringLiteral("createStack"))
        m_model.editing().buildStackDialog(w);
    else
        buildConfirmation(w, name, close);
    m_model.touch();
}

void Dialogs::buildSaveAs(Window& w, const std::function<void()>& close) {
    const Language l = m_model.language();
    const QRectF f = w.frame;
    const QString prompt = localized(l, "Save As:", "Enregistrer sous :", "Guardar como:");
    View& label = w.add(ax::role::kStaticText);
    label.value = prompt;
    label.frame = QRectF(f.x() + 20, f.y() + 40, 100, 22);
    View& field = w.add(ax::role::kTextField, {}, prompt);
    field.value = m_model.projectName();
    field.selection = {0, field.text().size()};
    field.frame = QRectF(f.x() + 130, f.y() + 40, 240, 22);
    const ax::NodeId fieldId = field.id();
    // Shared by the Save button and the field's confirm. The text is copied out before close(),
    // after which `v` must not be used. With "/Music/Old.logicx" open, the name "New" gives
    // "/Music/New.logicx"; an empty name, or a project without a path, leaves the path as it is.
    auto save = [this, fieldId, close] {
        if (View* v = m_model.view(fieldId)) {
            const QString name = v->text();
            close();
            m_model.setProjectName(name);
            // The copy is a new package beside the old one, and it is the one now open.
            if (const QString old = m_model.projectPath(); !old.isEmpty() && !name.isEmpty())
                m_model.setProjectPath(
                    QFileInfo(old).absoluteDir().filePath(name + QStringLiteral(".logicx")));
            m_model.note(QStringLiteral("saved as ") + name);
        }
    };
    field.onConfirm = save;
    field.onCancel = close;
    View& ok = w.add(ax::role::kButton, localized(l, "Save", "Enregistrer", "Guardar"));
    ok.frame = QRectF(f.right() - 100, f.bottom() - 40, 80, 24);
    ok.onPress = save;
    addCancel(w, close);
    m_model.focus().setId(field.id());
}

void Dialogs::buildConfirmation(Window& w, const QString& name, const std::function<void()>& close) {
    const QRectF f = w.frame;
    View& ok = w.add(ax::role::kButton, localized(m_model.language(), "Create", "Créer", "Crear"));
    ok.frame = QRectF(f.right() - 100, f.bottom() - 40, 80, 24);
    ok.onPress = [this, close, name] {
        close();
        m_model.note(QStringLiteral("confirmed ") + name);
    };
    addCancel(w, close);
}

void Dialogs::addCancel(Window& w, const std::function<void()>& close) {
    const QRectF f = w.frame;
    View& cancel = w.add(ax::role::kButton, localized(m_model.language(), "Cancel", "Annuler", "Cancelar"));
    // Ends at right - 110, which leaves a gap of 10 before the default button at right - 100.
    cancel.frame = QRectF(f.right() - 190, f.bottom() - 40, 80, 24);
    cancel.onPress = close;
}

} // namespace vl::sim
