#pragma once
// Interleaved PCM samples as doubles in [-1, 1): 8-bit unsigned, 16/24/32-bit
// signed little-endian, the layouts the media framework's chunks carry.
#include <cmath>
#include <cstdint>
#include <cstring>

namespace aud::pcm {

inline double read(const uint8_t* p, int bytes) {
    switch (bytes) {
    case 1: return (int(p[0]) - 128) / 128.0;
    case 2: return int16_t(uint16_t(p[0] | (p[1] << 8))) / 32768.0;
    case 3: {
        int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
        return v / 8388608.0;
    }
    default: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v / 2147483648.0;
    }
    }
}

// Saturates: a boosted sample clips at full scale instead of wrapping.
inline void write(uint8_t* p, int bytes, double x) {
    switch (bytes) {
    case 1: {
        long v = std::lrint(x * 128.0);
        v = v < -128 ? -128 : v > 127 ? 127 : v;
        p[0] = uint8_t(v + 128);
        break;
    }
    case 2: {
        long v = std::lrint(x * 32768.0);
        v = v < -32768 ? -32768 : v > 32767 ? 32767 : v;
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        break;
    }
    case 3: {
        long v = std::lrint(x * 8388608.0);
        v = v < -8388608 ? -8388608 : v > 8388607 ? 8388607 : v;
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        break;
    }
    default: {
        double s = x * 2147483648.0;
        int32_t v = s <= -2147483648.0 ? INT32_MIN : s >= 2147483647.0 ? INT32_MAX : int32_t(std::lrint(s));
        std::memcpy(p, &v, 4);
        break;
    }
    }
}

} // namespace aud::pcm
