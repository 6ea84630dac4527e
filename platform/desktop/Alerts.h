#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vl {

// One control of an alert's accessory view.
struct AlertAccessory {
    enum class Kind { comboBox, label, checkBox, textField };
    Kind kind = Kind::label;
    // In the accessory view, origin at its bottom left, y up.
    QRectF frame;
    // The label's or checkbox's title; the field's or combo box's text (the answer's final text).
    QString text;
    QString placeholder = {};
    // The combo box's items, its text completing from them.
    QStringList items = {};
    int visibleItems = 0;
    bool checked = false;
    // Points; 0 for the system size.
    double fontSize = 0;
    // In the secondary label colour.
    bool secondary = false;
    // A text field whose text keeps to its right edge (a number).
    bool rightAligned = false;
};

// A modal alert: a message, an informative text and buttons, the first being the default.
// Where no screen shows it (the offscreen platform), the alert is not shown: it takes its cancel
// button, or its default when it has none, and the log says so.
struct Alert {
    QString message;
    QString informative;
    QStringList buttons;
    // The title of a "do not ask again" check box; none when empty.
    QString suppression = {};
    // Where the alert goes once laid out at its final size: its origin (bottom-left corner) in the
    // platform's screen coordinates; none leaves it where the system puts it.
    std::function<std::optional<QPointF>(QSizeF)> place = {};
    // An accessory view of `accessorySize` below the texts, with the keyboard focus on the
    // accessory numbered `firstResponder` (none when -1).
    QSizeF accessorySize = {};
    QList<AlertAccessory> accessories = {};
    int firstResponder = -1;
    // Kept above the other windows, as a modal panel is.
    bool modalPanel = false;
    // The button that Escape and closing the alert choose; none when -1.
    int cancel = -1;
};

// The answer to an alert: the button chosen and whether its check box was ticked.
struct AlertAnswer {
    int button = 0;
    bool suppressed = false;
    // The accessories as the user left them.
    QList<AlertAccessory> accessories = {};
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

// Whether no screen can show a window: the offscreen or minimal platform, or no GUI at all.
bool nobodySees();
// Shows alerts on the offscreen platform all the same, for tests that look at the real boxes; returns
// the setting it replaces.
bool setShownOffscreen(bool shown);
// The answer an alert takes unseen: its cancel button, else its default.
int unseenAnswer(const Alert& alert);

// The standard about panel: the application's name, its version and `credits` (rich text).
void about(const QString& name, const QString& credits);
// The about panel as `about` would show it, not shown.
std::unique_ptr<QWidget> aboutPreview(const QString& name, const QString& credits);

// Answers alerts in the user's place; also sees about panels (with `buttons` empty).
using Responder = std::function<int(const Alert&)>;
// Returns the responder set before.
Responder setResponder(Responder responder);
// With a responder: fills in an alert's accessories as the user would, before it answers.
using AccessoryResponder = std::function<void(const Alert&, QList<AlertAccessory>&)>;
// Returns the responder set before.
AccessoryResponder setAccessoryResponder(AccessoryResponder responder);

} // namespace Alerts

// Installs a responder for the lifetime of this object and records every alert shown.
class ScopedAlerts {
public:
    explicit ScopedAlerts(std::function<int(const Alert&)> answer = {});
    ~ScopedAlerts();
    const QList<Alert>& shown() const { return m_shown; }
    // Fills in the accessories of the alerts that have some.
    void setAccessories(Alerts::AccessoryResponder fill) { Alerts::setAccessoryResponder(std::move(fill)); }
    ScopedAlerts(const ScopedAlerts&) = delete;
    ScopedAlerts& operator=(const ScopedAlerts&) = delete;

private:
    QList<Alert> m_shown;
    Alerts::Responder m_previous;
    Alerts::AccessoryResponder m_previousAccessories;
};

} // namespace vl
