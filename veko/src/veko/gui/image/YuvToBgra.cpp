/*
 * Converts YUV pictures, either 4:2:0 with one chroma pair per 2 by 2 pixels or packed YUY2 with
 * one per two pixels, into unpadded rows of B, G, R, 255 bytes. convert420 checks the arguments,
 * walks the row pairs and patches an odd last column and row, while the row-pair function passed
 * to it does the arithmetic. convertYuy2 plays the same part for packed input with a group
 * function. The fast entry points use kernels picked at start-up and the others name theirs; the
 * kernels compute the same integer formulas, so the output does not depend on the choice.
 */
#include "veko/gui/image/YuvToBgra.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace veko::gui {

namespace {

inline uint8_t clamp8(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Fixed point with 13 fraction bits; y is the raw byte, while rc, gc and bc are chroma terms
// already scaled. The shift rounds down: y 235 gives 2088165 >> 13 = 254. With y 126, u byte 128
// and v byte 178, the terms are rc 653700, gc -333000 and bc 0, which gives R 207, G 87, B 128.
inline void put420(uint8_t* o, int32_t y, int32_t rc, int32_t gc, int32_t bc) {
  const int32_t yy = 9535 * (y - 16);
  o[0] = clamp8((yy + bc) >> 13);
  o[1] = clamp8((yy + gc) >> 13);
  o[2] = clamp8((yy + rc) >> 13);
  o[3] = 255;
}

// Fixed point with 8 fraction bits; u and v come in with 128 already subtracted, y does not.
// Adding 128, half a unit, rounds to nearest, so y 235 gives 65390 >> 8 = 255 here, where put420
// gives 254. The two formulas are therefore not interchangeable.
inline void putYuy2(uint8_t* o, int32_t y, int32_t u, int32_t v) {
  const int32_t c = 298 * (y - 16);
  o[0] = clamp8((c + 516 * u + 128) >> 8);
  o[1] = clamp8((c - 100 * u - 208 * v + 128) >> 8);
  o[2] = clamp8((c + 409 * v + 128) >> 8);
  o[3] = 255;
}

const uint8_t OpaqueBlack[4] = {0, 0, 0, 255};

void fillBlack(uint8_t* output, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) std::memcpy(output + 4 * i, OpaqueBlack, 4);
}

// Columns from..width-1 (pairs) of one row pair, scalar.
void rowPair420Scalar(int32_t from, int32_t width, const uint8_t* y0, const uint8_t* y1, const uint8_t* c1,
                      const uint8_t* c2, uint8_t* o0, uint8_t* o1, bool interleaved) {
  // from must be even, because x also addresses the chroma pair. When width is odd the last column
  // is not written here; convert420 fills it afterwards.
  for (int32_t x = from; x + 1 < width; x += 2) {
    int32_t u, v;
    if (interleaved) {
      u = c1[x] - 128;
      v = c1[x + 1] - 128;
    } else {
      // Each plane holds one byte per two columns. In interleaved form c2 is null and must stay
      // untouched.
      u = c1[x / 2] - 128;
      v = c2[x / 2] - 128;
    }
    // One chroma pair serves four pixels, two in each row, so its products are formed once.
    const int32_t rc = 13074 * v, gc = -3203 * u - 6660 * v, bc = 16531 * u;
    put420(o0 + 4 * x, y0[x], rc, gc, bc);
    put420(o0 + 4 * x + 4, y0[x + 1], rc, gc, bc);
    put420(o1 + 4 * x, y1[x], rc, gc, bc);
    put420(o1 + 4 * x + 4, y1[x + 1], rc, gc, bc);
  }
}

using RowPairFunction = void (*)(int32_t width, const uint8_t* y0, const uint8_t* y1, const uint8_t* c1,
                                 const uint8_t* c2, uint8_t* o0, uint8_t* o1, bool interleaved);

void rowPairScalar(int32_t width, const uint8_t* y0, const uint8_t* y1, const uint8_t* c1, const uint8_t* c2,
                   uint8_t* o0, uint8_t* o1, bool interleaved) {
  rowPair420Scalar(0, width, y0, y1, c1, c2, o0, o1, interleaved);
}

// The planes are read as tightly packed: luma rows are width bytes apart and output rows 4 *
// width. The output must hold width * height pixels.
bool convert420(RowPairFunction rowPair, int32_t width, int32_t height, const uint8_t* luma, const uint8_t* chroma1,
                const uint8_t* chroma2, uint8_t* output, bool interleaved, int32_t matrix) {
  // Refused before anything is written. Zero sizes pass and end in the fill below with no pixels.
  if (matrix != 0 || width < 0 || height < 0) return false;
  const size_t w = static_cast<size_t>(width);
  // Without a full 2 by 2 block no chroma pair can be applied and there is no neighbour to copy
  // from, so the picture becomes opaque black.
  if (width < 2 || height < 2) {
    fillBlack(output, w * static_cast<size_t>(height));
    return true;
  }
  // For odd widths both pitches follow from w itself: at width 5 an interleaved chroma row takes 5
  // bytes and a planar one 2.
  const size_t chromaPitch = interleaved ? w : w / 2;
  const size_t outPitch = w * 4;
  for (int32_t r = 0; r + 1 < height; r += 2) {
    const uint8_t* y0 = luma + static_cast<size_t>(r) * w;
    uint8_t* o0 = output + static_cast<size_t>(r) * outPitch;
    const uint8_t* c1 = chroma1 + static_cast<size_t>(r / 2) * chromaPitch;
    const uint8_t* c2 = interleaved ? nullptr : chroma2 + static_cast<size_t>(r / 2) * chromaPitch;
    rowPair(width, y0, y0 + w, c1, c2, o0, o0 + outPitch, interleaved);
    // The kernels stop at the last full pair, so the odd column repeats its left neighbour in both
    // rows.
    if (width & 1) {
      std::memcpy(o0 + outPitch - 4, o0 + outPitch - 8, 4);
      std::memcpy(o0 + 2 * outPitch - 4, o0 + 2 * outPitch - 8, 4);
    }
  }
  // Must follow the loop: it copies a finished row, patched last column included. At height 5,
  // rows 0 to 3 are converted and row 4 repeats row 3.
  if (height & 1) {
    uint8_t* last = output + static_cast<size_t>(height - 1) * outPitch;
    std::memcpy(last, last - outPitch, outPitch);
  }
  return true;
}

using Yuy2Function = void (*)(size_t groups, const uint8_t* input, uint8_t* output);

// A group is four bytes, Y0 U Y1 V, and yields two pixels that share its chroma.
void yuy2Scalar(size_t groups, const uint8_t* in, uint8_t* out) {
  for (size_t g = 0; g < groups; ++g, in += 4, out += 8) {
    const int32_t u = in[1] - 128, v = in[3] - 128;
    putYuy2(out, in[0], u, v);
    putYuy2(out + 4, in[2], u, v);
  }
}

// Treats the picture as one run of pixels, not row by row, so rows must follow each other without
// padding.
void convertYuy2(Yuy2Function groupsFunction, int32_t width, int32_t height, const uint8_t* input, uint8_t* output) {
  if (width <= 0 || height <= 0) return;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  groupsFunction(pixels / 2, input, output);
  // An odd pixel count leaves half a group, which is not read. For 3 by 3 pixels, four groups give
  // eight pixels and the ninth becomes black.
  if (pixels & 1) std::memcpy(output + 4 * (pixels - 1), OpaqueBlack, 4);
}

#if defined(__SSE2__)

// Coefficient pairs for _mm_madd_epi16: a for the even lanes, b for the odd.
inline __m128i pairs(int16_t a, int16_t b) { return _mm_set_epi16(b, a, b, a, b, a, b, a); }

// Eight pixels of B, G, R as 16-bit lanes to 32 bytes B G R 255.
inline void storeBgra(uint8_t* o, __m128i b16, __m128i g16, __m128i r16) {
  // The unsigned saturation of these packs is the vector form of clamp8: negative lanes become 0
  // and lanes above 255 become 255.
  const __m128i br = _mm_packus_epi16(b16, r16);                      // B0..B7 R0..R7
  const __m128i ga = _mm_packus_epi16(g16, _mm_set1_epi16(255));      // G0..G7 A..
  const __m128i bg = _mm_unpacklo_epi8(br, ga);                       // B G pairs
  const __m128i ra = _mm_unpackhi_epi8(br, ga);                       // R A pairs
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi16(bg, ra));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), _mm_unpackhi_epi16(bg, ra));
}

// One row of eight pixels: 9535 y in 32 bits plus the chroma terms, >> 13.
inline void row420(const uint8_t* y, uint8_t* o, __m128i rcLo, __m128i rcHi, __m128i gcLo, __m128i gcHi,
                   __m128i bcLo, __m128i bcHi) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i y16 =
      _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y)), zero), _mm_set1_epi16(16));
  const __m128i k = _mm_set1_epi16(9535);
  // 9535 * 239 needs more than 16 bits, so the low and high product halves are computed apart and
  // interleaved into 32-bit values.
  const __m128i lo = _mm_mullo_epi16(y16, k);
  const __m128i hi = _mm_mulhi_epi16(y16, k);
  const __m128i yLo = _mm_unpacklo_epi16(lo, hi);
  const __m128i yHi = _mm_unpackhi_epi16(lo, hi);
  // The shifted sums stay within a few hundred either side of zero, so this signed pack loses
  // nothing; the clamping to a byte is left to storeBgra.
  const __m128i r16 = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(yLo, rcLo), 13),
                                      _mm_srai_epi32(_mm_add_epi32(yHi, rcHi), 13));
  const __m128i g16 = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(yLo, gcLo), 13),
                                      _mm_srai_epi32(_mm_add_epi32(yHi, gcHi), 13));
  const __m128i b16 = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(yLo, bcLo), 13),
                                      _mm_srai_epi32(_mm_add_epi32(yHi, bcHi), 13));
  storeBgra(o, b16, g16, r16);
}

// Starts at column x, which must be even, so that it can finish a row pair the AVX2 loop has
// begun. Fewer than eight columns go on to the scalar loop.
void rowPairSse2From(int32_t x, int32_t width, const uint8_t* y0, const uint8_t* y1, const uint8_t* c1,
                     const uint8_t* c2, uint8_t* o0, uint8_t* o1, bool interleaved) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bias = _mm_set1_epi16(128);
  const __m128i kR = pairs(0, 13074);     // (u, v) -> 13074 v
  const __m128i kG = pairs(-3203, -6660); // -3203 u - 6660 v
  const __m128i kB = pairs(16531, 0);     // 16531 u
  for (; x + 8 <= width; x += 8) {
    __m128i uv8;
    if (interleaved) {
      uv8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c1 + x));
    } else {
      int32_t u4, v4;
      // Exactly four bytes are read from each plane, so the load does not run past the chroma that
      // these eight columns own.
      std::memcpy(&u4, c1 + x / 2, 4);
      std::memcpy(&v4, c2 + x / 2, 4);
      // Gives u v u v order, the same as interleaved input, so the rest is common to both layouts.
      uv8 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(u4), _mm_cvtsi32_si128(v4));
    }
    // Removing the bias in 16-bit lanes gives -128..127, and each madd then adds one u and one v
    // product into a 32-bit term.
    const __m128i uv = _mm_sub_epi16(_mm_unpacklo_epi8(uv8, zero), bias);
    const __m128i rc = _mm_madd_epi16(uv, kR);
    const __m128i gc = _mm_madd_epi16(uv, kG);
    const __m128i bc = _mm_madd_epi16(uv, kB);
    // One chroma term serves two neighbouring pixels.
    const __m128i rcLo = _mm_unpacklo_epi32(rc, rc), rcHi = _mm_unpackhi_epi32(rc, rc);
    const __m128i gcLo = _mm_unpacklo_epi32(gc, gc), gcHi = _mm_unpackhi_epi32(gc, gc);
    const __m128i bcLo = _mm_unpacklo_epi32(bc, bc), bcHi = _mm_unpackhi_epi32(bc, bc);
    row420(y0 + x, o0 + 4 * x, rcLo, rcHi, gcLo, gcHi, bcLo, bcHi);
    row420(y1 + x, o1 + 4 * x, rcLo, rcHi, gcLo, gcHi, bcLo, bcHi);
  }
  rowPair420Scalar(x, width, y0, y1, c1, c2, o0, o1, interleaved);
}

void rowPairSse2(int32_t width, const uint8_t* y0, const uint8_t* y1, const uint8_t* c1, const uint8_t* c2,
                 uint8_t* o0, uint8_t* o1, bool interleaved) {
  rowPairSse2From(0, width, y0, y1, c1, c2, o0, o1, interleaved);
}

// The same steps on sixteen pixels; the 256-bit unpacks work per 128-bit
// half, which the chroma duplication and the final permute line up again.
__attribute__((target("avx2"))) inline void row420Avx2(const uint8_t* y, uint8_t* o, __m256i rcLo, __m256i rcHi,
                                                       __m256i gcLo, __m256i gcHi, __m256i bcLo, __m256i bcHi) {
  // The widening keeps pixels 0-7 in the low half and 8-15 in the high one, so yLo below holds
  // pixels 0-3 and 8-11 and yHi the other eight.
  const __m256i y16 = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y))),
                                       _mm256_set1_epi16(16));
  const __m256i k = _mm256_set1_epi16(9535);
  const __m256i lo = _mm256_mullo_epi16(y16, k);
  const __m256i hi = _mm256_mulhi_epi16(y16, k);
  const __m256i yLo = _mm256_unpacklo_epi16(lo, hi);
  const __m256i yHi = _mm256_unpackhi_epi16(lo, hi);
  const __m256i r16 = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(yLo, rcLo), 13),
                                         _mm256_srai_epi32(_mm256_add_epi32(yHi, rcHi), 13));
  const __m256i g16 = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(yLo, gcLo), 13),
                                         _mm256_srai_epi32(_mm256_add_epi32(yHi, gcHi), 13));
  const __m256i b16 = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(yLo, bcLo), 13),
                                         _mm256_srai_epi32(_mm256_add_epi32(yHi, bcHi), 13));
  const __m256i br = _mm256_packus_epi16(b16, r16);
  const __m256i ga = _mm256_packus_epi16(g16, _mm256_set1_epi16(255));
  const __m256i bg = _mm256_unpacklo_epi8(br, ga);
  const __m256i ra = _mm256_unpackhi_epi8(br, ga);
  const __m256i p0 = _mm256_unpacklo_epi16(bg, ra); // pixels 0-3 and 8-11
  const __m256i p1 = _mm256_unpackhi_epi16(bg, ra); // pixels 4-7 and 12-15
  // 0x20 joins the two low halves, pixels 0-7, and 0x31 the two high halves, pixels 8-15.
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_permute2x128_si256(p0, p1, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), _mm256_permute2x128_si256(p0, p1, 0x31));
}

__attribute__((target("avx2"))) void rowPairAvx2(int32_t width, const uint8_t* y0, const uint8_t* y1,
                                                 const uint8_t* c1, const uint8_t* c2, uint8_t* o0, uint8_t* o1,
                                                 bool interleaved) {
  const __m256i bias = _mm256_set1_epi16(128);
  const __m256i kR = _mm256_broadcastsi128_si256(pairs(0, 13074));
  const __m256i kG = _mm256_broadcastsi128_si256(pairs(-3203, -6660));
  const __m256i kB = _mm256_broadcastsi128_si256(pairs(16531, 0));
  int32_t x = 0;
  for (; x + 16 <= width; x += 16) {
    __m128i uv8;
    if (interleaved) {
      uv8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c1 + x));
    } else {
      uv8 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c1 + x / 2)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c2 + x / 2)));
    }
    const __m256i uv = _mm256_sub_epi16(_mm256_cvtepu8_epi16(uv8), bias);
    const __m256i rc = _mm256_madd_epi16(uv, kR);
    const __m256i gc = _mm256_madd_epi16(uv, kG);
    const __m256i bc = _mm256_madd_epi16(uv, kB);
    // Working per half, this puts the terms of pairs 0, 1, 4 and 5 into the low vectors, which are
    // pixels 0-3 and 8-11, matching yLo in row420Avx2.
    const __m256i rcLo = _mm256_unpacklo_epi32(rc, rc), rcHi = _mm256_unpackhi_epi32(rc, rc);
    const __m256i gcLo = _mm256_unpacklo_epi32(gc, gc), gcHi = _mm256_unpackhi_epi32(gc, gc);
    const __m256i bcLo = _mm256_unpacklo_epi32(bc, bc), bcHi = _mm256_unpackhi_epi32(bc, bc);
    row420Avx2(y0 + x, o0 + 4 * x, rcLo, rcHi, gcLo, gcHi, bcLo, bcHi);
    row420Avx2(y1 + x, o1 + 4 * x, rcLo, rcHi, gcLo, gcHi, bcLo, bcHi);
  }
  // At width 31 the columns split into 16 here, 8 in SSE2 and 6 in scalar code; convert420 copies
  // the last one.
  rowPairSse2From(x, width, y0, y1, c1, c2, o0, o1, interleaved);
}

// Four pixels (two groups, 16-bit lanes Y0 U Y1 V Y2 U' Y3 V') to 32-bit B, G, R.
inline void groups4(__m128i x, __m128i& b, __m128i& g, __m128i& r) {
  // Rearranges each group to Y0 U Y1 U, and the next line to Y0 V Y1 V, so that a single madd adds
  // a luma and a chroma product for each pixel.
  const __m128i yu = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(1, 2, 1, 0)), _MM_SHUFFLE(1, 2, 1, 0));
  const __m128i yv = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 2, 3, 0)), _MM_SHUFFLE(3, 2, 3, 0));
  const __m128i round = _mm_set1_epi32(128);
  const __m128i kB = pairs(298, 516);
  const __m128i kR = pairs(298, 409);
  const __m128i kGu = pairs(298, -100);
  // Luma has weight 0 here because kGu has already counted it; green needs both chroma values and
  // so two madds.
  const __m128i kGv = pairs(0, -208);
  b = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(yu, kB), round), 8);
  r = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(yv, kR), round), 8);
  g = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(yu, kGu), _mm_madd_epi16(yv, kGv)), round), 8);
}

void yuy2Sse2(size_t groups, const uint8_t* in, uint8_t* out) {
  const __m128i zero = _mm_setzero_si128();
  // Listed from the highest lane down: even lanes, the lumas, lose 16 and odd lanes, the chromas,
  // lose 128.
  const __m128i bias = _mm_set_epi16(128, 16, 128, 16, 128, 16, 128, 16);
  size_t g = 0;
  for (; g + 4 <= groups; g += 4, in += 16, out += 32) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    __m128i b0, g0, r0, b1, g1, r1;
    groups4(_mm_sub_epi16(_mm_unpacklo_epi8(bytes, zero), bias), b0, g0, r0);
    groups4(_mm_sub_epi16(_mm_unpackhi_epi8(bytes, zero), bias), b1, g1, r1);
    storeBgra(out, _mm_packs_epi32(b0, b1), _mm_packs_epi32(g0, g1), _mm_packs_epi32(r0, r1));
  }
  // in and out have moved along with g, so the zero to three groups left continue at the right
  // place.
  yuy2Scalar(groups - g, in, out);
}

RowPairFunction chooseRowPair() { return __builtin_cpu_supports("avx2") ? rowPairAvx2 : rowPairSse2; }
// Set while this file's globals are initialised, so a conversion must not be started from a static
// initialiser that runs earlier.
const RowPairFunction RowPairFast = chooseRowPair();
const Yuy2Function Yuy2Fast = yuy2Sse2;

#else

const RowPairFunction RowPairFast = rowPairScalar;
const Yuy2Function Yuy2Fast = yuy2Scalar;

#endif

} // namespace

bool convertYuv420ToBgra(int32_t width, int32_t height, const uint8_t* luma, const uint8_t* chroma1,
                         const uint8_t* chroma2, uint8_t* output, bool interleaved, int32_t matrix) {
  return convert420(RowPairFast, width, height, luma, chroma1, chroma2, output, interleaved, matrix);
}

// Shares convert420 with the fast form, so the two differ in the row kernel alone and argument
// checks and edge patches are the same.
bool convertYuv420ToBgraScalar(int32_t width, int32_t height, const uint8_t* luma, const uint8_t* chroma1,
                               const uint8_t* chroma2, uint8_t* output, bool interleaved, int32_t matrix) {
  return convert420(rowPairScalar, width, height, luma, chroma1, chroma2, output, interleaved, matrix);
}

// Each chroma pair is read with u, the blue difference, first.
bool convertNv12ToBgra(int32_t width, int32_t height, const uint8_t* luma, const uint8_t* chroma, uint8_t* output) {
  return convertYuv420ToBgra(width, height, luma, chroma, nullptr, output, true, 0);
}

// cb feeds the blue term and cr the red one. For a picture that stores cr first, the caller passes
// the plane pointers by meaning, not by their order in memory.
bool convertPlanarYuv420ToBgra(int32_t width, int32_t height, const uint8_t* luma, const uint8_t* cb,
                               const uint8_t* cr, uint8_t* output) {
  return convertYuv420ToBgra(width, height, luma, cb, cr, output, false, 0);
}

// Nothing is returned: a width or height of 0 or less leaves the output untouched.
void convertYuy2ToBgra(int32_t width, int32_t height, const uint8_t* input, uint8_t* output) {
  convertYuy2(Yuy2Fast, width, height, input, output);
}

// In a build without SSE2 it falls back to the scalar kernel, so callers can use it on every
// platform.
bool convertYuv420ToBgraSse2(int32_t width, int32_t height, const uint8_t* luma, const uint8_t* chroma1,
                             const uint8_t* chroma2, uint8_t* output, bool interleaved, int32_t matrix) {
#if defined(__SSE2__)
  return convert420(rowPairSse2, width, height, luma, chroma1, chroma2, output, interleaved, matrix);
#else
  return convert420(rowPairScalar, width, height, luma, chroma1, chroma2, output, interleaved, matrix);
#endif
}

void convertYuy2ToBgraScalar(int32_t width, int32_t height, const uint8_t* input, uint8_t* output) {
  convertYuy2(yuy2Scalar, width, height, input, output);
}

} // namespace veko::gui
