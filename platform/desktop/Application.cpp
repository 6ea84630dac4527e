#include "Application.h"

#include <QCoreApplication>

namespace vl::Application {

namespace {
ActivationPolicy g_policy = ActivationPolicy::regular;
int g_terminations = 0;
} // namespace

void setActivationPolicy(ActivationPolicy policy) {
    g_policy = policy;
}

ActivationPolicy activationPolicy() {
    return g_policy;
}

void terminate() {
    ++g_terminations;
    if (QCoreApplication::instance()) QCoreApplication::exit(0);
}

int terminationRequests() {
    return g_terminations;
}

void reset() {
    g_policy = ActivationPolicy::regular;
    g_terminations = 0;
}

} // namespace vl::Application
