#include "graphics/stores/Base64Text.h"

#include <algorithm>
#include <climits>

#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/values/Base64.h"

namespace graphics {

std::string encodeBase64Unpadded(const void* bytes, size_t count) {
  if (count == 0) return std::string();
  // Encoded in pieces of whole three-byte groups, so only the last piece can
  // end in padding and the codec's working text stays small and warm; its
  // text is ASCII, taken as it is without a conversion.
  constexpr size_t Piece = 3 * 16384;
  std::string text;
  text.reserve((count + 2) / 3 * 4);
  const auto* in = static_cast<const unsigned char*>(bytes);
  for (size_t done = 0; done < count; done += Piece) {
    size_t n = std::min(Piece, count - done);
    veko::String encoded = veko::encodeBase64(in + done, static_cast<int32_t>(n));
    text.append(reinterpret_cast<const char*>(encoded->getData()), size_t(encoded->getByteLength()));
  }
  while (!text.empty() && text.back() == '=') text.pop_back();
  return text;
}

bool decodeBase64Unpadded(const wxString& text, wxMemoryBuffer& out) {
  std::string chars = text.utf8_string();
  while (!chars.empty() && (chars.back() == ' ' || chars.back() == '\t' || chars.back() == '\r' || chars.back() == '\n')) {
    chars.pop_back();
  }
  // One character alone carries no whole byte.
  if (chars.size() % 4 == 1) chars.pop_back();
  while (chars.size() % 4 != 0) chars.push_back('=');
  if (chars.size() > size_t(INT32_MAX)) return false;
  out.SetDataLen(0);
  if (chars.empty()) return true;
  try {
    veko::P<veko::IMemoryBlock> block = veko::decodeBase64(chars.data(), static_cast<int32_t>(chars.size()));
    out.AppendData(block->getData(), size_t(block->getSize()));
  } catch (const veko::CParseError&) {
    return false;
  }
  return true;
}

} // namespace graphics
