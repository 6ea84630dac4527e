#pragma once

#include <QList>
#include <QStringList>

#include <functional>

namespace vl::Reveal {

// Shows `paths` selected in the user's file manager. Falls back to opening their folder through
// the workspace when no file manager answers the request. Every request is recorded.
void files(const QStringList& paths);

// The requests so far, oldest first (diagnostics, tests).
QList<QStringList> requests();

// What revealing does beyond recording (a test installs one that does nothing). Returns whether
// the files were shown.
void setHandler(std::function<bool(const QStringList&)> handler);

// Forgets the recorded requests and the installed handler (tests).
void reset();

} // namespace vl::Reveal
