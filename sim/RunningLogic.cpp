/*
 * Saves the model's project path and track names as JSON, and later renames the tracks from that
 * file if the same project is open.
 */
#include "RunningLogic.h"

#include "ComponentBundles.h"
#include "LogicModel.h"
#include "TracksArea.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vl::sim {

void keepRunningLogic(LogicModel& model, const QString& file) {
    std::lock_guard guard(model.mutex());
    QJsonArray names;
    for (const Track& t : model.tracks().tracks())
        names.append(t.name);
    const QJsonObject kept{{QStringLiteral("project"), model.projectPath()},
                           {QStringLiteral("tracks"), names}};
    QDir().mkpath(QFileInfo(file).path());
    writeMachineFile(file, QJsonDocument(kept).toJson());
}

void resumeRunningLogic(LogicModel& model, const QString& file) {
    QFile in(file);
    // Without a kept file the tracks stay as they are.
    if (!in.open(QIODevice::ReadOnly)) return;
    const QJsonObject kept = QJsonDocument::fromJson(in.readAll()).object();
    std::lock_guard guard(model.mutex());
    // Unparsable JSON gives an empty object, so no names follow from it.
    if (kept.value(QStringLiteral("project")).toString() != model.projectPath()) return;
    const QJsonArray names = kept.value(QStringLiteral("tracks")).toArray();
    TracksArea& area = model.tracks();
    // Tracks count from 1, the array from 0. With five tracks and three kept names, only tracks 1
    // to 3 are visited.
    for (int n = 1; n <= std::min(area.count(), int(names.size())); ++n) {
        const QString name = names[n - 1].toString();
        if (!name.isEmpty() && name != area.track(n).name) area.rename(n, name);
    }
}

} // namespace vl::sim
