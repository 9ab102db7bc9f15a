#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace veko::test {

// One JPEG stream decoded by libjpeg alone into out: its samples, rows
// packed. The size of what was decoded.
inline size_t decodeJpeg(const std::vector<uint8_t>& stream, std::vector<uint8_t>& out) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, stream.data(), static_cast<unsigned long>(stream.size()));
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  const size_t row = size_t{info.output_width} * static_cast<size_t>(info.output_components);
  out.resize(row * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW line = out.data() + row * info.output_scanline;
    jpeg_read_scanlines(&info, &line, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out.size();
}

} // namespace veko::test
