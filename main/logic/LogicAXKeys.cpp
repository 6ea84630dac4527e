/*
 * Posts a key press and then its release, both carrying only the flags inside keyMask.
 */
#include "LogicAX.h"

#include "input/Input.h"

namespace vl::LogicAX {

void sendKeys(std::uint16_t keyCode, std::uint64_t flags) {
    const std::uint64_t kept = flags & EventFlags::keyMask;
    Input& input = Input::current();
    input.postKey(keyCode, true, kept);
    input.postKey(keyCode, false, kept);
}

} // namespace vl::LogicAX
