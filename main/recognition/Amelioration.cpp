#include "Amelioration.h"

#include "core/Folders.h"

#include <QDir>

namespace vl::Amelioration {

QString dossier() {
    return QDir(Folders::current().appData()).filePath(QStringLiteral("ameliorations"));
}

} // namespace vl::Amelioration
