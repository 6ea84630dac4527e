#pragma once

#include "Contexte.h"
#include "ax/Element.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace vl {

class DefaultShortcuts;
class Live;
class Store;

// Which context the panel follows: the first context, in store order, one of whose keywords
// occurs in Logic's focus text. Main thread.
class ContextDetection final {
public:
    ContextDetection(Store& store, Live& live, DefaultShortcuts& defaults);

    // The context of `contexts` detected in `haystack`, ignoring case and diacritics.
    static std::optional<QUuid> detect(const QList<Contexte>& contexts, const QString& haystack);
    std::optional<QUuid> detect(const QString& haystack) const;

    // One detection pass of the main loop against Logic's process: seeding gets its chance, then
    // the focus text is read and matched, and `Live` is written where something changed.
    // False when the focus text could not be read in time: the caller should try again at its next
    // pass. An empty focus text clears the detected context.
    bool pass(ax::Pid pid);

private:
    Store& m_store;
    Live& m_live;
    DefaultShortcuts& m_defaults;
};

} // namespace vl
