#pragma once

#include "Raccourci.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace vl {

// One of the twelve pads of the rack panel: an icon and an action, or nothing.
struct Pad {
    Pad() = default;
    Pad(QString icon, std::optional<Raccourci> action, std::optional<bool> custom = std::nullopt,
        QUuid id = QUuid::createUuid());

    QUuid id = QUuid::createUuid();
    // System symbol name; empty for none.
    QString icon;
    std::optional<Raccourci> action;
    // True when the action was chosen by hand: synchronisation never changes such a pad.
    std::optional<bool> custom;

    bool operator==(const Pad& other) const;
    bool operator!=(const Pad& other) const { return !(*this == other); }

    // "action" and "custom" are left out when absent.
    QJsonObject toJson() const;

    // Reads one pad leniently: a missing or damaged id gives a new one, a missing or damaged
    // icon none, a damaged action none, a damaged custom mark none. Never fails. `intact` is set
    // to false when something of the stored pad could not be kept.
    static Pad fromJson(const QJsonValue& value, bool* intact = nullptr);
};

} // namespace vl
