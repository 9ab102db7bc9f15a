#include "freeimage/FileFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace freeimage {

namespace {

constexpr int64_t LargestFile = 0x780000000; // 30 GiB

// FreeImage's I/O procedures over a stdio file; they cannot throw.
unsigned readProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  return static_cast<unsigned>(std::fread(buffer, size, count, static_cast<std::FILE*>(handle)));
}

unsigned writeProc(void*, unsigned, unsigned, fi_handle) { return 0; }

int seekProc(fi_handle handle, long offset, int origin) {
  return std::fseek(static_cast<std::FILE*>(handle), offset, origin);
}

long tellProc(fi_handle handle) { return std::ftell(static_cast<std::FILE*>(handle)); }

uint64_t littleEndian16(const uint8_t* p) { return uint64_t{p[0]} | uint64_t{p[1]} << 8; }
uint64_t bigEndian16(const uint8_t* p) { return uint64_t{p[0]} << 8 | uint64_t{p[1]}; }

constexpr int64_t LargestSide = std::numeric_limits<int32_t>::max();

// The bytes one after the other, as a loader reads them.
class CByteCursor {
public:
  explicit CByteCursor(const ReadAt& r) : read(r) {}
  bool next(char& c) {
    uint8_t byte = 0;
    if (!read(at, &byte, 1)) return false;
    ++at;
    c = static_cast<char>(byte);
    return true;
  }

private:
  const ReadAt& read;
  uint64_t at = 0;
};

// A number as the PNM loader reads it: comments and anything else up to a
// digit skipped, then digits up to the next other byte, which is used up.
// False where the loader fails, and for a number beyond an int, which the
// loader would wrap.
bool pnmNumber(CByteCursor& in, int64_t& value) {
  char c = 0;
  if (!in.next(c)) return false;
  for (;;) {
    if (c == '#') {
      bool first = true;
      for (;;) {
        if (!in.next(c)) return false;
        if (first && c == ' ')
          first = false;
        else if (c == '\n')
          break;
      }
    }
    if (c >= '0' && c <= '9') break;
    if (!in.next(c)) return false;
  }
  value = 0;
  for (;;) {
    value = value * 10 + (c - '0');
    if (value > LargestSide) return false;
    if (!in.next(c)) return false;
    if (c < '0' || c > '9') return true;
  }
}

bool pnmSize(const ReadAt& read, int64_t& width, int64_t& height) {
  CByteCursor in(read);
  char p = 0, kind = 0;
  if (!in.next(p) || !in.next(kind) || p != 'P' || kind < '1' || kind > '6') return false;
  return pnmNumber(in, width) && pnmNumber(in, height);
}

// A header line as the HDR loader reads it: up to its line feed, which
// must come within the loader's 256 bytes.
constexpr int HdrLineLength = 256;
bool hdrLine(CByteCursor& in, char (&line)[HdrLineLength + 1]) {
  std::memset(line, 0, sizeof line);
  for (int i = 0; i < HdrLineLength; ++i) {
    if (!in.next(line[i])) return false;
    if (line[i] == '\n') return true;
  }
  return false;
}

bool hdrSize(const ReadAt& read, int64_t& width, int64_t& height) {
  CByteCursor in(read);
  char line[HdrLineLength + 1];
  if (!hdrLine(in, line) || line[0] != '#' || line[1] != '?') return false;
  bool rle = false;
  for (;;) {
    if (!hdrLine(in, line)) return false;
    if (line[0] == 0 || line[0] == '\n') break;
    if (std::strcmp(line, "FORMAT=32-bit_rle_rgbe\n") == 0) rle = true;
  }
  if (!rle || !hdrLine(in, line)) return false;
  // The loader's own scan, its order of the sides included: an int each,
  // wrapped as the C library stores it.
  int h = 0, w = 0;
  if (std::sscanf(line, "-Y %d +X %d", &h, &w) < 2 && std::sscanf(line, "+X %d +Y %d", &h, &w) < 2) return false;
  width = w;
  height = h;
  return true;
}

uint32_t littleEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(littleEndian16(p) | littleEndian16(p + 2) << 16);
}

// The first icon's bitmap header, whose signed width and half of its
// signed height the icon loader takes; a PNG icon is the PNG loader's.
bool iconSize(const ReadAt& read, int64_t& width, int64_t& height) {
  uint8_t head[22];
  if (!read(0, head, sizeof head) || littleEndian16(head + 4) == 0) return false;
  uint8_t image[12];
  if (!read(littleEndian32(head + 18), image, sizeof image)) return false;
  if (std::memcmp(image, "\x89PNG\r\n\x1a\n", 8) == 0) {
    width = height = -1;
    return true;
  }
  width = static_cast<int32_t>(littleEndian32(image + 4));
  height = static_cast<int32_t>(littleEndian32(image + 8)) / 2;
  return true;
}

// The logical screen, and the first image when one follows: FreeImage makes
// a bitmap of the first image's size.
bool gifSize(const ReadAt& read, uint64_t& width, uint64_t& height) {
  uint8_t head[13];
  if (!read(0, head, sizeof head) || std::memcmp(head, "GIF", 3) != 0) return false;
  width = littleEndian16(head + 6);
  height = littleEndian16(head + 8);
  uint64_t at = sizeof head;
  if (head[10] & 0x80) at += 3 * (uint64_t{2} << (head[10] & 7));
  for (uint8_t introducer = 0; read(at, &introducer, 1) && introducer == 0x21;) {
    // An extension: its label, then sub-blocks up to an empty one.
    at += 2;
    for (uint8_t length = 0; read(at, &length, 1) && length != 0;) at += 1 + uint64_t{length};
    at += 1;
  }
  uint8_t image[10];
  if (read(at, image, sizeof image) && image[0] == 0x2C) {
    width = std::max(width, littleEndian16(image + 5));
    height = std::max(height, littleEndian16(image + 7));
  }
  return true;
}

bool sgiSize(const ReadAt& read, uint64_t& width, uint64_t& height) {
  uint8_t head[10];
  if (!read(0, head, sizeof head) || bigEndian16(head) != 474) return false;
  width = bigEndian16(head + 6);
  height = bigEndian16(head + 8);
  return true;
}

} // namespace

FREE_IMAGE_FORMAT detectFileFormat(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return FIF_UNKNOWN;
  FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    int64_t size = std::ftell(file);
    if (size >= 0 && size < LargestFile && std::fseek(file, 0, SEEK_SET) == 0) {
      FreeImageIO io{&readProc, &writeProc, &seekProc, &tellProc};
      format = FreeImage_GetFileTypeFromHandle(&io, file, 0);
    }
  }
  std::fclose(file);
  return format;
}

ReadAt readMemoryAt(const uint8_t* data, size_t size) {
  return [data, size](uint64_t offset, uint8_t* out, size_t count) {
    if (offset > size || count > size - offset) return false;
    std::memcpy(out, data + offset, count);
    return true;
  };
}

ReadAt readFileAt(std::FILE* file) {
  return [file](uint64_t offset, uint8_t* out, size_t count) {
    if (offset > static_cast<uint64_t>(LargestFile) || std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
      return false;
    return std::fread(out, 1, count, file) == count;
  };
}

bool readOwnHeaderSize(FREE_IMAGE_FORMAT format, const ReadAt& read, uint64_t& width, uint64_t& height) {
  switch (format) {
    case FIF_GIF: return gifSize(read, width, height);
    case FIF_SGI: return sgiSize(read, width, height);
    case FIF_KOALA:
      width = 320;
      height = 200;
      return true;
    default: return false;
  }
}

bool loaderSeesHeaderSize(FREE_IMAGE_FORMAT format, const ReadAt& read, uint64_t width, uint64_t height) {
  int64_t loaderWidth = 0, loaderHeight = 0;
  bool known = false;
  switch (format) {
    case FIF_PBM:
    case FIF_PBMRAW:
    case FIF_PGM:
    case FIF_PGMRAW:
    case FIF_PPM:
    case FIF_PPMRAW: known = pnmSize(read, loaderWidth, loaderHeight); break;
    case FIF_HDR: known = hdrSize(read, loaderWidth, loaderHeight); break;
    case FIF_ICO:
      known = iconSize(read, loaderWidth, loaderHeight);
      if (known && loaderWidth == -1) return true;
      break;
    default: return true;
  }
  return known && loaderWidth > 0 && loaderWidth <= LargestSide && loaderHeight > 0 && loaderHeight <= LargestSide &&
         static_cast<uint64_t>(loaderWidth) == width && static_cast<uint64_t>(loaderHeight) == height;
}

} // namespace freeimage
