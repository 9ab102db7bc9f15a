#pragma once

// The header of a 16-bit stereo PCM WAVE file, for benchmarks that write
// their own fixtures.
#include <cstdint>
#include <fstream>

namespace bench {

inline void put16(std::ofstream& out, uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  out.write(b, 2);
}

inline void put32(std::ofstream& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xffff));
  put16(out, static_cast<uint16_t>(v >> 16));
}

// The RIFF and format chunks and the data chunk's header for frames frames.
inline void writeStereo16Header(std::ofstream& out, uint32_t rate, uint32_t frames) {
  out.write("RIFF", 4);
  put32(out, 36 + frames * 4);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);
  put16(out, 2);
  put32(out, rate);
  put32(out, rate * 4);
  put16(out, 4);
  put16(out, 16);
  out.write("data", 4);
  put32(out, frames * 4);
}

} // namespace bench
