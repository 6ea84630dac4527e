#pragma once

#include "ax/Element.h"
#include "core/Task.h"
#include "input/Input.h"

#include <QPointF>

#include <cstdint>

namespace vl::Gesture {

// The program's synthetic pointer gestures in Logic. Each is a fixed timeline of events that is
// handed to the clock whole when the gesture starts, so that it completes (the button released,
// the pointer put back) even when the task awaiting it is cancelled; the task ends with the
// timeline's last step. Gestures never interleave: one that starts while another one's events are
// still to come starts, with its whole timeline, once they are over.

// The element clicked at its centre, read when the gesture starts: the pointer moves there after
// 0.15 s, presses 0.06 s later and releases 0.05 s after (each event with `flags`), and is put
// back without an event 0.08 s later.
Task<void> click(ax::Element element, std::uint64_t flags = 0);

// A click at `point`: the pointer moves there at once, presses the left or right `button` 0.1 s later and
// releases it 0.06 s after; it stays there.
Task<void> clickAt(QPointF point, MouseButton button = MouseButton::left);

// A double-click at `point`: the pointer moves there after 0.12 s, two clicks 0.01 s apart (each
// held 0.005 s) follow 0.04 s later, and 0.04 s after them the pointer moves back to where it was
// when the gesture started.
Task<void> doubleClick(QPointF point);

// A drag from `start` to `end`: the pointer moves to `start` after 0.15 s and presses 0.06 s
// later, drags there in 12 even steps 0.025 s apart from 0.12 s on, releases at `end` 0.15 s
// after the last step and is put back without an event 0.08 s later; the task ends 0.4 s after.
Task<void> drag(QPointF start, QPointF end);

} // namespace vl::Gesture
