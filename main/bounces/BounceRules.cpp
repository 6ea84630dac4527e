/*
 * Judges a path by its text alone, without reading the disk, so the answers hold even for a file
 * that is already gone. The watcher asks for the extension first, then the excluded fragments, the
 * hidden names and last the naming rules. Apart from two constant lists built at first use,
 * nothing is kept between calls.
 */
#include "BounceRules.h"

#include <QFileInfo>

namespace vl::BounceRules {

const QStringList& extensions() {
    static const QStringList list{QStringLiteral("wav"), QStringLiteral("aif"), QStringLiteral("aiff"),
                                  QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("caf"),
                                  QStringLiteral("flac")};
    return list;
}

bool extensionAcceptee(const QString& path) {
    // The text after the last dot of the file name; none when the name has no dot.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // With no slash and no dot both searches give -1, so a bare name is refused. In "/a.b/mix" the
    // dot is at 2 and the last slash at 4, so a dot in a folder name does not count.
    if (dot <= slash) return false;
    const QStringView extension = QStringView(path).mid(dot + 1);
    for (const QString& e : extensions())
        if (extension.compare(e, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool excludedPath(const QString& path) {
    // A fragment without a closing slash also matches longer names: "/Freeze Files" is found in
    // "/Freeze Files 2/".
    static const QStringList fragments{QStringLiteral("/Audio Files/"), QStringLiteral("/Freeze Files"),
                                       QStringLiteral(".logicx/"),      QStringLiteral("/Library/"),
                                       QStringLiteral("/.Trash"),       QStringLiteral("/Undo Files/"),
                                       QStringLiteral("/Bounces/.tmp")};
    for (const QString& f : fragments)
        if (path.contains(f)) return true;
    return false;
}

bool cache(const QString& path) {
    return QFileInfo(path).fileName().startsWith(QLatin1Char('.'));
}

QString projectNameOf(const std::optional<QString>& projet) {
    if (!projet) return {};
    // Cuts at the last dot, so "/M/Song v1.2.logicx" gives "Song v1.2".
    return QFileInfo(*projet).completeBaseName();
}

bool matchesNamingRules(const QString& path, BounceSource source, const std::optional<QString>& projet,
                        const std::optional<QString>& dossierSurveille) {
    const QFileInfo info(path);
    if (QFileInfo(info.path()).fileName().toLower() == QLatin1String("bounces")) return true;
    const QString projectName = projectNameOf(projet).toLower();
    // Each name begins with an empty string, so without the first test a missing project would
    // accept each file.
    if (!projectName.isEmpty() && info.fileName().toLower().startsWith(projectName)) return true;
    // Compared as exact text with the direct parent, so a file in a subfolder of the watched
    // folder fails here.
    return source == BounceSource::projet && dossierSurveille && *dossierSurveille == info.path();
}

} // namespace vl::BounceRules
