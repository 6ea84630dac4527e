#pragma once

#include <QString>

#include <optional>

namespace vl {

// The UI language the user chose, as the user default "vlLang" holds it ("en", "fr" or "es";
// absent until the user picks one). The one place that reads and writes that default; read anew
// at each use.
class UiLanguage final {
public:
    enum Index { English = 0, French = 1, Spanish = 2 };

    // The language chosen now.
    static UiLanguage chosen();
    // Stores `code` as the chosen language, and the system's language list as [code] so that the
    // platform's own texts follow at the next launch. Not synced to disk.
    static void choose(const QString& code);
    // Until the user chooses, the system's language list is [English]: the program runs in English
    // whatever the system's language. Writes nothing once a language is chosen.
    static void englishUntilChosen();

    bool isSet() const { return m_stored.has_value(); }
    // The code as stored, "en" when absent.
    QString stored() const { return m_stored.value_or(QStringLiteral("en")); }
    // By the code's first two letters: "fr…" French, "es…" Spanish, anything else English.
    Index index() const;
    // By the whole code: "fr" French, "es" Spanish, anything else ("fr-FR", "de", absent) English.
    Index exactIndex() const;
    // "en", "fr" or "es": the code of index().
    QString code() const;
    // "en", "fr" or "es": the code of exactIndex().
    QString exactCode() const;

    static QString codeOf(Index index);

private:
    explicit UiLanguage(std::optional<QString> stored) : m_stored(std::move(stored)) {}
    std::optional<QString> m_stored;
};

} // namespace vl
