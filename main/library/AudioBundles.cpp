/*
 * Finds component bundles on disk and reads which Audio Units they declare. list and walk produce
 * bundle paths, read turns one path into declarations, and split and simpleAUName take a declared
 * name apart. No result is cached, so each call reads the disk again.
 */
#include "AudioBundles.h"

#include "core/Plist.h"
#include "logic/LogicAX.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vl::AudioBundles {

namespace {
// No dot here: QFileInfo::suffix() returns only what follows the last dot. The comparison is
// case-sensitive.
const QString kSuffix = QStringLiteral("component");
const QString kSeparator = QStringLiteral(": ");

QFileInfoList entries(const QString& folder) {
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
}
} // namespace

std::optional<QList<Declaration>> read(const QString& bundlePath) {
    // Only a regular file is opened, so that a FIFO cannot block the read. These files are small:
    // reading costs less than mapping.
    const QString path = QDir(bundlePath).filePath(QStringLiteral("Contents/Info.plist"));
    if (!QFileInfo(path).isFile()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const auto plist = readPlist(file.readAll());
    if (!plist || !plist->isDictionary()) return std::nullopt;
    const PlistValue& components = (*plist)["AudioComponents"];
    if (!components.isArray()) return std::nullopt;
    QList<Declaration> declarations;
    for (const PlistValue& entry : components.toArray()) {
        // One entry of the wrong kind rejects the whole bundle, while a missing or non-string type
        // or name only leaves that field empty.
        if (!entry.isDictionary()) return std::nullopt;
        Declaration d;
        if (entry["type"].isString()) d.type = entry["type"].toString();
        if (entry["name"].isString()) d.name = entry["name"].toString();
        declarations.append(std::move(d));
    }
    return declarations;
}

QStringList list(const QString& folder) {
    QStringList bundles;
    for (const QFileInfo& info : entries(folder))
        if (info.suffix() == kSuffix) bundles.append(info.filePath());
    return bundles;
}

QStringList walk(const QString& folder) {
    QStringList bundles;
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        // Taking from the end makes the list a stack. Subfolders A and B are pushed as B, A, so A
        // and all below it come before B.
        const QString current = pending.takeLast();
        const QFileInfoList items = entries(current);
        // Depth first, in name order.
        for (auto it = items.crbegin(); it != items.crend(); ++it) {
            if (it->suffix() == kSuffix) continue;
            // Skipping links also keeps a link to a parent folder from making the walk endless.
            if (it->isDir() && !it->isSymLink()) pending.append(it->filePath());
        }
        for (const QFileInfo& info : items)
            if (info.suffix() == kSuffix) bundles.append(info.filePath());
    }
    return bundles;
}

SplitName split(const QString& declaredName) {
    const QStringList pieces = declaredName.split(kSeparator);
    // "Maker: EQ: Wide" gives "Maker" and "EQ: Wide"; ": Gain" gives an empty maker, not an absent
    // one.
    if (pieces.size() < 2) return {std::nullopt, declaredName};
    return {pieces.first().trimmed(), pieces.mid(1).join(kSeparator)};
}

QString simpleAUName(const QString& declaredName) {
    return LogicAX::key(split(declaredName).plugin);
}

} // namespace vl::AudioBundles
