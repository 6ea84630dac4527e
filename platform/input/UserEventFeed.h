#pragma once

#include "Input.h"

#include <QObject>
#include <QPointF>

namespace vl {

// One of the user's own presses, releases or keys that reaches the program from outside its
// windows (the desktop's watch, the simulation): the idle times, the pointer, the left button
// and the global monitors.
void feedUserEvent(EventType type, QPointF position);

// Feeds the user's own input events that reach this process (the program's windows, the
// simulation window) into the combined event state of `InProcessInput` (idle times, pointer
// position) and, unless a desktop-wide watch reports them, their left presses, left releases and
// key releases into the global monitors. Install one on the application object.
class UserEventFeed final : public QObject {
    Q_OBJECT
public:
    explicit UserEventFeed(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vl
