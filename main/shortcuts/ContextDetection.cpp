#include "ContextDetection.h"

#include "DefaultShortcuts.h"
#include "Live.h"
#include "Store.h"
#include "logic/LogicAX.h"

namespace vl {

ContextDetection::ContextDetection(Store& store, Live& live, DefaultShortcuts& defaults)
    : m_store(store), m_live(live), m_defaults(defaults) {}

std::optional<QUuid> ContextDetection::detect(const QList<Contexte>& contexts, const QString& haystack) {
    const QString text = LogicAX::fold(haystack);
    for (const Contexte& c : contexts)
        for (const QString& keyword : c.keywords()) {
            const QString folded = LogicAX::fold(keyword);
            if (!folded.isEmpty() && text.contains(folded)) return c.id;
        }
    return std::nullopt;
}

std::optional<QUuid> ContextDetection::detect(const QString& haystack) const {
    return detect(m_store.contexts(), haystack);
}

bool ContextDetection::pass(ax::Pid pid) {
    m_defaults.seedIfNeeded(pid);
    const std::optional<QString> text = LogicAX::contextText(pid);
    // The read gave up after its time budget. An empty text, by contrast, is a result: it
    // matches no context.
    if (!text) return false;
    m_live.setHaystack(*text);
    m_live.setDetected(detect(*text));
    return true;
}

} // namespace vl
