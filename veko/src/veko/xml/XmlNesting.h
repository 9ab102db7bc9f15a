#pragma once

#include <cstdint>
#include <string_view>

namespace veko {

// The deepest element nesting an XML load accepts: TinyXML parses and our
// node trees copy recursively, so deeper input could exhaust the stack.
inline constexpr int32_t MaxXmlNestingDepth = 256;

// Scans the markup (comments, CDATA, processing instructions and quoted
// attribute values skipped) for elements nested deeper than maxDepth; the
// 1-based line of the first such start tag, or 0 when there is none.
int32_t findExcessiveXmlNesting(std::string_view text, int32_t maxDepth = MaxXmlNestingDepth);

} // namespace veko
