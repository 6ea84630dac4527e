#pragma once

#include <QString>

#include <array>

namespace vl::sim {

// The languages of the simulated Logic's interface.
enum class Language { en, fr, es };

inline constexpr std::array<Language, 3> allLanguages{Language::en, Language::fr, Language::es};

inline QString languageCode(Language l) {
    switch (l) {
    case Language::en:
        return QStringLiteral("en");
    case Language::fr:
        return QStringLiteral("fr");
    case Language::es:
        return QStringLiteral("es");
    }
    return {};
}

// A text in the three languages.
struct Texts {
    QString en, fr, es;
    const QString& in(Language l) const { return l == Language::fr ? fr : l == Language::es ? es : en; }
};

// One of three UTF-8 texts, for the language `l`.
inline QString localized(Language l, const char* en, const char* fr, const char* es) {
    return QString::fromUtf8(l == Language::fr ? fr : l == Language::es ? es : en);
}

} // namespace vl::sim
