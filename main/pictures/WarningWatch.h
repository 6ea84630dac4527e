#pragma once

#include <QString>
#include <QStringList>

namespace vl::WarningWatch {

// Installs a message handler that keeps every warning, critical or fatal message (apart from the
// offscreen platform's chatter) and passes each message on. Called once, before the application
// object exists; a second call changes nothing.
void start();

// The warnings kept since start(), in order.
QStringList seen();

// The lines that report `warnings` to the user ("the picture run met 2 Qt warnings:" and each one).
QString report(const QStringList& warnings);

} // namespace vl::WarningWatch
