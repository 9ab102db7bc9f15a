#pragma once

#include <string>
#include <string_view>

namespace veko {

// The bytes handed to TinyXML, with every invalid UTF-8 sequence replaced
// by U+FFFD. TinyXML trusts a lead byte for the length of its sequence, so
// a text that ends in one would make it step over the final zero and parse
// the memory behind it.
std::string toValidXmlBytes(std::string_view text);

} // namespace veko
