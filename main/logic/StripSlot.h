#pragma once

#include "ax/Element.h"

#include <QString>

#include <utility>

namespace vl {

// One plug-in slot of a channel strip as Logic shows it, read by PluginOpener::stripSlots and
// PluginOpener::stripInstrument. `name`, `active` and `open` are fixed when read; `group` and
// `bypass` may be replaced (a null element stands for "absent").
struct StripSlot {
    StripSlot(QString name, bool active, ax::Element open, ax::Element group, ax::Element bypass)
        : name(std::move(name)), active(active), open(std::move(open)), group(std::move(group)),
          bypass(std::move(bypass)) {}

    // The slot group's description: the plug-in's name.
    QString name;
    // False when the slot's bypass control is on.
    bool active;
    // The button that shows the plug-in window.
    ax::Element open;
    // The slot's group element.
    ax::Element group;
    // The slot's bypass check box, or a null element when the group has none.
    ax::Element bypass;
};

} // namespace vl
