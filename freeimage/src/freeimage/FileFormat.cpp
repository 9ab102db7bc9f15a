#include "freeimage/FileFormat.h"

#include <cstdint>
#include <cstdio>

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

} // namespace freeimage
