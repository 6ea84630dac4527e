/*
 * Derives the program's variant from its bundle identifier and its language from a stored
 * preference; the names and the language code follow from these two answers.
 */
#include "VLApp.h"

#include "core/Bundle.h"
#include "core/Defaults.h"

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
    // Two letters decide: “fr-CA” gives 1, while “de” falls through to 0, English.
    const QString code =
        Defaults::shared().stringValue(QStringLiteral("vlLang"), QStringLiteral("en")).left(2);
    if (code == QLatin1String("fr")) return 1;
    if (code == QLatin1String("es")) return 2;
    return 0;
}

QString codeLangue() {
    switch (langue()) {
    case 1:
        return QStringLiteral("fr");
    case 2:
        return QStringLiteral("es");
    default:
        return QStringLiteral("en");
    }
}

} // namespace vl::VLApp
