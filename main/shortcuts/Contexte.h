#pragma once

#include "Raccourci.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace vl {

// A group of buttons for one zone of Logic, recognised by its keywords in Logic's focus text.
// A context without keywords is shown everywhere.
struct Contexte {
    Contexte() = default;
    Contexte(QString name, QString motsCles, QList<Raccourci> items = {}, QUuid id = QUuid::createUuid());

    QUuid id = QUuid::createUuid();
    QString name;
    // Keywords separated by commas, as the user typed them.
    QString motsCles;
    QList<Raccourci> items;

    bool operator==(const Contexte& other) const;
    bool operator!=(const Contexte& other) const { return !(*this == other); }

    // `motsCles` split at commas, each piece trimmed of spaces and tabs, empty pieces dropped.
    QStringList keywords() const;
    // True for a context without keywords: its items show in every zone of Logic.
    bool toujours() const { return keywords().isEmpty(); }

    QJsonObject toJson() const;
    // All four keys are required; the items are read as `Raccourci::fromJson` reads them.
    static std::optional<Contexte> fromJson(const QJsonValue& value, QString* error = nullptr);

    // The shortcut file: an array of contexts. Any error anywhere refuses the whole list.
    static QJsonArray listToJson(const QList<Contexte>& contexts);
    static std::optional<QList<Contexte>> listFromJson(const QJsonValue& value, QString* error = nullptr);
};

} // namespace vl
