// VelmorMesure: measures when the sounds of a patch's instrument start.
#include "VelmorMesure.h"

#include <QCoreApplication>
#include <QFileInfo>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    vl::OfflineTimeline timeline(vl::RealClock().wallTime());
    vl::MesureEnv env;
    env.arguments = QCoreApplication::arguments();
    env.timeline = &timeline;
    // The batch starts the children from this very executable, however the tool itself was started.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    env.executable = self.isEmpty() ? QCoreApplication::applicationFilePath() : self;
    vl::ScopedMesureEnv scoped(env);
    return vl::VelmorMesure::main();
}
