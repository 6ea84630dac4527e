#pragma once

#include <QString>

#include <cstdint>

namespace vl {

// A key-down/key-up pair carrying `text` as its Unicode string, delivered to process `pid` alone,
// whichever application is in front.
void typeTextToProcess(std::int32_t pid, const QString& text);

} // namespace vl
