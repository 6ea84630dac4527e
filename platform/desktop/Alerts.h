#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace vl {

// A modal alert: a message, an informative text and buttons, the first being the default.
struct Alert {
    QString message;
    QString informative;
    QStringList buttons;
    // The title of a "do not ask again" check box; none when empty.
    QString suppression = {};
};

// The answer to an alert: the button chosen and whether its check box was ticked.
struct AlertAnswer {
    int button = 0;
    bool suppressed = false;
};

// Alerts and the about panel, modal on the main thread. A test installs a responder that
// answers in the user's place.
namespace Alerts {

// Brings the program to the front, shows `alert` and returns the index of the button chosen
// (0 when it was dismissed otherwise).
int run(const Alert& alert);
// The same, for an alert that may carry a check box. A responder answers it with the button's
// index, or'ed with `suppressedFlag` when it ticks the box.
AlertAnswer runWithSuppression(const Alert& alert);
constexpr int suppressedFlag = 0x100;
// The alert as `run` would show it, not shown (pictures of the program's windows).
std::unique_ptr<QWidget> preview(const Alert& alert);

// The standard about panel: the application's name, its version and `credits` (rich text).
void about(const QString& name, const QString& credits);

// Answers alerts in the user's place; also sees about panels (with `buttons` empty).
using Responder = std::function<int(const Alert&)>;
void setResponder(Responder responder);

} // namespace Alerts

// Installs a responder for the lifetime of this object and records every alert shown.
class ScopedAlerts {
public:
    explicit ScopedAlerts(std::function<int(const Alert&)> answer = {});
    ~ScopedAlerts();
    const QList<Alert>& shown() const { return m_shown; }
    ScopedAlerts(const ScopedAlerts&) = delete;
    ScopedAlerts& operator=(const ScopedAlerts&) = delete;

private:
    QList<Alert> m_shown;
};

} // namespace vl
