#include "Headless.h"

#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

namespace vl::Headless {

namespace {
QtMessageHandler g_next = nullptr;

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (isPlatformChatter(message)) return;
    if (g_next) g_next(type, context, message);
}
} // namespace

bool chooseOffscreenWithoutDisplay() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return false;
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

void ensureRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    // Made with mode 0700, as the runtime folder must be; removed at exit.
    static std::unique_ptr<QTemporaryDir> folder;
    folder = std::make_unique<QTemporaryDir>();
    if (folder->isValid()) qputenv("XDG_RUNTIME_DIR", folder->path().toLocal8Bit());
}

bool isPlatformChatter(const QString& message) {
    // The offscreen platform's notes; the sound backend's on a machine with no sound server (the
    // player then plays silently: AudioPlayer::audible is false); and the network backend's second
    // report of a request that failed for want of a network (the reply has failed either way).
    return message.startsWith(QLatin1String("This plugin does not support")) ||
           message == QLatin1String("PulseAudioService: pa_context_connect() failed") ||
           message == QLatin1String("QNetworkReplyImplPrivate::error: Internal problem, this method must "
                                    "only be called once.");
}

void quietPlatformChatter() {
    // The default handler is what Qt returns the first time; a second call keeps it.
    static const QtMessageHandler previous = qInstallMessageHandler(filter);
    g_next = previous;
}

} // namespace vl::Headless
