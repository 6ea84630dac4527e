// Runs the tests headless, with a home folder of their own so nothing touches the real one. A Qt
// warning fails the test during which it is printed.
#include "core/ThreadHandOver.h"
#include "core/Trace.h"
#include "desktop/Headless.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

QtMessageHandler g_previous = nullptr;

// The program's own log lines (its categories, vl.* and velmor.*) tell what it did on purpose; any
// other warning (Qt's own, or one without a category) is a fault of the code under test.
bool programsOwn(const QMessageLogContext& context) {
    const QByteArray category(context.category ? context.category : "");
    return category.startsWith("vl.") || category.startsWith("velmor.");
}

void failOnWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtWarningMsg || type == QtCriticalMsg) && !programsOwn(context) &&
        !vl::Headless::isPlatformChatter(message))
        ADD_FAILURE() << "Qt warning: " << message.toStdString();
    if (g_previous) g_previous(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/.run")).toLocal8Bit());
    QDir().mkpath(home.path() + QStringLiteral("/.run"));
    QFile::setPermissions(home.path() + QStringLiteral("/.run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Neither the test nor a program it starts reaches the machine's own buses.
    const QByteArray noBus = "unix:path=" + QFile::encodeName(home.path()) + "/.run/no-bus";
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", noBus);
    qputenv("DBUS_SESSION_BUS_ADDRESS", noBus);
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    // The program's traces take their routes as in the program; the rest meets the warning check.
    vl::TraceRouter::install();
    g_previous = qInstallMessageHandler(failOnWarning);
    QApplication app(argc, argv);
#ifdef VL_THREAD_SANITIZER
    // Qt's global pool, where its painting and image scaling run their parallel parts, keeps one
    // thread under the thread sanitizer: two of its threads share the pool's lists under Qt's own
    // mutex, which the sanitizer cannot see, in functions Debian's Qt leaves unnamed.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
#endif
    return RUN_ALL_TESTS();
}
