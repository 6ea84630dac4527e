#include "AppLanguage.h"

#include "RestartProgram.h"
#include "core/Defaults.h"
#include "texts/UiLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vl::AppLanguage {

QString current() {
    return UiLanguage::chosen().stored();
}

void applyAtLaunch() {
    UiLanguage::englishUntilChosen();
}

QTranslator* translateQt(QCoreApplication& app) {
    const QString code = UiLanguage::chosen().code();
    QLocale::setDefault(QLocale(code));
    if (code == QLatin1String("en")) return nullptr;
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

void set(const QString& code) {
    if (code == current()) return;
    UiLanguage::choose(code);
    Defaults::current().sync();
    restartProgram();
}

} // namespace vl::AppLanguage
