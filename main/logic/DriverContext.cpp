/*
 * Ties a job's driver to the running Logic process, found afresh at each call.
 */
#include "DriverContext.h"

#include "LogicAX.h"

namespace vl {

bool DriverContext::openApp(bool withTimeout) {
    const auto logic = LogicAX::app();
    // On failure `m_app` keeps whatever element it held before.
    if (!logic) return false;
    m_app = ax::Element::application(logic->processIdentifier());
    if (withTimeout) m_app.setMessagingTimeout(1.5f);
    return true;
}

void DriverContext::activerLogic() {
    if (const auto logic = LogicAX::app()) logic->activate();
}

} // namespace vl
