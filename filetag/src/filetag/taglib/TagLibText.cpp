#include "filetag/taglib/TagLibText.h"

#include <string>

namespace filetag {

veko::String fromTagLibString(const TagLib::String& text, TagTextOrigin origin) {
  if (text.isEmpty()) return veko::String::emptyUTF8();
  // TagLib 1.x keeps UTF-16 units in its wide string, also where wchar_t
  // has 32 bits.
  const std::wstring& units = text.toWString();
  if (origin == TagTextOrigin::Legacy8Bit && text.isLatin1()) {
    std::string bytes = text.to8Bit(false);
    size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    return veko::String::fromCodePage(bytes.data(), static_cast<int32_t>(bytes.size()));
  }
  // Tag texts are short: the narrowing copy stays on the stack, so the
  // string's own copy is the one allocation.
  char16_t small[256];
  std::u16string large;
  char16_t* wide = small;
  if (units.size() > sizeof small / sizeof small[0]) {
    large.resize(units.size());
    wide = large.data();
  }
  for (size_t i = 0; i < units.size(); ++i) wide[i] = static_cast<char16_t>(units[i]);
  return veko::String(wide, static_cast<int32_t>(units.size()));
}

TagLib::String toTagLibString(const veko::String& text) {
  veko::String wide = text.toTerminatedWChar();
  const char16_t* units = wide.wideData();
  std::wstring copy;
  for (const char16_t* p = units; p && *p; ++p) copy.push_back(static_cast<wchar_t>(*p));
  // UTF16BE is TagLib 1.x's name for "host order, no swap" on wide strings.
  return TagLib::String(copy, TagLib::String::UTF16BE);
}

} // namespace filetag
