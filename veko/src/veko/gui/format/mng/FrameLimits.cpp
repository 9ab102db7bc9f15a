#include "veko/gui/format/mng/FrameLimits.h"

#include <cstring>

namespace veko::gui::format::mng {

namespace {

constexpr size_t SignatureSize = 8;
// Length, type, then the data and a CRC.
constexpr size_t ChunkOverhead = 12;

uint32_t bigEndianAt(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool isType(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Where a chunk declares an image's width and height (offset into its data),
// or -1 for chunks that declare none.
int32_t sizeOffset(const uint8_t* type) {
  if (isType(type, "IHDR") || isType(type, "JHDR") || isType(type, "BASI")) return 0;
  // A delta's block size follows its object id, image type and delta type.
  if (isType(type, "DHDR")) return 4;
  return -1;
}

} // namespace

bool embeddedImagesFitFrame(const uint8_t* file, size_t size) {
  if (size < SignatureSize || file[0] != 0x8A || file[1] != 'M' || file[2] != 'N' || file[3] != 'G') return true;
  bool framed = false;
  uint32_t frameWidth = 0;
  uint32_t frameHeight = 0;
  for (size_t at = SignatureSize; size - at >= ChunkOverhead;) {
    const uint32_t length = bigEndianAt(file + at);
    if (length > size - at - ChunkOverhead) break;
    const uint8_t* type = file + at + 4;
    const uint8_t* data = file + at + 8;
    if (isType(type, "MHDR") && length >= 8 && !framed) {
      framed = true;
      frameWidth = bigEndianAt(data);
      frameHeight = bigEndianAt(data + 4);
    } else if (const int32_t offset = sizeOffset(type); offset >= 0 && framed && length >= uint32_t(offset) + 8) {
      if (bigEndianAt(data + offset) > frameWidth || bigEndianAt(data + offset + 4) > frameHeight) return false;
    }
    at += ChunkOverhead + length;
  }
  return true;
}

} // namespace veko::gui::format::mng
