/*
 * Builds, compares and stores one pad as JSON. Reading starts from an empty pad with a fresh id
 * and replaces each part that can be used, so a damaged part does not cost the others.
 */
#include "Pad.h"

namespace vl {

Pad::Pad(QString icon_, std::optional<Raccourci> action_, std::optional<bool> custom_, QUuid id_)
    : id(id_), icon(std::move(icon_)), action(std::move(action_)), custom(custom_) {}

// The id counts too: two empty pads created separately are not equal.
bool Pad::operator==(const Pad& o) const {
    return id == o.id && icon == o.icon && action == o.action && custom == o.custom;
}

QJsonObject Pad::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("id"), uuidText(id));
    o.insert(QStringLiteral("icon"), icon);
    if (action) o.insert(QStringLiteral("action"), action->toJson());
    // A mark of false is written as false, which stays distinct from no mark at all.
    if (custom) o.insert(QStringLiteral("custom"), *custom);
    return o;
}

Pad Pad::fromJson(const QJsonValue& value, bool* intact) {
    struct {
        Pad pad;
        bool intact = true;
    } read;
    // Each exit goes through here, so the caller's flag is set on success as well as on damage; a
    // null pointer is allowed.
    const auto done = [&] {
        if (intact) *intact = read.intact;
        return read.pad;
    };
    if (!value.isObject()) {
        read.intact = false;
        return done();
    }
    const QJsonObject o = value.toObject();

    const QJsonValue id = o.value(QStringLiteral("id"));
    const auto uuid = id.isString() ? uuidFromText(id.toString()) : std::nullopt;
    if (uuid)
        read.pad.id = *uuid;
    else
        read.intact = false;

    const QJsonValue icon = o.value(QStringLiteral("icon"));
    if (icon.isString())
        read.pad.icon = icon.toString();
    else
        read.intact = false;

    const QJsonValue action = o.value(QStringLiteral("action"));
    // An absent or null action is a normal empty pad and not damage, unlike a missing id or icon.
    if (!action.isUndefined() && !action.isNull()) {
        read.pad.action = Raccourci::fromJson(action);
        if (!read.pad.action) read.intact = false;
    }

    const QJsonValue custom = o.value(QStringLiteral("custom"));
    if (custom.isBool())
        read.pad.custom = custom.toBool();
    else if (!custom.isUndefined() && !custom.isNull())
        read.intact = false;
    return done();
}

} // namespace vl
