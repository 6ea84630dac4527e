/*
 * Holds the value side of a shortcut item: comparing it, describing it in one line, and turning it
 * into JSON and back. Reading and writing share the same key names and the same kind spellings, so
 * an item written by toJson is read back through fromJson, which checks each value before it
 * reaches the item. Macros nest through their steps, so equality, writing and reading all recurse.
 * A refused value makes the whole read return nothing, with a message for the caller, so no
 * half-filled item gets out.
 */
#include "Raccourci.h"

#include "DecodeError.h"

#include "texts/Texts.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QVariant>

#include <cmath>
#include <limits>

namespace vl {

namespace {

// QJsonObject::value gives an undefined value for a missing key, so this covers both a missing key
// and an explicit null; fromJson then leaves the default in place.
bool absent(const QJsonValue& v) {
    return v.isUndefined() || v.isNull();
}

// A JSON number that holds a whole value in [0, max]. Integers are read exactly (Qt keeps
// them as 64-bit integers); a fractional or out-of-range number is refused.
std::optional<std::uint64_t> wholeNumber(const QJsonValue& v, std::uint64_t max) {
    if (!v.isDouble()) return std::nullopt;
    const QVariant variant = v.toVariant();
    // Reading the integer directly avoids a trip through double, which is exact only up to 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    if (variant.metaType().id() == QMetaType::LongLong) {
        const qint64 n = variant.toLongLong();
        // The sign is tested before the cast, because -1 cast to unsigned is 2^64 - 1 and would
        // pass when max is the full 64-bit range.
        if (n < 0 || std::uint64_t(n) > max) return std::nullopt;
        return std::uint64_t(n);
    }
    const double d = v.toDouble();
    // The range must be checked before the cast below, since converting a double outside the
    // target's range is undefined behaviour. 1.5 fails because its floor is 1; 1e300 is whole but
    // fails against 2^64.
    if (!std::isfinite(d) || d < 0 || std::floor(d) != d || d >= 18446744073709551616.0) return std::nullopt;
    const auto n = static_cast<std::uint64_t>(d);
    if (n > max) return std::nullopt;
    return n;
}

} // namespace

QString uuidText(const QUuid& id) {
    // Qt writes the hexadecimal digits in lower case, hence the conversion.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(const QString& text) {
    // The form is checked first because QUuid::fromString is more lenient: it also takes the text
    // in braces. The expression is built once and shared by later calls.
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!form.match(text).hasMatch()) return std::nullopt;
    return QUuid::fromString(text);
}

Raccourci::Raccourci(QString label_, Kind kind_, QStringList menuPath_, std::uint16_t keyCode_,
                     std::uint64_t modifiers_, QString keyLabel_, QList<Raccourci> steps_, double delay_,
                     QUuid id_)
    : id(id_), label(std::move(label_)), kind(kind_), menuPath(std::move(menuPath_)), keyCode(keyCode_),
      modifiers(modifiers_), keyLabel(std::move(keyLabel_)), steps(std::move(steps_)), delay(delay_) {}

// The identifier takes part, so two items built separately with the same label and keys are still
// different. Steps are compared last, as they recurse into this operator.
bool Raccourci::operator==(const Raccourci& o) const {
    return id == o.id && label == o.label && kind == o.kind && menuPath == o.menuPath &&
           keyCode == o.keyCode && modifiers == o.modifiers && keyLabel == o.keyLabel && delay == o.delay &&
           steps == o.steps;
}

// The path must hold that one title and nothing else: an empty path, or "master" followed by
// another title, means the selected track.
bool Raccourci::master() const {
    return kind == Kind::openPlugins && menuPath == QStringList{QStringLiteral("master")};
}

QString Raccourci::detail() const {
    switch (kind) {
    case Kind::menu:
        return vl::tr("Menu : ") + menuPath.join(QStringLiteral(" ▸ "));
    case Kind::keys:
        return vl::tr("Raccourci clavier : ") + keyLabel;
    case Kind::sequence: {
        // Only the direct steps' labels are joined, so steps labelled A and B give "A → B" after
        // the prefix.
        QStringList labels;
        for (const Raccourci& step : steps)
            labels << step.label;
        return vl::tr("Enchaînement : ") + labels.join(QStringLiteral(" → "));
    }
    case Kind::openPlugins:
        return master()
                   ? vl::tr("Ouvre les plugins actifs de la tranche de sortie (droite de l'inspecteur)")
                   : vl::tr("Ouvre les effets audio actifs de la piste sélectionnée (sans l'instrument)");
    case Kind::cleanup:
        return vl::tr("Supprime les fichiers audio non utilisés du projet (Fichier ▸ Gestion de projet ▸ "
                      "Nettoyer), après confirmation");
    }
    return {};
}

// These words are what the file stores. Changing one makes fromJson refuse items already saved
// with the old word, so treat them as fixed.
QString Raccourci::kindName(Kind k) {
    switch (k) {
    case Kind::menu:
        return QStringLiteral("menu");
    case Kind::keys:
        return QStringLiteral("keys");
    case Kind::sequence:
        return QStringLiteral("sequence");
    case Kind::openPlugins:
        return QStringLiteral("openPlugins");
    case Kind::cleanup:
        return QStringLiteral("cleanup");
    }
    return {};
}

std::optional<Raccourci::Kind> Raccourci::kindFromName(const QString& name) {
    // Looks the name up through kindName, so the spellings exist in one place. A new kind must be
    // added to this list too; otherwise it could be written but not read back. The match is
    // case-sensitive.
    for (Kind k : {Kind::menu, Kind::keys, Kind::sequence, Kind::openPlugins, Kind::cleanup})
        if (kindName(k) == name) return k;
    return std::nullopt;
}

// Writes a key even when its value is empty or a default, so an item without steps gets an empty
// array. The key names must stay equal to those in fromJson: a renamed key would be taken as
// missing there and silently replaced by its default.
QJsonObject Raccourci::toJson() const {
    QJsonArray stepArray;
    for (const Raccourci& step : steps)
        stepArray.append(step.toJson());
    QJsonObject o;
    o.insert(QStringLiteral("delay"), delay);
    o.insert(QStringLiteral("id"), uuidText(id));
    o.insert(QStringLiteral("keyCode"), qint64(keyCode));
    o.insert(QStringLiteral("keyLabel"), keyLabel);
    o.insert(QStringLiteral("kind"), kindName(kind));
    o.insert(QStringLiteral("label"), label);
    o.insert(QStringLiteral("menuPath"), QJsonArray::fromStringList(menuPath));
    // Exact up to 2^63; event flags never reach beyond.
    if (modifiers <= std::uint64_t(std::numeric_limits<qint64>::max()))
        o.insert(QStringLiteral("modifiers"), qint64(modifiers));
    else
        o.insert(QStringLiteral("modifiers"), double(modifiers));
    o.insert(QStringLiteral("steps"), stepArray);
    return o;
}

// Each key is handled alone: absent keeps the default, present must have the right type and range.
// The first refusal ends the read; keys not named here are ignored.
std::optional<Raccourci> Raccourci::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        setDecodeError(error, QStringLiteral("élément : objet attendu"));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    // Starts with the defaults, including a freshly made identifier. An item stored without "id"
    // therefore gets a different one at each read until it is written back.
    Raccourci r;
    // Records which key was refused and returns nullopt, so each check below can report and leave
    // in one statement.
    auto wrong = [&](const char* key) {
        setDecodeError(error, QStringLiteral("élément, clé « %1 » : valeur refusée").arg(QLatin1String(key)));
        return std::nullopt;
    };

    if (const QJsonValue v = o.value(QStringLiteral("delay")); !absent(v)) {
        // Zero and negative delays are accepted here; ShortcutRunner::run raises them to its
        // minimum pause.
        if (!v.isDouble() || !std::isfinite(v.toDouble())) return wrong("delay");
        r.delay = v.toDouble();
    }
    if (const QJsonValue v = o.value(QStringLiteral("id")); !absent(v)) {
        const auto id = v.isString() ? uuidFromText(v.toString()) : std::nullopt;
        if (!id) return wrong("id");
        r.id = *id;
    }
    if (const QJsonValue v = o.value(QStringLiteral("keyCode")); !absent(v)) {
        // 65535 is the largest 16-bit value, so the narrowing below loses nothing: 65535 is kept
        // and 65536 is refused.
        const auto n = wholeNumber(v, 65535);
        if (!n) return wrong("keyCode");
        r.keyCode = std::uint16_t(*n);
    }
    if (const QJsonValue v = o.value(QStringLiteral("keyLabel")); !absent(v)) {
        if (!v.isString()) return wrong("keyLabel");
        r.keyLabel = v.toString();
    }
    if (const QJsonValue v = o.value(QStringLiteral("kind")); !absent(v)) {
        const auto k = v.isString() ? kindFromName(v.toString()) : std::nullopt;
        if (!k) return wrong("kind");
        r.kind = *k;
    }
    if (const QJsonValue v = o.value(QStringLiteral("label")); !absent(v)) {
        if (!v.isString()) return wrong("label");
        r.label = v.toString();
    }
    if (const QJsonValue v = o.value(QStringLiteral("menuPath")); !absent(v)) {
        if (!v.isArray()) return wrong("menuPath");
        // One title that is not a string refuses the whole item; the titles already added go away
        // with the local item.
        for (const QJsonValue& title : v.toArray()) {
            if (!title.isString()) return wrong("menuPath");
            r.menuPath << title.toString();
        }
    }
    if (const QJsonValue v = o.value(QStringLiteral("modifiers")); !absent(v)) {
        const auto n = wholeNumber(v, std::numeric_limits<std::uint64_t>::max());
        if (!n) return wrong("modifiers");
        r.modifiers = *n;
    }
    if (const QJsonValue v = o.value(QStringLiteral("steps")); !absent(v)) {
        if (!v.isArray()) return wrong("steps");
        for (const QJsonValue& s : v.toArray()) {
            // The nested call has already put its own message in `error`, naming the key that
            // failed inside the step, so it is passed on instead of being replaced by one about
            // "steps". A step that is itself a macro is read without complaint;
            // ShortcutRunner::perform refuses it when it runs.
            auto step = fromJson(s, error);
            if (!step) return std::nullopt;
            r.steps << *step;
        }
    }
    return r;
}

} // namespace vl
