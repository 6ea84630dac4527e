#include "PatchTrackMaker.h"

#include "core/Folders.h"

#include <QFileInfo>

namespace vl {

QString PatchTrackMaker::reportDir() {
    const Folders& folders = Folders::current();
    const QString developer = folders.developer();
    if (QFileInfo(developer).isDir()) return developer;
    const QString data = folders.appData();
    ensureFolder(data);
    return data;
}

} // namespace vl
