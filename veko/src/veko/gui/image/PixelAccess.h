/*
 * Moves packed pixel values between memory and a uint32_t, and gives the largest value a channel
 * width can hold.
 */
#pragma once

#include <cstdint>
#include <cstring>

// Pixels as unsigned little-endian values of 1 to 4 bytes; any other size
// counts as 1 byte.
namespace veko::gui::pixels {

inline uint32_t read(const uint8_t* p, int32_t bytes) noexcept {
  switch (bytes) {
    case 4: {
      // memcpy lets p have any alignment.
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case 3: return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    case 2: return uint32_t{p[0]} | uint32_t{p[1]} << 8;
    default: return p[0];
  }
}

inline void write(uint8_t* p, int32_t bytes, uint32_t v) noexcept {
  switch (bytes) {
    case 4: std::memcpy(p, &v, 4); break;
    case 3:
      // Bits above the size are dropped: 0x11223344 is stored as 44 33 22 and reads back as
      // 0x223344.
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v >> 16);
      break;
    case 2:
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      break;
    default: p[0] = static_cast<uint8_t>(v); break;
  }
}

// 2^bits - 1 for 0 to 32 bits.
inline uint32_t maxOf(int32_t bits) noexcept {
  if (bits <= 0) return 0;
  // Shifting a 32-bit value by 32 is undefined, hence the separate case; 5 bits give 31.
  return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

} // namespace veko::gui::pixels
