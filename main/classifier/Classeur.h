#pragma once

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace vl {

// The classification of one name: its family key (empty when nothing matched), Logic's track colour
// index and icon number of that family (-1 for the empty family) and the bus of its stem.
class Classement final {
public:
    Classement() = default;
    Classement(QString family, int color, int icon, int bus)
        : m_family(std::move(family)), m_color(color), m_icon(icon), m_bus(bus) {}

    const QString& family() const { return m_family; }
    int color() const { return m_color; }
    int icon() const { return m_icon; }
    int bus() const { return m_bus; }

    bool operator==(const Classement&) const = default;

private:
    QString m_family;
    int m_color = -1;
    int m_icon = -1;
    int m_bus = 110;
};

// One stem: its key, label, bus, and the colour and icon of its representative family.
class StemDef final {
public:
    StemDef(QString key, QString label, int bus, int color, int icon)
        : m_key(std::move(key)), m_label(std::move(label)), m_bus(bus), m_color(color), m_icon(icon) {}

    const QString& key() const { return m_key; }
    const QString& label() const { return m_label; }
    int bus() const { return m_bus; }
    int color() const { return m_color; }
    int icon() const { return m_icon; }

    bool operator==(const StemDef&) const = default;

private:
    QString m_key;
    QString m_label;
    int m_bus;
    int m_color;
    int m_icon;
};

// The track classifier: 28 instrument families, each with Logic's colour and icon, sorted into 11
// stems on buses 100 to 110. Pure functions over tables built once; every member may be called from
// any thread.
class Classeur final {
public:
    struct Famille {
        QString key;
        // Lower-case keywords, used exactly as written (never normalised).
        QStringList keywords;
    };
    struct Stem {
        QString key;
        QString label;
        int bus;
        QStringList members;
        QString representative;
    };

    Classeur() = delete;

    // The families in detection order: the first whose keywords match wins.
    static const std::vector<Famille>& familles();
    // Colour index of each family, from its column and row in Logic's colour palette.
    static const QHash<QString, int>& couleurs();
    // Icon table value of each family (the icon number given out is this + 4096).
    static const QHash<QString, int>& icones();
    static const std::vector<Stem>& stemsDef();
    static const std::vector<StemDef>& stems();

    // Lower case, "_" and "-" as blanks, ".nki" removed, a blank between a letter and a following
    // digit, runs of white space as one blank; not trimmed.
    static QString norm(const QString& text);
    // The first family whose keywords match the normalised text, or nothing.
    static std::optional<QString> detecter(const QString& text);
    // One result per input, each a name or a name, a tab and the player's name.
    static std::vector<Classement> classer(const QStringList& inputs);
    // -1 for a key that is not a family.
    static int couleur(const QString& family);
    static int icone(const QString& family);
    // The bus of the family's stem (members first, then the stem keys); 110 when none holds it.
    static int busStem(const QString& family);

private:
    // The family's compiled expression, built once and cached; nothing when it does not compile.
    static std::optional<QRegularExpression> rx(const QString& family, const QStringList& keywords);
    static QString familleDe(const QString& text);
};

} // namespace vl
