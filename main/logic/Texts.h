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

// One of three inline texts, English, French, Spanish, by the UI language.
QString L(const QString& en, const QString& fr, const QString& es);

} // namespace vl
