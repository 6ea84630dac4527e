#include "Texts.h"

#include "VLApp.h"
#include "core/Bundle.h"

namespace vl {

QString trWith(const QString& key, const std::vector<FormatArg>& args) {
    const QString text = Bundle::localizedString(key, VLApp::codeLangue(), key);
    return args.empty() ? text : formatCocoa(text, args);
}

QString trCountWith(const QString& key, long long count, const std::vector<FormatArg>& args) {
    const QString text = Bundle::localizedPlural(key, VLApp::codeLangue(), count, key);
    return args.empty() ? text : formatCocoa(text, args);
}

QString L(const QString& en, const QString& fr, const QString& es) {
    switch (VLApp::langue()) {
    case 1:
        return fr;
    case 2:
        return es;
    default:
        return en;
    }
}

} // namespace vl
