#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace vl {

// One articulation of a Logic articulation set: its identifier and name.
struct ArtItem {
    int id = 0;
    QString name;
    friend bool operator==(const ArtItem&, const ArtItem&) = default;
};

// What readers of the selected track's articulation set need of whoever follows it (the
// articulation listener). A reader holding no source sees no set.
class ArticulationSetSource {
public:
    virtual ~ArticulationSetSource() = default;
    // The set's name; empty when the selected track has none.
    virtual QString setName() const = 0;
    // The set's articulations in the set's order; empty when it has none or could not be read.
    virtual QList<ArtItem> articulations() const = 0;
};

// What the delay engine's inspector watcher tells the articulation listener, and what it reads of
// the listener's takes.
class ArticulationListening : public ArticulationSetSource {
public:
    // Starts listening; later calls do nothing.
    virtual void start() = 0;
    // The set the inspector shows for the selected track; empty for none.
    virtual void setArticulationSet(const QString& name) = 0;
    // Logic's Record state as read: the listener's take and the virtual source's copy follow it.
    virtual void recordingRead(bool recording) = 0;
    // The track Logic shows selected, as the engine read it (a take's track as the take starts).
    virtual void changerPiste(const QString& track) = 0;
    // The articulations of the current or last take, in the order played.
    virtual const QStringList& duringTake() const = 0;
    virtual QString current() const = 0;
    virtual std::optional<int> cc1Reference() const = 0;
    virtual std::optional<int> velociteReference() const = 0;
    // The current or last take as played: each articulation change (name, then its time in seconds)
    // and each note's time, on the clock of the listener's inbox.
    virtual std::vector<std::pair<QString, double>> takeChanges() const = 0;
    virtual std::vector<double> takeNotes() const = 0;
};

// What the articulation listener tells the delay engine: the user plays.
class PlayingWatch {
public:
    virtual ~PlayingWatch() = default;
    virtual void activiteMIDI() = 0;
};

// What the articulation listener tells take splitting: a take starts (true) or ends (false).
class TakeFollowing {
public:
    virtual ~TakeFollowing() = default;
    virtual void suivre(bool recording) = 0;
};

} // namespace vl
