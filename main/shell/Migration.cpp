#include "Migration.h"

#include "core/Defaults.h"
#include "core/Folders.h"
#include "desktop/DefaultsDomain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vl::Migration {

namespace {

const QString earlierFolderName = QStringLiteral("VelmorShortCuts");
// The earlier product's user defaults ("com.dorlinquest.velmorshortcuts"), kept by it as this
// program keeps its own: "<name>.ini" in the preferences folder.
const QString earlierDomain = QStringLiteral("VelmorShortCuts");
const QString guardKey = QStringLiteral("migratedFromShortCuts");

// Removes a file, a folder with its contents, or a link (never what a link points to).
void removeItem(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() || info.isFile()) {
        QFile::remove(path);
        return;
    }
    if (info.isDir()) QDir(path).removeRecursively();
}

bool copied(const QString& key) {
    if (key == QLatin1String("loginItemAsked")) return false;
    return !key.startsWith(QLatin1String("NS")) && !key.startsWith(QLatin1String("Apple"));
}

} // namespace

void run() {
    const Folders& folders = Folders::current();
    const QString appFolder = folders.appData();
    const QString earlier = QDir(folders.applicationSupport).filePath(earlierFolderName);

    const QFileInfo appInfo(appFolder);
    if (!appInfo.exists() && !appInfo.isSymLink() && QFileInfo(earlier).isDir())
        QDir().rename(earlier, appFolder);

    for (const char* cache : {"vignettes-verre", "vignettes-verre-2"})
        removeItem(QDir(appFolder).filePath(QString::fromLatin1(cache)));

    Defaults& defaults = Defaults::current();
    if (defaults.boolValue(guardKey)) return;
    const QVariantMap settings = DefaultsDomain::read(DefaultsDomain::pathOf(earlierDomain));
    for (auto it = settings.begin(); it != settings.end(); ++it)
        if (copied(it.key()) && !defaults.contains(it.key())) defaults.setValue(it.key(), it.value());
    defaults.setValue(guardKey, true);
}

} // namespace vl::Migration
