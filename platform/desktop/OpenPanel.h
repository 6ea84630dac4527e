#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vl {

// What an open panel offers: a message above the list, and whether folders (and packages, picked
// as one item) can be chosen.
struct OpenRequest {
    QString message;
    bool chooseFolders = false;
    // Files and folders alike, a package being one item; `chooseFolders` is then ignored.
    bool filesAndFolders = false;
    // The folder shown first; the panel's own choice when empty.
    QString startFolder = {};
    // Whether an item of the list can be chosen; unset: all can.
    std::function<bool(const QString& path)> shouldEnable = {};
    // The refusal of a chosen item, which the panel shows while it stays open; nothing: accepted.
    std::function<std::optional<QString>(const QString& path)> validate = {};
    // The refusal the panel shows now (set by the panel itself).
    QString refusal = {};
    // The files offered, as name patterns ("*.png"); empty: every file.
    QStringList nameFilters = {};
    // The confirm button's title; the panel's own when empty.
    QString prompt = {};
};

// The modal open panel on the main thread. A test installs a responder that chooses in the
// user's place.
namespace OpenPanel {

// The item chosen, or nothing when the user cancelled.
std::optional<QString> run(const OpenRequest& request);

// Chooses in the user's place. A choice that `validate` refuses is shown to it again, with the
// refusal, as the panel would stay open.
// The panel as `run` would show it, with `request.refusal`, not shown (pictures of the program's windows).
std::unique_ptr<QWidget> preview(const OpenRequest& request);

using Responder = std::function<std::optional<QString>(const OpenRequest&)>;
void setResponder(Responder responder);

} // namespace OpenPanel

} // namespace vl
