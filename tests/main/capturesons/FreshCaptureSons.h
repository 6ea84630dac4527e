#pragma once

#include "capturesons/CaptureSons.h"

namespace vl::test {

// A sound-capture controller as at launch, current from its making to its end: the one reset a
// test of the capture needs. A table whose rows must each start afresh opens one per row.
class FreshCaptureSons {
public:
    CaptureSons& operator*() { return m_controller; }
    CaptureSons* operator->() { return &m_controller; }

private:
    CaptureSons m_controller;
    ScopedCaptureSons m_scope{m_controller};
};

} // namespace vl::test
