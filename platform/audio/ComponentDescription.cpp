/*
 * Turns component codes into readable text and tests one description against a query.
 */
#include "ComponentDescription.h"

namespace vl {

QString fourCharText(std::uint32_t code) {
    QString text;
    // The highest byte comes first: 0x61756D75 gives "aumu".
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<char>((code >> shift) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? QChar::fromLatin1(c) : QChar(u'?');
    }
    return text;
}

// Only the query's zeros are wildcards: a component whose own subtype is zero does not answer a
// query for a particular subtype.
bool ComponentDescription::matches(const ComponentDescription& query) const {
    return (query.componentType == 0 || query.componentType == componentType) &&
           (query.componentSubType == 0 || query.componentSubType == componentSubType) &&
           (query.componentManufacturer == 0 || query.componentManufacturer == componentManufacturer);
}

QString ComponentDescription::text() const {
    return fourCharText(componentType) + u' ' + fourCharText(componentSubType) + u' ' +
           fourCharText(componentManufacturer);
}

} // namespace vl
