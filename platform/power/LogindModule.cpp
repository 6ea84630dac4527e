// The module "vl_logind": logind's inhibitor on the system bus, for `systemInhibitor`.
#include "LogindInhibitor.h"

extern "C" Q_DECL_EXPORT vl::SleepInhibitor* vlLogindInhibitor() {
    static vl::LogindInhibitor inhibitor;
    return &inhibitor;
}
