#pragma once

#include <QColor>
#include <QSet>
#include <QString>

namespace vl {

// One of the eleven instrument groups under which the patches are shown.
struct PatchFamily {
    QString key;
    // English label of the group.
    QString label;
    // System symbol name.
    QString icon;
    QColor color;
    // The family keys that belong to the group.
    QSet<QString> families;
};

} // namespace vl
