#pragma once

#include <QString>

namespace vl::sim {

// Logic's application bundle on disk, as much of it as the program reads: the information
// dictionary ("Contents/Info.plist" with "CFBundleVersion") and the factory patches under
// "Contents/Resources/Patches/Instrument". Creating one writes the folder.
class AppBundle {
public:
    static inline const QString patchesFolder = QStringLiteral("Contents/Resources/Patches/Instrument");

    // Writes the bundle at `location` with `version` as its "CFBundleVersion" (none when empty).
    AppBundle(const QString& location, const QString& version);

    const QString& location() const { return m_location; }
    QString factoryRoot() const;
    // Rewrites the information dictionary with another version.
    bool setVersion(const QString& version) const;
    // A factory patch package at `relative` below the factory root ("01 Orchestral/Strings/A.patch"),
    // whose "#Root.cst" names the Alchemy engine when `alchemy` holds. Returns its path.
    QString addFactoryPatch(const QString& relative, bool alchemy = false) const;

private:
    QString m_location;
};

} // namespace vl::sim
