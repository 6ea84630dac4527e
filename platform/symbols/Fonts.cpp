#include "Fonts.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QHash>

namespace vl::Fonts {

QStringList searchFolders() {
    return {QStringLiteral("/usr/share/fonts"), QStringLiteral("/usr/local/share/fonts")};
}

QString registerNamed(const QString& name, const QStringList& folders) {
    static QHash<QString, QString> registered;
    const QStringList files{name + QStringLiteral(".ttf"), name + QStringLiteral(".otf")};
    for (const QString& folder : folders) {
        QDirIterator it(folder, files, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (const auto known = registered.constFind(path); known != registered.constEnd()) return *known;
            const int id = QFontDatabase::addApplicationFont(path);
            if (id < 0) continue;
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (families.isEmpty()) continue;
            registered.insert(path, families.first());
            return families.first();
        }
    }
    return {};
}

} // namespace vl::Fonts
