#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vl::Diagnostic {

// The support report's lines: the program, the system, the screens, the permissions, the
// installed Logic copies and instrument players, then `infos` under their own heading and the
// last 200 lines of `journal` when given. Always in French. Main thread.
QStringList lignes(const QStringList& infos, const QString& journal = {});

// "<name> - diagnostic - <UTC date>.txt".
QString fileName();

// Writes the report atomically on the Desktop, reveals it and returns its path; nothing when it
// cannot be written (no Desktop, a write error). Never asks or tells the user anything.
std::optional<QString> creer(const QStringList& infos, const QString& journal = {});

// "x,y w×h" with the origin at the bottom left of the main screen of height `mainHeight`,
// from a rectangle whose origin is at the top left; every number truncated toward zero.
QString rectangle(double x, double y, double width, double height, double mainHeight);

} // namespace vl::Diagnostic
