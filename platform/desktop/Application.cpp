#include "Application.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vl::Application {

namespace {
ActivationPolicy g_policy = ActivationPolicy::regular;
int g_terminations = 0;
QString g_bundlePath;
} // namespace

void setActivationPolicy(ActivationPolicy policy) {
    g_policy = policy;
}

ActivationPolicy activationPolicy() {
    return g_policy;
}

void terminate() {
    ++g_terminations;
    if (QCoreApplication::instance()) QCoreApplication::exit(0);
}

int terminationRequests() {
    return g_terminations;
}

QString bundlePath() {
    if (!g_bundlePath.isEmpty()) return g_bundlePath;
    const QString folder = QCoreApplication::applicationDirPath();
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    return resolved.isEmpty() ? folder : resolved;
}

void setBundlePath(const QString& path) {
    g_bundlePath = path;
}

void reset() {
    g_policy = ActivationPolicy::regular;
    g_terminations = 0;
    g_bundlePath.clear();
}

} // namespace vl::Application
