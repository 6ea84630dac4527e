#include "Fonts.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QHash>

namespace vl::Fonts {

namespace {

// Every font file in `folders` and below, in the order a search by name meets them: the folders
// are walked once a run, however many names are looked for.
const QStringList& fontFiles(const QStringList& folders) {
    static QHash<QString, QStringList> walked;
    const QString key = folders.join(u'\n');
    if (const auto found = walked.constFind(key); found != walked.constEnd()) return *found;
    QStringList files;
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    return *walked.insert(key, files);
}

} // namespace

QStringList searchFolders() {
    return {QStringLiteral("/usr/share/fonts"), QStringLiteral("/usr/local/share/fonts")};
}

QString registerNamed(const QString& name, const QStringList& folders) {
    static QHash<QString, QString> registered;
    const QString ttf = u'/' + name + QStringLiteral(".ttf"), otf = u'/' + name + QStringLiteral(".otf");
    for (const QString& path : fontFiles(folders)) {
        if (!path.endsWith(ttf) && !path.endsWith(otf)) continue;
        if (const auto known = registered.constFind(path); known != registered.constEnd()) return *known;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) continue;
        registered.insert(path, families.first());
        return families.first();
    }
    return {};
}

} // namespace vl::Fonts
