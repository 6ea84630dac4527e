/*
 * Loads the window module on demand and forwards to it; without it, callers get a null pointer, an
 * empty name or false. Creating the application or opening a window loads it, while the status
 * queries read only what an earlier load stored, so that asking never loads it.
 */
#include "WindowModule.h"

#include "AudioUnitNode.h"
#include "core/ProgramModule.h"

#include <QCoreApplication>

#include <atomic>

namespace vl {

namespace {

std::atomic<const WindowModule*> g_loaded{nullptr};

const WindowModule* load() {
    // Looked up once per process: a failed lookup is kept too and not tried again.
    static const WindowModule* const module = [] {
        using Entry = const WindowModule* (*)();
        const auto entry =
            reinterpret_cast<Entry>(programModuleEntry(QStringLiteral("vl_window"), "vlWindowModule"));
        return entry ? entry() : nullptr;
    }();
    g_loaded = module;
    return module;
}

} // namespace

std::unique_ptr<QCoreApplication> WindowModule::guiApplication(int& argc, char** argv) {
    const WindowModule* module = load();
    return module ? module->application(argc, argv) : nullptr;
}

QString WindowModule::platformName() {
    const WindowModule* module = displayAvailable() ? g_loaded.load() : nullptr;
    return module ? module->platform() : QString();
}

bool WindowModule::displayAvailable() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->inherits("QGuiApplication");
}

std::unique_ptr<ShownWindow> WindowModule::openWindow(const std::shared_ptr<AudioUnitNode>& node,
                                                      const QString& title) {
    if (!node || !displayAvailable() || !node->auAudioUnit().view()) return nullptr;
    const WindowModule* module = load();
    if (!module) return nullptr;
    // The captured shared pointer keeps the node alive as long as the reader exists.
    return module->open([node] { return node->auAudioUnit().view(); }, title);
}

bool WindowModule::anyWindowOpen() {
    const WindowModule* module = g_loaded.load();
    return module && module->anyOpen();
}

} // namespace vl
