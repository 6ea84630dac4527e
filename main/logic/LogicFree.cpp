/*
 * Tells what holds Logic back, a recording taking precedence over a pause, and polls until neither
 * remains.
 */
#include "LogicFree.h"

#include "AutreAppli.h"
#include "RecordState.h"

namespace vl {

HoldBack holdBack() {
    const RecordState* record = Installed<RecordState>::find();
    if (record && record->recording()) return HoldBack::recording;
    if (AutreAppli::autreAppli()) return HoldBack::pause;
    return HoldBack::none;
}

Task<void> awaitLogicFree(std::function<void(HoldBack)> waiting) {
    HoldBack said = HoldBack::none;
    // Testing before sleeping lets the wait end without delay when Logic is already free.
    for (HoldBack now = holdBack(); now != HoldBack::none; now = holdBack()) {
        if (now != said && waiting) waiting(now);
        said = now;
        co_await sleep(0.25);
    }
}

} // namespace vl
