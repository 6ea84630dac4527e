/*
 * Wraps a plug-in name as drag data, which the caller then owns.
 */
#include "PluginDrag.h"

#include <QMimeData>

namespace vl::PluginDrag {

QMimeData* mimeData(const QString& pluginName) {
    auto* data = new QMimeData;
    data->setData(type, pluginName.toUtf8());
    return data;
}

} // namespace vl::PluginDrag
