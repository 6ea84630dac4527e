#include "OpenPanel.h"

#include <QFileDialog>

namespace vl::OpenPanel {

namespace {
Responder g_responder;
} // namespace

std::optional<QString> run(const OpenRequest& request) {
    if (g_responder) return g_responder(request);
    QFileDialog dialog;
    dialog.setWindowTitle(request.message);
    dialog.setLabelText(QFileDialog::LookIn, request.message);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    // A package is a folder here: choosing folders picks it as one item.
    dialog.setFileMode(request.chooseFolders ? QFileDialog::Directory : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

void setResponder(Responder responder) {
    g_responder = std::move(responder);
}

} // namespace vl::OpenPanel
