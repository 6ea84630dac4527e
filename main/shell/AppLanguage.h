#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

namespace vl::AppLanguage {

// The chosen UI language as stored (UiLanguage), "en" until the user chooses.
QString current();

// Before the application object exists: until the user chooses, the program runs in English
// whatever the system's language.
void applyAtLaunch();

// Once the application object exists: the program's locale is the UI language's, so that Qt's
// numbers, sizes and dates follow it, and Qt's own texts (file panels, standard buttons) are in the
// UI language, from Qt's installed translations; English where none is installed. Returns the
// translator installed (owned by `app`), or null.
QTranslator* translateQt(QCoreApplication& app);

// Chooses the UI language `code` ("en", "fr", "es"): writes it, flushes the user defaults and
// relaunches the program in that language. The current language again does nothing.
void set(const QString& code);

} // namespace vl::AppLanguage
