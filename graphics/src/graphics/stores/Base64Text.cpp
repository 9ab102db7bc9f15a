#include "graphics/stores/Base64Text.h"

#include <climits>

#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/values/Base64.h"

namespace graphics {

std::string encodeBase64Unpadded(const void* bytes, size_t count) {
  if (count == 0) return std::string();
  if (count > size_t(INT32_MAX) / 4 * 3) throw veko::CInvalidArgError(veko::String("count"), veko::String("encodeBase64Unpadded"));
  std::string text = veko::encodeBase64(bytes, static_cast<int32_t>(count)).toStdString();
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
