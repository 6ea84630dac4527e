#pragma once

#include "articulations/ArtListener.h"
#include "core/Plist.h"

#include <QDir>
#include <QString>

#include <optional>

namespace vl::test {

// One "Switches" entry of a set file; an absent value is left out of the file.
struct SwitchEntry {
    int id;
    QString status;
    int mb1;
    std::optional<int> low = std::nullopt;
    std::optional<int> high = std::nullopt;
};

inline PlistValue setPlist(const std::vector<std::pair<int, QString>>& articulations,
                           const std::vector<SwitchEntry>& switches) {
    PlistValue::Array arts, sws;
    for (const auto& [id, name] : articulations)
        arts.push_back(PlistValue::Dictionary{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), name}});
    for (const SwitchEntry& s : switches) {
        PlistValue::Dictionary d{{QStringLiteral("ID"), s.id},
                                 {QStringLiteral("Status"), s.status},
                                 {QStringLiteral("MB1"), s.mb1}};
        if (s.low) d[QStringLiteral("ValueLow")] = *s.low;
        if (s.high) d[QStringLiteral("ValueHigh")] = *s.high;
        sws.push_back(d);
    }
    return PlistValue::Dictionary{{QStringLiteral("Articulations"), arts}, {QStringLiteral("Switches"), sws}};
}

// Writes a set file at `relative` below the current user's articulation settings folder.
inline QString writeSet(const QString& relative, const PlistValue& root) {
    const QString path = QDir(ArtListener::settingsPath()).filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    writePlistFile(path, root, PlistFormat::Xml);
    return path;
}

// The strings set used by the listener's tests: a note switch, two controller ranges on the same
// controller (the first wins), a poly-pressure switch, and a switch whose articulation has no name.
inline PlistValue stringsSet() {
    return setPlist({{1, QStringLiteral("Legato")},
                     {2, QStringLiteral("Staccato")},
                     {3, QStringLiteral("Pizzicato")},
                     {4, QStringLiteral("Unswitched")}},
                    {{1, QStringLiteral("Note On"), 24},
                     {2, QStringLiteral("Controller"), 32, 0, 63},
                     {1, QStringLiteral("Controller"), 32, 0, 127},
                     {3, QStringLiteral("Poly Pressure"), 25, 10},
                     {9, QStringLiteral("Note ON"), 26}});
}

} // namespace vl::test
