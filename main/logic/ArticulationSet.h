#pragma once

#include <QList>
#include <QString>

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

} // namespace vl
