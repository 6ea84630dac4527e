/*
 * Looks texts up in the bundle's tables and fills in their arguments with the decimal sign of the
 * UI language. The language is asked for anew at each call, so a changed choice shows in the next
 * text fetched.
 */
#include "Texts.h"

#include "VLApp.h"
#include "core/Bundle.h"

#include <QLocale>

namespace vl {

namespace {
// Without group separators 1234.5 is written "1234.5" in English and "1234,5" in French.
QLocale uiLocale() {
    QLocale locale(VLApp::codeLangue());
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}
} // namespace

QString trWith(const QString& key, const std::vector<FormatArg>& args) {
    const QString text = Bundle::localizedString(key, VLApp::codeLangue(), key);
    return args.empty() ? text : formatCocoa(text, args, uiLocale().decimalPoint().front());
}

QString trCountWith(const QString& key, long long count, const std::vector<FormatArg>& args) {
    const QString text = Bundle::localizedPlural(key, VLApp::codeLangue(), count, key);
    return args.empty() ? text : formatCocoa(text, args, uiLocale().decimalPoint().front());
}

QString decimal(double value, int decimals) {
    return uiLocale().toString(value, 'f', decimals);
}

// An index other than 1 or 2 gives the English text.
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
