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
  return format == FIF_GIF && gifSize(read, width, height);
}

bool isReadFormat(FREE_IMAGE_FORMAT format) {
  switch (format) {
    case FIF_BMP:
    case FIF_GIF:
    case FIF_JPEG:
    case FIF_PCX:
    case FIF_PNG:
    case FIF_TARGA:
    case FIF_TIFF:
    case FIF_WEBP:
    case FIF_PBM:
    case FIF_PBMRAW:
    case FIF_PGM:
    case FIF_PGMRAW:
    case FIF_PPM:
    case FIF_PPMRAW: return true;
    default: return format > FIF_JXR;
  }
}

bool pixelsStartInFile(FREE_IMAGE_FORMAT format, const ReadAt& read) {
  if (format != FIF_TARGA) return true;
  uint8_t head[18];
  if (!read(0, head, sizeof head)) return false;
  // The identification field, then the colour map's entries, of whole bytes.
  const uint64_t start = sizeof head + head[0] + littleEndian16(head + 5) * ((uint64_t{head[7]} + 7) / 8);
  uint8_t first = 0;
  return read(start, &first, 1);
}

bool loaderSeesHeaderSize(FREE_IMAGE_FORMAT format, const ReadAt& read, uint64_t width, uint64_t height) {
  switch (format) {
    case FIF_PBM:
    case FIF_PBMRAW:
    case FIF_PGM:
    case FIF_PGMRAW:
    case FIF_PPM:
    case FIF_PPMRAW: break;
    default: return true;
  }
  int64_t loaderWidth = 0, loaderHeight = 0;
  return pnmSize(read, loaderWidth, loaderHeight) && loaderWidth > 0 && loaderHeight > 0 &&
         static_cast<uint64_t>(loaderWidth) == width && static_cast<uint64_t>(loaderHeight) == height;
}

} // namespace freeimage
