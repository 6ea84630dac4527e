/*
 * Builds the fallback session in a static local, so concurrent first calls share one.
 */
#include "LogicSession.h"

namespace vl {

LogicSession& ProcessDefault<LogicSession>::object() {
    static LogicSession* session = new LogicSession;
    return *session;
}

} // namespace vl
