#include "RackEnvironment.h"

namespace vl {

namespace {
RackEnvironment*& installed() {
    static RackEnvironment* environment = nullptr;
    return environment;
}
} // namespace

RackEnvironment& RackEnvironment::current() {
    static RackEnvironment fallback;
    return installed() ? *installed() : fallback;
}

ScopedRackEnvironment::ScopedRackEnvironment(RackEnvironment& environment) : m_previous(installed()) {
    installed() = &environment;
}

ScopedRackEnvironment::~ScopedRackEnvironment() {
    installed() = m_previous;
}

} // namespace vl
