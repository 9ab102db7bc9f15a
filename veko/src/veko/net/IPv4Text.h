#pragma once

#include <cstdint>

#include "veko/text/String.h"

namespace veko::net {

// Dotted IPv4 text. The prefix form reads four decimal groups from the start
// and gives the count of characters used; the whole form refuses anything
// after them. Both throw CParseError "Error parsing IP address." (or
// "Error parsing integer." for a group without digits).
uint32_t parseIPv4Prefix(const String& text, int32_t* used);
uint32_t parseIPv4(const String& text);
String formatIPv4(uint32_t address);

} // namespace veko::net
