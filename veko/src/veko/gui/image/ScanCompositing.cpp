/*
 * Lays rows of 4-byte pixels pulled from a line scan over a destination, either copied or blended
 * by alpha. The scan routines share forEachRow, which advances the scan and hands one destination
 * row and one source row to a row kernel. Blending turns the stored alpha into an effective one
 * through SAlphaMap, then mixes with the opacity factor table over an opaque destination, or by
 * integer division over one with alpha. At full opacity the opaque blend may run on vector
 * kernels, which pass their leftover pixels to narrower ones and give the same bytes as the scalar
 * formula.
 */
#include "veko/gui/image/ScanCompositing.h"

#include <cstring>

#include "veko/gui/image/COpacityFactorTable.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace veko::gui {

namespace {

// The effective alpha of every stored alpha at one opacity.
struct SAlphaMap {
  // Indexed by stored alpha. The product is cut, not rounded: at opacity 0.5 alpha 255 becomes 127
  // and alpha 1 becomes 0.
  uint8_t alpha[256];
  explicit SAlphaMap(double opacity) {
    for (int i = 0; i < 256; ++i) alpha[i] = static_cast<uint8_t>(opacity == 1.0 ? i : static_cast<int>(i * opacity));
  }
};

// Going through memcpy allows a pixel at any address, with no alignment or aliasing rule broken.
// The callers' s >> 24 is the fourth byte in memory on a little-endian processor.
inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Weighs s by t[a] and d by t[255 - a], both in 1/65536 units. With s 200, d 100 and a 128 the
// weights are 32897 and 32640, and 9843400 >> 16 gives 150.
inline uint32_t overOpaque(uint32_t s, uint32_t d, uint32_t a, const uint32_t* t) {
  uint32_t ws = t[a];
  uint32_t wd = t[255 - a];
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t sk = (s >> shift) & 0xFF;
    uint32_t dk = (d >> shift) & 0xFF;
    out |= ((sk * ws + dk * wd) >> 16) << shift;
  }
  return out;
}

void overOpaqueScalar(uint8_t* dst, const uint8_t* src, int32_t width, const SAlphaMap& map) {
  const uint32_t* t = COpacityFactorTable::get().data();
  for (int32_t i = 0; i < width; ++i, src += 4, dst += 4) {
    uint32_t s = load32(src);
    store32(dst, overOpaque(s, load32(dst), map.alpha[s >> 24], t));
  }
}

#if defined(__SSE2__)
// Two pixels in 16-bit lanes. With X = S a + D (255 - a) and
// Z = S + D (+ S when a is 255, + D when a is 0), S T[a] + D T[255 - a] is
// 256 X + X + Z, since T[i] = 257 i + 1 (+ 1 at 255); its top bits are
// (X + (X + Z) / 256) / 256, every step within 16 bits.
inline __m128i overOpaquePair(__m128i s, __m128i d) {
  const __m128i c255 = _mm_set1_epi16(255);
  const __m128i zero = _mm_setzero_si128();
  // Spreads lane 3 of each pixel, its alpha, over that pixel's four lanes, so that one multiply
  // weighs all its channels.
  __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  // The two weights add up to 255, so X is at most 255 * 255 = 65025 and fits an unsigned lane.
  __m128i x = _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(c255, a)));
  __m128i z = _mm_add_epi16(_mm_add_epi16(s, d), _mm_add_epi16(_mm_and_si128(s, _mm_cmpeq_epi16(a, c255)),
                                                               _mm_and_si128(d, _mm_cmpeq_epi16(a, zero))));
  // X + Z can pass 65535, so X / 256 and the carry out of the low byte are taken apart. For S 200,
  // D 100, a 128: X is 38300, Z is 300, y8 is 149 + 1, and 38450 >> 8 is 150, as in overOpaque.
  __m128i y8 = _mm_add_epi16(_mm_srli_epi16(x, 8), _mm_srli_epi16(_mm_add_epi16(_mm_and_si128(x, c255), z), 8));
  return _mm_srli_epi16(_mm_add_epi16(x, y8), 8);
}

void overOpaqueSse2(uint8_t* dst, const uint8_t* src, int32_t width) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int32_t i = 0;
  for (; i + 4 <= width; i += 4, src += 16, dst += 16) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    __m128i lo = overOpaquePair(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    __m128i hi = overOpaquePair(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    // The alpha lanes went through the blend too; the OR overwrites their result with 255.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
  }
  // One to three pixels are left. The identity map is built only here, so rows of a multiple of
  // four skip its 256 steps.
  if (i < width) overOpaqueScalar(dst, src, width - i, SAlphaMap(1.0));
}

// The same steps on eight pixels; unpacking and packing per 128-bit half
// keeps the pixel order.
__attribute__((target("avx2"))) inline __m256i overOpaqueQuad(__m256i s, __m256i d) {
  const __m256i c255 = _mm256_set1_epi16(255);
  const __m256i zero = _mm256_setzero_si256();
  __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(c255, a)));
  __m256i extra = _mm256_add_epi16(_mm256_and_si256(s, _mm256_cmpeq_epi16(a, c255)),
                                   _mm256_and_si256(d, _mm256_cmpeq_epi16(a, zero)));
  __m256i z = _mm256_add_epi16(_mm256_add_epi16(s, d), extra);
  __m256i y8 = _mm256_add_epi16(_mm256_srli_epi16(x, 8),
                                _mm256_srli_epi16(_mm256_add_epi16(_mm256_and_si256(x, c255), z), 8));
  return _mm256_srli_epi16(_mm256_add_epi16(x, y8), 8);
}

__attribute__((target("avx2"))) void overOpaqueAvx2(uint8_t* dst, const uint8_t* src, int32_t width) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int32_t i = 0;
  for (; i + 8 <= width; i += 8, src += 32, dst += 32) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    __m256i lo = overOpaqueQuad(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
    __m256i hi = overOpaqueQuad(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_or_si256(_mm256_packus_epi16(lo, hi), alpha));
  }
  // At most seven pixels remain: one SSE2 step of four, then up to three scalar ones.
  overOpaqueSse2(dst, src, width - i);
}

using OverOpaqueRow = void (*)(uint8_t*, const uint8_t*, int32_t);
// Chosen once, when this file's globals are initialised, so it must not be called from a static
// initialiser that runs earlier.
const OverOpaqueRow overOpaqueFullOpacity = __builtin_cpu_supports("avx2") ? overOpaqueAvx2 : overOpaqueSse2;
#endif

// Blends pixel by pixel, since the divisor depends on both alphas. With a 128 over d's alpha 128,
// ws is 32640, wd 16256 and sum 48896: the new alpha is 191, and colours 200 over 100 give 8153600
// / 48896 = 166.
void overAlpha(uint8_t* dst, const uint8_t* src, int32_t width, const SAlphaMap& map) {
  const uint32_t* t = COpacityFactorTable::get().data();
  for (int32_t i = 0; i < width; ++i, src += 4, dst += 4) {
    uint32_t s = load32(src);
    uint32_t d = load32(dst);
    uint32_t a = map.alpha[s >> 24];
    uint32_t ad = d >> 24;
    // Over full alpha this is the opaque blend, so both routines agree there.
    if (ad == 255) {
      store32(dst, overOpaque(s, d, a, t));
      continue;
    }
    // Weights in 1/65025 units: the source's a, the destination's d (1 - a).
    uint32_t ws = a * 255;
    uint32_t wd = ad * (255 - a);
    uint32_t sum = ws + wd;
    // Both alphas are 0 here; leaving early also keeps the division below from a zero divisor.
    if (sum == 0) {
      store32(dst, 0);
      continue;
    }
    uint32_t out = (sum / 255) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
      uint32_t sk = (s >> shift) & 0xFF;
      uint32_t dk = (d >> shift) & 0xFF;
      out |= ((sk * ws + dk * wd) / sum) << shift;
    }
    store32(dst, out);
  }
}

// Calls row once per line, top row first, and stops at the first line the scan cannot deliver. A
// height of 0 or less returns true without moving the scan.
template <class Row>
bool forEachRow(uint8_t* destination, int32_t stride, IImageScan& source, int32_t sourceX, int32_t height, Row&& row) {
  for (int32_t r = 0; r < height; ++r) {
    if (!source.nextLine()) return false;
    const uint8_t* line = source.getLine(0);
    // The offsets are widened to 64 bits before multiplying, so large pictures do not overflow; a
    // negative stride walks upwards in memory.
    row(destination + int64_t{stride} * r, line + int64_t{sourceX} * 4);
  }
  return true;
}

} // namespace

void blendRowOverOpaqueScalar(uint8_t* destination, const uint8_t* source, int32_t width, double opacity) {
  overOpaqueScalar(destination, source, width, SAlphaMap(clampOpacity(opacity)));
}

void blendRowOverOpaqueSse2(uint8_t* destination, const uint8_t* source, int32_t width) {
#if defined(__SSE2__)
  overOpaqueSse2(destination, source, width);
#else
  overOpaqueScalar(destination, source, width, SAlphaMap(1.0));
#endif
}

void blendRowOverOpaque(uint8_t* destination, const uint8_t* source, int32_t width, double opacity) {
  opacity = clampOpacity(opacity);
#if defined(__SSE2__)
  if (opacity == 1.0) {
    overOpaqueFullOpacity(destination, source, width);
    return;
  }
#endif
  overOpaqueScalar(destination, source, width, SAlphaMap(opacity));
}

void blendRowOverAlpha(uint8_t* destination, const uint8_t* source, int32_t width, double opacity) {
  overAlpha(destination, source, width, SAlphaMap(clampOpacity(opacity)));
}

bool copyScanRows(uint8_t* destination, int32_t stride, IImageScan& source, int32_t sourceX, int32_t width,
                  int32_t height) {
  // A negative width must become 0 bytes: converted to size_t it would be a huge memcpy length.
  // The scan still advances one line per row.
  auto bytes = static_cast<size_t>(width > 0 ? int64_t{width} * 4 : 0);
  return forEachRow(destination, stride, source, sourceX, height,
                    [bytes](uint8_t* dst, const uint8_t* src) { std::memcpy(dst, src, bytes); });
}

bool blendScanOverOpaque(uint8_t* destination, int32_t stride, IImageScan& source, int32_t sourceX, int32_t width,
                         int32_t height, double opacity) {
  opacity = clampOpacity(opacity);
#if defined(__SSE2__)
  if (opacity == 1.0) {
    return forEachRow(destination, stride, source, sourceX, height,
                      [width](uint8_t* dst, const uint8_t* src) { overOpaqueFullOpacity(dst, src, width); });
  }
#endif
  // Built once for the whole scan and shared by its rows through the lambda's reference.
  SAlphaMap map(opacity);
  return forEachRow(destination, stride, source, sourceX, height,
                    [&map, width](uint8_t* dst, const uint8_t* src) { overOpaqueScalar(dst, src, width, map); });
}

bool blendScanOverAlpha(uint8_t* destination, int32_t stride, IImageScan& source, int32_t sourceX, int32_t width,
                        int32_t height, double opacity) {
  SAlphaMap map(clampOpacity(opacity));
  return forEachRow(destination, stride, source, sourceX, height,
                    [&map, width](uint8_t* dst, const uint8_t* src) { overAlpha(dst, src, width, map); });
}

bool composeScanRows(uint8_t* destination, int32_t stride, IImageScan& source, int32_t sourceX, int32_t width,
                     int32_t height, double opacity, bool destinationOpaque, bool copyAllowed) {
  // A permitted copy takes precedence over destinationOpaque, so source alphas below 255 then land
  // in the destination as they are.
  if (copyAllowed && opacity == 1.0) return copyScanRows(destination, stride, source, sourceX, width, height);
  if (destinationOpaque) return blendScanOverOpaque(destination, stride, source, sourceX, width, height, opacity);
  return blendScanOverAlpha(destination, stride, source, sourceX, width, height, opacity);
}

} // namespace veko::gui
