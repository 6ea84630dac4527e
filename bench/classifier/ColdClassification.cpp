// One classification in a process of its own, the first call of that process (every expression
// compiled), its time printed in microseconds: what `bench_classifier` reports as the cold call.
#include "classifier/Classeur.h"

#include <QElapsedTimer>

#include <cstdio>

int main() {
    using namespace vl;
    const QStringList input{QStringLiteral("Mystery Tone_3.nki\tKontakt 7")};
    QElapsedTimer timer;
    timer.start();
    const std::vector<Classement> result = Classeur::classer(input);
    const qint64 elapsed = timer.nsecsElapsed();
    if (result.size() != 1) return 1;
    std::printf("%.3f\n", double(elapsed) / 1000.0);
    return 0;
}
