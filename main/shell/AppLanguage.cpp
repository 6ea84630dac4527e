/*
 * Applies the chosen UI language to the program and to Qt's own texts, and changes it by
 * relaunching. translateQt() installs two translators, the second owned by the first, so both go
 * together; set() stores the new choice for the next process to read.
 */
#include "AppLanguage.h"

#include "RestartProgram.h"
#include "core/Defaults.h"
#include "texts/UiLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vl::AppLanguage {

namespace {
// Key names in shortcuts as English and French write them: "Ctrl+Z", not Qt's Spanish "Control+Z".
class KeyNames final : public QTranslator {
public:
    using QTranslator::QTranslator;
    // A null string means "not mine": Qt then asks the next translator.
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QShortcut") == 0 && qstrcmp(source, "Ctrl") == 0) return QStringLiteral("Ctrl");
        return {};
    }
    // With no file loaded, the base class would report itself empty.
    bool isEmpty() const override { return false; }
};
} // namespace

QString current() {
    return UiLanguage::chosen().stored();
}

void applyAtLaunch() {
    UiLanguage::englishUntilChosen();
}

QTranslator* translateQt(QCoreApplication& app) {
    const QString code = UiLanguage::chosen().code();
    // Set before the English return, so that formats follow the language there too.
    QLocale::setDefault(QLocale(code));
    if (code == QLatin1String("en")) return nullptr;
    auto* translator = new QTranslator(&app);
    // For French this looks for a file such as qtbase_fr.qm.
    if (!translator->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    // Looked up before Qt's own, and gone with it.
    QCoreApplication::installTranslator(new KeyNames(translator));
    return translator;
}

void set(const QString& code) {
    if (code == current()) return;
    UiLanguage::choose(code);
    // Flushed before the restart, or the new process could read the old language.
    Defaults::current().sync();
    restartProgram();
}

} // namespace vl::AppLanguage
