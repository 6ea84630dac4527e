#include "AppLanguage.h"

#include "RestartProgram.h"
#include "core/Defaults.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vl::AppLanguage {

namespace {
const QString langKey = QStringLiteral("vlLang");
const QString listKey = QStringLiteral("AppleLanguages");
} // namespace

QString current() {
    const QVariant value = Defaults::shared().value(langKey);
    return value.typeId() == QMetaType::QString ? value.toString() : QStringLiteral("en");
}

void applyAtLaunch() {
    Defaults& defaults = Defaults::shared();
    if (defaults.value(langKey).typeId() == QMetaType::QString) return;
    defaults.setValue(listKey, QStringList{QStringLiteral("en")});
}

QTranslator* translateQt(QCoreApplication& app) {
    const QString code = current();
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
    Defaults& defaults = Defaults::shared();
    defaults.setValue(langKey, code);
    defaults.setValue(listKey, QStringList{code});
    defaults.sync();
    restartProgram();
}

} // namespace vl::AppLanguage
