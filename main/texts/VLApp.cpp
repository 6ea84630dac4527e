/*
 * Derives the program's names from the bundle identifier and its language from the stored user
 * default, asking for them at each call and keeping no copy.
 */
#include "VLApp.h"

#include "UiLanguage.h"
#include "core/Bundle.h"

namespace vl::VLApp {

bool estTarnly() {
    return Bundle::identifier().toLower().contains(QLatin1String("tarnly"));
}

QString nom() {
    return estTarnly() ? QStringLiteral("VelmorTarnly") : QStringLiteral("VelmorTemplate");
}

QString court() {
    return estTarnly() ? QStringLiteral("tarnly") : QStringLiteral("template");
}

int langue() {
    return UiLanguage::chosen().index();
}

QString codeLangue() {
    return UiLanguage::chosen().code();
}

} // namespace vl::VLApp
