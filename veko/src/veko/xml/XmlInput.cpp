#include "veko/xml/XmlInput.h"

#include <cstdint>

#include "veko/text/CharEncodings.h"
#include "veko/text/ICharEncoding.h"

namespace veko {

std::string toValidXmlBytes(std::string_view text) {
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  auto length = static_cast<int32_t>(text.size());
  P<CUTF8CharEncoding> utf8 = getUTF8CharEncoding();
  std::string out;
  out.reserve(text.size());
  int32_t pos = 0;
  while (pos < length) {
    int32_t start = pos;
    while (pos < length && data[pos] < 0x80) ++pos;
    for (uint32_t c; pos < length;) {
      int32_t next = utf8->CUTF8CharEncoding::decodeAt(c, data, length, pos);
      if (next < 0) break;
      pos = next;
    }
    out.append(text, static_cast<size_t>(start), static_cast<size_t>(pos - start));
    if (pos < length) {
      out += "\xEF\xBF\xBD";
      ++pos;
      // The continuation bytes of the broken sequence go with it.
      while (pos < length && (data[pos] & 0xC0) == 0x80) ++pos;
    }
  }
  return out;
}

} // namespace veko
