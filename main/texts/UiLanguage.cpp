/*
 * Keeps the language in two user defaults: the user's own choice, and the system's language list
 * written beside it. A value read back becomes an index, by its first two letters or by the whole
 * code, and the index becomes one of three codes, so an unknown code ends as English.
 */
#include "UiLanguage.h"

#include "core/Defaults.h"

#include <QStringList>

namespace vl {

namespace {
const QString languageKey = QStringLiteral("vlLang");
const QString systemListKey = QStringLiteral("AppleLanguages");

// The comparison heeds case: "FR" counts as English.
UiLanguage::Index indexOf(const QString& code) {
    if (code == QLatin1String("fr")) return UiLanguage::French;
    if (code == QLatin1String("es")) return UiLanguage::Spanish;
    return UiLanguage::English;
}
} // namespace

// A stored value that is not a string counts as no choice at all.
UiLanguage UiLanguage::chosen() {
    const QVariant value = Defaults::current().value(languageKey);
    if (value.typeId() != QMetaType::QString) return UiLanguage(std::nullopt);
    return UiLanguage(value.toString());
}

void UiLanguage::choose(const QString& code) {
    Defaults& defaults = Defaults::current();
    defaults.setValue(languageKey, code);
    defaults.setValue(systemListKey, QStringList{code});
}

// Leaves languageKey alone, so the language still counts as unchosen afterwards.
void UiLanguage::englishUntilChosen() {
    if (chosen().isSet()) return;
    Defaults::current().setValue(systemListKey, QStringList{QStringLiteral("en")});
}

// "fr-CA" is French here but English by exactIndex().
UiLanguage::Index UiLanguage::index() const {
    return indexOf(stored().left(2));
}

UiLanguage::Index UiLanguage::exactIndex() const {
    return indexOf(stored());
}

QString UiLanguage::codeOf(Index index) {
    switch (index) {
    case French:
        return QStringLiteral("fr");
    case Spanish:
        return QStringLiteral("es");
    case English:
        break;
    }
    return QStringLiteral("en");
}

QString UiLanguage::code() const {
    return codeOf(index());
}

QString UiLanguage::exactCode() const {
    return codeOf(exactIndex());
}

} // namespace vl
