/*
 * Writes real files below the folders that PatchIndexer reports, so that code reading those
 * folders finds them as it would a user's. The patch helpers first create the package folder
 * through folder(), then put a "data.plist" into it if one is wanted.
 */
#include "PatchTree.h"

#include "TestEnv.h"
#include "patches/PatchIndexer.h"

#include "core/Folders.h"
#include "core/Plist.h"

#include <QDir>

namespace vl::test {

// The user root is read once, here, so the test's home has to be in place before a PatchTree is
// made.
PatchTree::PatchTree() : m_userRoot(PatchIndexer::userRoot()) {
    ensureFolder(m_userRoot);
}

// Zero channels still writes a file, with an empty list and no icon. Two channels are named "Inst
// 1" and "Inst 2".
QString PatchTree::userPatch(const QString& relative, std::optional<int> icon, int channels) const {
    const QString path = folder(relative);
    if (channels < 0) return path;
    PlistValue::Array list;
    for (int i = 0; i < channels; ++i) {
        PlistValue::Dictionary channel{
            {QStringLiteral("name"), PlistValue(QStringLiteral("Inst %1").arg(i + 1))}};
        if (icon && i == 0) channel[QStringLiteral("Track_icon")] = PlistValue(*icon);
        list.push_back(PlistValue(channel));
    }
    writePlistFile(QDir(path).filePath(QStringLiteral("data.plist")),
                   PlistValue(PlistValue::Dictionary{{QStringLiteral("channels"), PlistValue(list)}}),
                   PlistFormat::Binary);
    return path;
}

QString PatchTree::userPatchWithData(const QString& relative, const QByteArray& data) const {
    const QString path = folder(relative);
    writeAll(QDir(path).filePath(QStringLiteral("data.plist")), data);
    return path;
}

QString PatchTree::folder(const QString& relative) const {
    const QString path = QDir(m_userRoot).filePath(relative);
    ensureFolder(path);
    return path;
}

void PatchTree::groupFile(const QByteArray& json) const {
    writeAll(QDir(m_userRoot).filePath(QStringLiteral(".velmorpatch-groupes.json")), json);
}

void PatchTree::templateFile(const QString& relative, const QByteArray& bytes) const {
    writeAll(QDir(PatchIndexer::folder()).filePath(relative), bytes);
}

QByteArray PatchTree::templateFile(const QString& relative) const {
    return readAll(QDir(PatchIndexer::folder()).filePath(relative));
}

} // namespace vl::test
