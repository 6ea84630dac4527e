#pragma once

#include "core/CocoaFormat.h"

#include <QString>

#include <vector>

namespace vl {

// The localised text of `key` (the text as written at the call site) in the UI language; a key
// the tables lack shows as written. Arguments are formatted with the platform's printf-style codes
// (%@, %d, %ld, %lld, %.1f, positional "%1$@"). Without arguments the text is returned unchanged.
// Inside QObject subclasses call it as vl::tr, since QObject::tr would hide it.
QString trWith(const QString& key, const std::vector<FormatArg>& args);

inline QString tr(const QString& key) {
    return trWith(key, {});
}
inline QString tr(const char* key) {
    return trWith(QString::fromUtf8(key), {});
}

template <typename... Args> QString tr(const QString& key, Args&&... args) {
    return trWith(key, std::vector<FormatArg>{FormatArg(std::forward<Args>(args))...});
}
template <typename... Args> QString tr(const char* key, Args&&... args) {
    return trWith(QString::fromUtf8(key), std::vector<FormatArg>{FormatArg(std::forward<Args>(args))...});
}

// The localised text of `key` in the form that `count` asks for in the UI language ("one" or
// "other", as the tables give them), formatted like tr. The count is usually among the arguments.
QString trCountWith(const QString& key, long long count, const std::vector<FormatArg>& args);

template <typename... Args> QString trCount(const char* key, long long count, Args&&... args) {
    return trCountWith(QString::fromUtf8(key), count,
                       std::vector<FormatArg>{FormatArg(std::forward<Args>(args))...});
}

// `value` with `decimals` decimal digits as the UI language writes it ("0.3", "0,3").
QString decimal(double value, int decimals);

// One of three inline texts, English, French, Spanish, by the UI language.
QString L(const QString& en, const QString& fr, const QString& es);

} // namespace vl
