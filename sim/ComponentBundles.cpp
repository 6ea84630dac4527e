/*
 * Lays out component bundles on disk as Info.plist files, reads such bundles back as a flat list,
 * and fills or empties a ComponentRegistry from two fixed tables. What writeComponentBundles
 * stores comes back through readComponentBundles as type and name only. The registry functions
 * never touch the disk: they build their table afresh on each call, so removal relies on the table
 * giving the same descriptions as it did at registration.
 */
#include "ComponentBundles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vl::sim {

bool writeMachineFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // The order of the tests matters: empty bytes fail before open(), which would truncate a file
    // already there. A short write counts as a failure too.
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeComponentBundles(const QString& folder, const QList<ComponentBundle>& bundles) {
    for (const ComponentBundle& bundle : bundles) {
        PlistValue::Array declarations;
        for (const ComponentDeclaration& d : bundle.components) {
            PlistValue::Dictionary entry{{QStringLiteral("type"), d.type},
                                         {QStringLiteral("name"), d.name},
                                         {QStringLiteral("manufacturer"), QStringLiteral("Simu")},
                                         {QStringLiteral("version"), 65536}};
            declarations.push_back(PlistValue(std::move(entry)));
        }
        // Drops the folders and the last suffix only: "Acme/Acme Verb.component" gives "Acme
        // Verb", and "Acme 1.2.component" gives "Acme 1.2".
        const QString bundleName = QFileInfo(bundle.path).completeBaseName();
        PlistValue::Dictionary info{{QStringLiteral("CFBundleName"), bundleName},
                                    {QStringLiteral("CFBundlePackageType"), QStringLiteral("BNDL")},
                                    {QStringLiteral("AudioComponents"), PlistValue(std::move(declarations))}};
        const QString contents = QDir(folder).filePath(bundle.path + QStringLiteral("/Contents"));
        // mkpath also succeeds when the folders exist, so a second run over the same folder
        // overwrites each Info.plist. The first failure ends the run and leaves the bundles
        // written before it in place.
        if (!QDir().mkpath(contents)) return false;
        if (!writeMachineFile(QDir(contents).filePath(QStringLiteral("Info.plist")),
                              writePlist(PlistValue(std::move(info)), bundle.format)))
            return false;
    }
    return true;
}

QList<ComponentDeclaration> readComponentBundles(const QString& folder) {
    QList<ComponentDeclaration> out;
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // The comparison is case-sensitive. Any other folder is searched to any depth, its results
        // landing at its own place in the name order; a bundle is never searched for further
        // bundles inside it.
        if (entry.suffix() != QLatin1String("component")) {
            out.append(readComponentBundles(entry.filePath()));
            continue;
        }
        const std::optional<PlistValue> info =
            readPlistFile(QDir(entry.filePath()).filePath(QStringLiteral("Contents/Info.plist")));
        if (!info || !info->isDictionary()) continue;
        const PlistValue& declarations = (*info)["AudioComponents"];
        if (!declarations.isArray()) continue;
        for (const PlistValue& d : declarations.toArray())
            if (d.isDictionary()) out.append({d["type"].toString(), d["name"].toString()});
    }
    return out;
}

QList<AudioComponentInfo> systemEffects() {
    // The char[5] references take exactly four characters and the terminator, so a code of another
    // length does not compile.
    auto effect = [](const char(&subType)[5], const char(&maker)[5], const char* makerName, const char* name,
                     std::uint32_t flags) {
        AudioComponentInfo info;
        info.description = {AudioUnitType::Effect, fourCharCode(subType), fourCharCode(maker), flags, 0};
        info.name = QString::fromUtf8(name);
        info.manufacturerName = QString::fromUtf8(makerName);
        return info;
    };
    return {effect("dely", "appl", "Apple", "AUDelay", 2),
            effect("rvb2", "appl", "Apple", "AUMatrixReverb", 2),
            effect("greq", "appl", "Apple", "AUGraphicEQ", 2),
            effect("dcmp", "appl", "Apple", "AUDynamicsProcessor", 2),
            effect("Pckt", "Vlab", "Velmor Labs", "Pocket Verb", 4)};
}

void registerSystemEffects(ComponentRegistry& registry) {
    // The temporary list lives until the loop ends and nothing else uses it, so its elements can
    // be moved out.
    for (AudioComponentInfo& info : systemEffects())
        registry.add(std::move(info));
}

QList<AudioComponentInfo> samplePlayers() {
    auto player = [](const char(&subType)[5], const char(&maker)[5], const char* makerName,
                     const char* name) {
        AudioComponentInfo info;
        info.description = {AudioUnitType::MusicDevice, fourCharCode(subType), fourCharCode(maker), 2, 0};
        info.name = QString::fromUtf8(name);
        info.manufacturerName = QString::fromUtf8(makerName);
        return info;
    };
    return {player("Nik7", "-NI-", "Native Instruments", "Kontakt 7"),
            player("Nik8", "-NI-", "Native Instruments", "Kontakt 8"),
            player("Opus", "EWso", "EastWest", "Opus"), player("Pgmt", "Artu", "Arturia", "Pigments")};
}

void registerSamplePlayers(ComponentRegistry& registry) {
    for (AudioComponentInfo& info : samplePlayers())
        registry.add(std::move(info));
}

void removeSamplePlayers(ComponentRegistry& registry) {
    // Only the description is handed over for the removal; the names in the table play no part in
    // it.
    for (const AudioComponentInfo& info : samplePlayers())
        registry.remove(info.description);
}

} // namespace vl::sim
