#pragma once

#include <QString>
#include <QStringList>

namespace vl {

// Take splitting as the engine hands it a take with several articulations (`Decoupage`).
class TakeSplitting {
public:
    virtual ~TakeSplitting() = default;
    // True when splitting takes the take in hand; false: declined.
    virtual bool proposer(const QStringList& articulations, const QString& track) = 0;
};

} // namespace vl
