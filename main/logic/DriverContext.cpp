#include "DriverContext.h"

#include "LogicAX.h"

namespace vl {

bool DriverContext::ouvrirApp(bool avecDelai) {
    const auto logic = LogicAX::app();
    if (!logic) return false;
    m_app = ax::Element::application(logic->processIdentifier());
    if (avecDelai) m_app.setMessagingTimeout(1.5f);
    return true;
}

void DriverContext::activerLogic() {
    if (const auto logic = LogicAX::app()) logic->activate();
}

} // namespace vl
