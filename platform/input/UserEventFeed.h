#pragma once

#include <QObject>

namespace vl {

// Feeds the user's own input events that reach this process (the program's windows, the
// simulation window) into the combined event state of `InProcessInput`: idle times and pointer
// position. Install one on the application object.
class UserEventFeed final : public QObject {
    Q_OBJECT
public:
    explicit UserEventFeed(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vl
