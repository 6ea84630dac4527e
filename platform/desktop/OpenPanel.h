#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace vl {

// What an open panel offers: a message above the list, and whether folders (and packages, picked
// as one item) can be chosen.
struct OpenRequest {
    QString message;
    bool chooseFolders = false;
};

// The modal open panel on the main thread. A test installs a responder that chooses in the
// user's place.
namespace OpenPanel {

// The item chosen, or nothing when the user cancelled.
std::optional<QString> run(const OpenRequest& request);

using Responder = std::function<std::optional<QString>(const OpenRequest&)>;
void setResponder(Responder responder);

} // namespace OpenPanel

} // namespace vl
