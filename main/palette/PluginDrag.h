#pragma once

#include <QString>

class QMimeData;

namespace vl {

// The drag of a plug-in card: its name as UTF-8 text under the plug-in type.
namespace PluginDrag {

inline const QString type = QStringLiteral("com.velmor.shortcuts.plugin");

QMimeData* mimeData(const QString& pluginName);

} // namespace PluginDrag
} // namespace vl
