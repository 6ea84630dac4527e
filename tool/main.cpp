// VelmorMesure: measures when the sounds of a patch's instrument start.
#include "VelmorMesure.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    vl::OfflineTimeline timeline(vl::RealClock().wallTime());
    vl::MesureEnv env;
    env.arguments = QCoreApplication::arguments();
    env.timeline = &timeline;
    // The batch starts the children from this very executable, however the tool itself was started.
    env.executable = QCoreApplication::applicationFilePath();
    vl::ScopedMesureEnv scoped(env);
    return vl::VelmorMesure::main();
}
