#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace vl {

// One button of the shortcut panel: what it shows and what it does in Logic.
struct Raccourci {
    enum class Kind {
        menu,        // press the Logic menu command at `menuPath`
        keys,        // post `keyCode` + `modifiers`
        sequence,    // run `steps` one after the other (a macro)
        openPlugins, // open the plug-in windows of the selected track, or of the output when
                     // `menuPath` is exactly ["master"]
        cleanup,     // Logic's Clean Up of unused audio files, after confirmation
    };

    Raccourci() = default;
    Raccourci(QString label, Kind kind, QStringList menuPath = {}, std::uint16_t keyCode = 0,
              std::uint64_t modifiers = 0, QString keyLabel = {}, QList<Raccourci> steps = {},
              double delay = 0.15, QUuid id = QUuid::createUuid());

    QUuid id = QUuid::createUuid();
    QString label;
    Kind kind = Kind::keys;
    QStringList menuPath;
    std::uint16_t keyCode = 0;
    // Modifier-flag bits of the platform's events (shift 0x20000 … command 0x100000).
    std::uint64_t modifiers = 0;
    // The combination as shown ("⇧⌘S"); the runner types its character on the current layout.
    QString keyLabel;
    QList<Raccourci> steps;
    // Pause after each successful step of a macro, in seconds.
    double delay = 0.15;

    bool operator==(const Raccourci& other) const;
    bool operator!=(const Raccourci& other) const { return !(*this == other); }

    // True for an open-plug-ins item aimed at the output strip.
    bool master() const;
    // One localised line that explains the item.
    QString detail() const;

    // The stored form: every key, sorted when written.
    QJsonObject toJson() const;
    // Reads an item leniently (a missing or null key takes its default) but refuses a value of
    // the wrong type, an unknown kind, a key code out of range or a malformed identifier.
    static std::optional<Raccourci> fromJson(const QJsonValue& value, QString* error = nullptr);

    static QString kindName(Kind kind);
    static std::optional<Kind> kindFromName(const QString& name);
};

// The stored text of an identifier: 36 characters, upper-case hexadecimal.
QString uuidText(const QUuid& id);
// Parses the 36-character text in either case; nothing for anything else.
std::optional<QUuid> uuidFromText(const QString& text);

} // namespace vl
