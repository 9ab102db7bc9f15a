#include "veko/gui/format/mng/MngChunks.h"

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

// Calls `visit(type, data, length)` for every whole chunk after the
// signature until it answers false.
template <typename Visit> void forEachChunk(const uint8_t* file, size_t size, Visit visit) {
  for (size_t at = SignatureSize; size - at >= ChunkOverhead;) {
    const uint32_t length = bigEndianAt(file + at);
    if (length > size - at - ChunkOverhead) return;
    if (!visit(file + at + 4, file + at + 8, length)) return;
    at += ChunkOverhead + length;
  }
}

} // namespace

bool embeddedImagesFitFrame(const uint8_t* file, size_t size) {
  if (size < SignatureSize || file[0] != 0x8A || file[1] != 'M' || file[2] != 'N' || file[3] != 'G') return true;
  bool framed = false;
  bool fits = true;
  uint32_t frameWidth = 0;
  uint32_t frameHeight = 0;
  forEachChunk(file, size, [&](const uint8_t* type, const uint8_t* data, uint32_t length) {
    if (isType(type, "MHDR") && length >= 8 && !framed) {
      framed = true;
      frameWidth = bigEndianAt(data);
      frameHeight = bigEndianAt(data + 4);
    } else if (const int32_t offset = sizeOffset(type); offset >= 0 && framed && length >= uint32_t(offset) + 8) {
      fits = bigEndianAt(data + offset) <= frameWidth && bigEndianAt(data + offset + 4) <= frameHeight;
    }
    return fits;
  });
  return fits;
}

bool isPlainRgba8Still(const uint8_t* file, size_t size, uint32_t& width, uint32_t& height) {
  if (size < SignatureSize) return false;
  const bool png = file[0] == 0x89 && file[1] == 'P' && file[2] == 'N' && file[3] == 'G';
  const bool jng = file[0] == 0x8B && file[1] == 'J' && file[2] == 'N' && file[3] == 'G';
  if (!png && !jng) return false;
  bool first = true;
  bool plain = false;
  forEachChunk(file, size, [&](const uint8_t* type, const uint8_t* data, uint32_t length) {
    if (first) {
      first = false;
      if (png) {
        // Bit depth 8, colour type 6.
        plain = isType(type, "IHDR") && length >= 13 && data[8] == 8 && data[9] == 6;
      } else {
        // Colour with alpha (14), both 8-bit sequential baseline JPEG: what
        // the JNG saver writes, stored as R, G, B, A bytes.
        static constexpr uint8_t Header[] = {14, 8, 8, 0, 8, 8};
        plain = isType(type, "JHDR") && length >= 16 && std::memcmp(data + 8, Header, sizeof Header) == 0;
      }
      width = bigEndianAt(data);
      height = bigEndianAt(data + 4);
      return plain;
    }
    // sRGB maps onto libmng's sRGB display unchanged; the others may not.
    if (isType(type, "gAMA") || isType(type, "iCCP") || isType(type, "cHRM")) plain = false;
    return plain && !isType(type, "IDAT") && !isType(type, "JDAT") && !isType(type, "JDAA");
  });
  return plain;
}

} // namespace veko::gui::format::mng
