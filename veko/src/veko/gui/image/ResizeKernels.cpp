#include "veko/gui/image/ResizeKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veko::gui {

namespace {

constexpr int32_t GammaSteps = 200000;
constexpr int32_t GammaTableSize = 250000;

struct SGammaTables {
  float linear[256];
  uint8_t gamma[GammaTableSize];
};

// Built once per process; the entries above GammaSteps guard values a
// rounding step above 1.
const SGammaTables& gammaTables() {
  static SGammaTables* tables = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    tables = new SGammaTables;
    for (int i = 0; i < 256; ++i) tables->linear[i] = static_cast<float>(std::pow(i / 255.0, 2.2));
    for (int i = 0; i <= GammaSteps; ++i) {
      tables->gamma[i] = static_cast<uint8_t>(255.0 * std::pow(static_cast<double>(i) / GammaSteps, 0.45454545454545453));
    }
    std::fill(tables->gamma + GammaSteps + 1, tables->gamma + GammaTableSize, uint8_t(255));
  });
  return *tables;
}

inline int loadPixel(const uint8_t* p) {
  int v;
  std::memcpy(&v, p, 4);
  return v;
}

constexpr uint64_t EvenLanes = 0x0000ffff0000ffffull;
constexpr uint64_t ByteOfLane32 = 0x000000ff000000ffull;

// The 4 bytes of a pixel, each in a 16-bit lane of its own.
inline uint64_t lanes(const uint8_t* pixel) {
  uint32_t value;
  std::memcpy(&value, pixel, 4);
  uint64_t x = value;
  x = (x | (x << 16)) & EvenLanes;
  return (x | (x << 8)) & 0x00ff00ff00ff00ffull;
}

struct SColumn {
  int32_t left, right; // byte offsets in a source row
  uint32_t t, u;       // weights of left and right, 7 bits each
};

struct STap {
  int32_t index;
  float weight;
};

// The taps of one destination index on one axis, with the sum they are
// divided by (1 for the normalised Lanczos weights).
struct STaps {
  std::vector<STap> taps;
  float divisor = 1;
};

// Source interval [start, end) of an area average. The first tap's weight
// stops at the next whole position, so an interval narrower than a pixel
// that straddles two pixels weighs each by its share (its weights then sum
// to the area, as they do for every shrinking axis). Taps stay inside the
// source even when the accumulated end lands a rounding step beyond it.
STaps areaTaps(float start, float end, int32_t size) {
  STaps out;
  out.divisor = end - start;
  auto first = static_cast<int32_t>(std::floor(start));
  float p = start;
  for (int32_t n = first; p < end; ++n) {
    float next = static_cast<float>(n + 1);
    float w = (next < end ? next : end) - p;
    if (n >= 0 && n < size) out.taps.push_back(STap{n, w});
    p = next;
  }
  if (out.taps.empty()) out.taps.push_back(STap{std::clamp(first, 0, size - 1), out.divisor});
  return out;
}

STaps lanczosTaps(int32_t i, float ratio, int32_t size) {
  constexpr float Pi = 3.1415927f;
  STaps out;
  float c = (static_cast<float>(i) + 0.5f) * ratio;
  int32_t from = std::max(0, static_cast<int32_t>(c - 2));
  int32_t to = std::min(size, static_cast<int32_t>(std::ceil(c + 2)));
  float sum = 0;
  for (int32_t n = from; n < to; ++n) {
    float d = (static_cast<float>(n) + 0.5f - c) / 1.25f;
    float w = 1;
    if (d != 0) {
      float pd = Pi * d;
      w = 2 * std::sin(pd) * std::sin(pd / 2) / (pd * pd);
    }
    out.taps.push_back(STap{n, w});
    sum += w;
  }
  if (out.taps.empty()) {
    out.taps.push_back(STap{std::clamp(static_cast<int32_t>(c), 0, size - 1), 1});
  } else if (sum != 0) {
    for (STap& tap : out.taps) tap.weight /= sum;
  }
  return out;
}

} // namespace

void resizeNearest(const uint8_t* source, int32_t sw, int32_t sh, int32_t ss, uint8_t* destination, int32_t x,
                   int32_t y, int32_t width, int32_t height, int32_t ds) {
  if (width < 1 || height < 1 || sw < 1 || sh < 1) return;
  // 16.16 positions in 64 bits: a source of 32768 pixels or more would
  // overflow a 32-bit step.
  const int64_t one = 65536;
  int64_t stepX = width > 1 ? (sw * one - one) / (width - 1) : 0;
  int64_t stepY = height > 1 ? (sh * one - one) / (height - 1) : 0;
  // The columns' byte offsets are the same on every row.
  std::vector<int64_t> columns(static_cast<size_t>(width));
  int64_t accX = 0;
  for (int32_t c = 0; c < width; ++c, accX += stepX) columns[static_cast<size_t>(c)] = accX / one * 4;
  const int64_t* offset = columns.data();
  int64_t accY = 0;
  for (int32_t r = 0; r < height; ++r, accY += stepY) {
    const uint8_t* in = source + (accY / one) * ss;
    uint8_t* out = destination + static_cast<int64_t>(y + r) * ds + static_cast<int64_t>(x) * 4;
    int32_t c = 0;
#if defined(__SSE2__)
    // Four pixels gathered into one store.
    for (; c + 4 <= width; c += 4) {
      __m128i p0 = _mm_cvtsi32_si128(loadPixel(in + offset[c]));
      __m128i p1 = _mm_cvtsi32_si128(loadPixel(in + offset[c + 1]));
      __m128i p2 = _mm_cvtsi32_si128(loadPixel(in + offset[c + 2]));
      __m128i p3 = _mm_cvtsi32_si128(loadPixel(in + offset[c + 3]));
      __m128i four = _mm_unpacklo_epi64(_mm_unpacklo_epi32(p0, p1), _mm_unpacklo_epi32(p2, p3));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + int64_t{c} * 4), four);
    }
#endif
    for (; c < width; ++c) std::memcpy(out + int64_t{c} * 4, in + offset[c], 4);
  }
}

namespace {

// The columns' source offsets and weights are the same on every row:
// worked out once, so the rows only blend.
std::vector<SColumn> bilinearColumns(int32_t sw, int32_t width) {
  const int64_t one = int64_t(1) << 20;
  int64_t stepX = width > 1 ? (sw * one - one) / (width - 1) : 0;
  std::vector<SColumn> columns(static_cast<size_t>(width));
  int64_t column = 0;
  int64_t fractionX = 0;
  uint32_t u = 0;
  for (int32_t i = 0; i + 1 < width; ++i) {
    int64_t right = sw > 1 ? (column + 1 < sw ? column + 1 : sw - 1) : column;
    columns[static_cast<size_t>(i)] =
        SColumn{static_cast<int32_t>(column * 4), static_cast<int32_t>(right * 4), 128 - u, u};
    fractionX += stepX;
    column += fractionX / one;
    fractionX &= one - 1;
    u = static_cast<uint32_t>(fractionX / 8192);
  }
  // The last pixel of a row blends towards the row's last source pixel.
  int64_t last = column < sw ? column : sw - 1;
  columns[static_cast<size_t>(width - 1)] = SColumn{static_cast<int32_t>(last * 4), (sw - 1) * 4, 128 - u, u};
  return columns;
}

void bilinearRowScalar(const std::vector<SColumn>& columns, const uint8_t* current, const uint8_t* below,
                       uint64_t wy, uint8_t* out) {
  uint64_t wc = 128 - wy;
  for (const SColumn& c : columns) {
    // The four bytes blend side by side in 16-bit lanes: a t + b u stays
    // below 2^15 since t + u = 128. The vertical products need 32-bit
    // lanes, so even and odd bytes go separately. Integer throughout,
    // so the bytes are those of (a t wc + b u wc + e t wy + f u wy) / 16384.
    uint64_t upper = lanes(current + c.left) * c.t + lanes(current + c.right) * c.u;
    uint64_t lower = lanes(below + c.left) * c.t + lanes(below + c.right) * c.u;
    uint64_t even = (((upper & EvenLanes) * wc + (lower & EvenLanes) * wy) >> 14) & ByteOfLane32;
    uint64_t odd = ((((upper >> 16) & EvenLanes) * wc + ((lower >> 16) & EvenLanes) * wy) >> 14) & ByteOfLane32;
    uint64_t mixed = even | (odd << 8);
    auto pixel = static_cast<uint32_t>(mixed | (mixed >> 16));
    std::memcpy(out, &pixel, 4);
    out += 4;
  }
}

#if defined(__SSE2__)
// The same sum taken vertically first: t (a wc + e wy) + u (b wc + f wy).
// The vertical blend of a source pixel is at most 128 * 255, a signed
// 16-bit value, and every used pixel's blend is made once per row; the
// horizontal one pairs left and right blends for a multiply-add.
class CBilinearRowSse2 {
public:
  CBilinearRowSse2(const std::vector<SColumn>& columns, int32_t sw) : blended(static_cast<size_t>(sw) * 4 + 8) {
    first = sw;
    for (const SColumn& c : columns) {
      first = std::min(first, c.left / 4);
      last = std::max(last, c.right / 4);
      weights.push_back(static_cast<int32_t>(c.t | c.u << 16));
    }
  }

  void operator()(const std::vector<SColumn>& columns, const uint8_t* current, const uint8_t* below, uint64_t wy,
                  uint8_t* out) {
    blendVertically(current, below, static_cast<int16_t>(wy));
    const int16_t* v = blended.data();
    size_t n = columns.size();
    size_t i = 0;
    for (; i + 4 <= n; i += 4, out += 16) {
      __m128i p0 = horizontal(v, columns[i], weights[i]);
      __m128i p1 = horizontal(v, columns[i + 1], weights[i + 1]);
      __m128i p2 = horizontal(v, columns[i + 2], weights[i + 2]);
      __m128i p3 = horizontal(v, columns[i + 3], weights[i + 3]);
      __m128i packed = _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
    }
    for (; i < n; ++i, out += 4) {
      __m128i p = horizontal(v, columns[i], weights[i]);
      auto pixel = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(p, p), p)));
      std::memcpy(out, &pixel, 4);
    }
  }

private:
  static __m128i horizontal(const int16_t* v, const SColumn& c, int32_t weight) {
    __m128i left = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + c.left));
    __m128i right = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + c.right));
    __m128i sum = _mm_madd_epi16(_mm_unpacklo_epi16(left, right), _mm_set1_epi32(weight));
    return _mm_srli_epi32(sum, 14);
  }

  void blendVertically(const uint8_t* current, const uint8_t* below, int16_t wy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i kc = _mm_set1_epi16(static_cast<int16_t>(128 - wy));
    const __m128i kb = _mm_set1_epi16(wy);
    int32_t p = first;
    for (; p + 4 <= last + 1; p += 4) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(current + p * 4));
      __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + p * 4));
      __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), kc),
                                 _mm_mullo_epi16(_mm_unpacklo_epi8(e, zero), kb));
      __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), kc),
                                 _mm_mullo_epi16(_mm_unpackhi_epi8(e, zero), kb));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(blended.data() + p * 4), lo);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(blended.data() + p * 4 + 8), hi);
    }
    for (int32_t b = p * 4; b < (last + 1) * 4; ++b) {
      blended[static_cast<size_t>(b)] = static_cast<int16_t>(current[b] * (128 - wy) + below[b] * wy);
    }
  }

  std::vector<int16_t> blended;
  std::vector<int32_t> weights;
  int32_t first = 0;
  int32_t last = 0;
};

// The same sums for a strong shrink (a thumbnail), where most source pixels
// of a row are never used: each destination pixel blends only its own two
// pairs of source pixels, read with one load per row. A column whose two
// pixels are one (a row's last) reads the pair ending there and puts all
// its weight on the right: v t + v u = 0 w + v 128, the same sum. Each
// column's offset and multiply-add weights are kept ready in one place.
class CBilinearSparseRowSse2 {
public:
  explicit CBilinearSparseRowSse2(const std::vector<SColumn>& columns) {
    offsets.reserve(columns.size());
    weights.reserve(columns.size());
    for (const SColumn& c : columns) {
      const bool single = c.right == c.left;
      offsets.push_back(single ? c.left - 4 : c.left);
      const uint32_t t = single ? 0 : c.t, u = single ? 128 : c.u;
      weights.push_back(SWeights{_mm_set1_epi32(static_cast<int32_t>(t | u << 16))});
    }
  }

  // Worth it where a row spans more than twice as many source pixels as it
  // has destination pixels: the dense form blends every one of them. Each
  // column must take neighbours, or one pixel that has a left neighbour.
  static bool suits(const std::vector<SColumn>& columns) {
    if (columns.empty()) return false;
    for (const SColumn& c : columns) {
      const int32_t gap = c.right - c.left;
      if (gap != 4 && (gap != 0 || c.left < 4)) return false;
    }
    const int64_t span = (columns.back().right - columns.front().left) / 4 + 1;
    return span > 2 * static_cast<int64_t>(columns.size());
  }

  void operator()(const uint8_t* current, const uint8_t* below, uint64_t wy, uint8_t* out) const {
    const __m128i kc = _mm_set1_epi16(static_cast<int16_t>(128 - wy));
    const __m128i kb = _mm_set1_epi16(static_cast<int16_t>(wy));
    const int32_t* offset = offsets.data();
    const SWeights* weight = weights.data();
    const size_t n = offsets.size();
    size_t i = 0;
    for (; i + 4 <= n; i += 4, out += 16) {
      __m128i p0 = pixel(current, below, offset[i], weight[i].value, kc, kb);
      __m128i p1 = pixel(current, below, offset[i + 1], weight[i + 1].value, kc, kb);
      __m128i p2 = pixel(current, below, offset[i + 2], weight[i + 2].value, kc, kb);
      __m128i p3 = pixel(current, below, offset[i + 3], weight[i + 3].value, kc, kb);
      __m128i packed = _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
    }
    for (; i < n; ++i, out += 4) {
      __m128i p = pixel(current, below, offset[i], weight[i].value, kc, kb);
      auto value = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(p, p), p)));
      std::memcpy(out, &value, 4);
    }
  }

private:
  // Left and right pixel of a row side by side, each byte a 16-bit lane.
  static __m128i pair(const uint8_t* row, int32_t offset) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + offset)), _mm_setzero_si128());
  }

  static __m128i pixel(const uint8_t* current, const uint8_t* below, int32_t offset, __m128i weight, __m128i kc,
                       __m128i kb) {
    __m128i v = _mm_add_epi16(_mm_mullo_epi16(pair(current, offset), kc), _mm_mullo_epi16(pair(below, offset), kb));
    // Left and right blends of each byte paired for the multiply-add.
    __m128i pairs = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
    return _mm_srli_epi32(_mm_madd_epi16(pairs, weight), 14);
  }

  // The vector type in a struct of its own keeps its alignment in a vector.
  struct SWeights {
    __m128i value;
  };

  std::vector<int32_t> offsets;
  std::vector<SWeights> weights;
};
#endif

template <class Row>
void bilinearRows(const uint8_t* source, int32_t sh, int32_t ss, uint8_t* destination, int32_t x, int32_t y,
                  int32_t height, int32_t ds, Row&& blendRow) {
  const int64_t one = int64_t(1) << 20;
  int64_t stepY = height > 1 ? (sh * one - one) / (height - 1) : 0;
  int64_t row = 0;
  int64_t fractionY = 0;
  for (int32_t r = 0; r < height; ++r) {
    int64_t next = row + 1 < sh ? row + 1 : sh - 1;
    auto wy = static_cast<uint64_t>(fractionY / 8192);
    uint8_t* out = destination + static_cast<int64_t>(y + r) * ds + static_cast<int64_t>(x) * 4;
    blendRow(source + row * ss, source + next * ss, wy, out);
    fractionY += stepY;
    row += fractionY / one;
    if (row > sh - 1) row = sh - 1;
    fractionY &= one - 1;
  }
}

} // namespace

void resizeBilinearScalar(const uint8_t* source, int32_t sw, int32_t sh, int32_t ss, uint8_t* destination,
                          int32_t x, int32_t y, int32_t width, int32_t height, int32_t ds) {
  if (width < 1 || height < 1 || sw < 1 || sh < 1) return;
  std::vector<SColumn> columns = bilinearColumns(sw, width);
  bilinearRows(source, sh, ss, destination, x, y, height, ds,
               [&](const uint8_t* current, const uint8_t* below, uint64_t wy, uint8_t* out) {
                 bilinearRowScalar(columns, current, below, wy, out);
               });
}

void resizeBilinear(const uint8_t* source, int32_t sw, int32_t sh, int32_t ss, uint8_t* destination, int32_t x,
                    int32_t y, int32_t width, int32_t height, int32_t ds) {
#if defined(__SSE2__)
  if (width < 1 || height < 1 || sw < 1 || sh < 1) return;
  std::vector<SColumn> columns = bilinearColumns(sw, width);
  if (CBilinearSparseRowSse2::suits(columns)) {
    CBilinearSparseRowSse2 blend(columns);
    bilinearRows(source, sh, ss, destination, x, y, height, ds,
                 [&](const uint8_t* current, const uint8_t* below, uint64_t wy, uint8_t* out) {
                   blend(current, below, wy, out);
                 });
    return;
  }
  CBilinearRowSse2 blend(columns, sw);
  bilinearRows(source, sh, ss, destination, x, y, height, ds,
               [&](const uint8_t* current, const uint8_t* below, uint64_t wy, uint8_t* out) {
                 blend(columns, current, below, wy, out);
               });
#else
  resizeBilinearScalar(source, sw, sh, ss, destination, x, y, width, height, ds);
#endif
}

namespace {

// Rows made from source rows, each made once and kept in a ring while taps
// still reach it: destination rows visit source rows forward, and one
// destination row's taps span no more rows than the ring holds.
class CRowRing {
public:
  CRowRing(const std::vector<STaps>& rows, size_t rowValues) : rowValues(rowValues) {
    for (const STaps& r : rows) slots = std::max(slots, r.taps.size());
    values.resize(slots * rowValues);
    rowInSlot.assign(slots, -1);
  }

  template <class Make>
  const float* get(int32_t n, Make&& make) {
    size_t slot = static_cast<size_t>(n) % slots;
    float* out = values.data() + slot * rowValues;
    if (rowInSlot[slot] != n) {
      make(n, out);
      rowInSlot[slot] = n;
    }
    return out;
  }

private:
  size_t rowValues;
  size_t slots = 1;
  std::vector<float> values;
  std::vector<int32_t> rowInSlot;
};

void linearise(const uint8_t* line, size_t bytes, float* out) {
  const float* linear = gammaTables().linear;
  for (size_t b = 0; b < bytes; ++b) out[b] = linear[line[b]];
}

// Lanczos: a destination row sums, over its row taps, the column-filtered
// source rows, in the same order of operations as summing per pixel; the
// neighbouring destination rows share most of their filtered rows.
void lanczosResize(const uint8_t* source, int32_t sw, int32_t ss, uint8_t* destination, int32_t x, int32_t y,
                   int32_t width, int32_t height, int32_t ds, const std::vector<STaps>& columns,
                   const std::vector<STaps>& rows) {
  const SGammaTables& tables = gammaTables();
  const auto rowValues = static_cast<size_t>(width) * 4;
  CRowRing filtered(rows, rowValues);
  std::vector<float> linear(static_cast<size_t>(sw) * 4);
  std::vector<float> value(rowValues);
  auto filter = [&](int32_t n, float* out) {
    linearise(source + static_cast<int64_t>(n) * ss, linear.size(), linear.data());
    for (int32_t j = 0; j < width; ++j) {
      float sum[4] = {0, 0, 0, 0};
      for (const STap& c : columns[static_cast<size_t>(j)].taps) {
        const float* p = linear.data() + static_cast<size_t>(c.index) * 4;
        for (int k = 0; k < 4; ++k) sum[k] += c.weight * p[k];
      }
      for (int k = 0; k < 4; ++k) out[static_cast<size_t>(j) * 4 + static_cast<size_t>(k)] = sum[k];
    }
  };
  for (int32_t i = 0; i < height; ++i) {
    std::fill(value.begin(), value.end(), 0.0f);
    for (const STap& r : rows[static_cast<size_t>(i)].taps) {
      const float* row = filtered.get(r.index, filter);
      for (size_t v = 0; v < rowValues; ++v) value[v] += r.weight * row[v];
    }
    uint8_t* out = destination + static_cast<int64_t>(y + i) * ds + static_cast<int64_t>(x) * 4;
    for (size_t v = 0; v < rowValues; ++v) {
      auto index = static_cast<int32_t>(std::clamp(value[v], 0.0f, 1.0f) * GammaSteps);
      out[v] = tables.gamma[std::clamp(index, 0, GammaTableSize - 1)];
    }
  }
}

// Area averaging straight from the source bytes: the rows' bytes and the
// 256 linear values stay in the first-level cache, which a linearised
// copy of the rows would not.
void areaResize(const uint8_t* source, int32_t ss, uint8_t* destination, int32_t x, int32_t y, int32_t width,
                int32_t height, int32_t ds, const std::vector<STaps>& columns, const std::vector<STaps>& rows) {
  const SGammaTables& tables = gammaTables();
  for (int32_t i = 0; i < height; ++i) {
    const STaps& row = rows[static_cast<size_t>(i)];
    uint8_t* out = destination + static_cast<int64_t>(y + i) * ds + static_cast<int64_t>(x) * 4;
    for (int32_t j = 0; j < width; ++j) {
      const STaps& column = columns[static_cast<size_t>(j)];
      float value[4] = {0, 0, 0, 0};
      for (const STap& r : row.taps) {
        const uint8_t* line = source + static_cast<int64_t>(r.index) * ss;
        for (const STap& c : column.taps) {
          const uint8_t* p = line + static_cast<int64_t>(c.index) * 4;
          float w = r.weight * c.weight;
          for (int k = 0; k < 4; ++k) value[k] += w * tables.linear[p[k]];
        }
      }
      for (int k = 0; k < 4; ++k) {
        auto index = static_cast<int32_t>(value[k] * GammaSteps / (column.divisor * row.divisor));
        out[j * 4 + k] = tables.gamma[std::clamp(index, 0, GammaTableSize - 1)];
      }
    }
  }
}

} // namespace

void resizeGamma(const uint8_t* source, int32_t sw, int32_t sh, int32_t ss, uint8_t* destination, int32_t x,
                 int32_t y, int32_t width, int32_t height, int32_t ds) {
  if (sw < 1 || sh < 1 || width < 1 || height < 1) return;
  float rx = static_cast<float>(sw) / static_cast<float>(width);
  float ry = static_cast<float>(sh) / static_cast<float>(height);
  std::vector<STaps> columns(static_cast<size_t>(width)), rows(static_cast<size_t>(height));
  if (rx <= 1 && ry <= 1) {
    for (int32_t j = 0; j < width; ++j) columns[static_cast<size_t>(j)] = lanczosTaps(j, rx, sw);
    for (int32_t i = 0; i < height; ++i) rows[static_cast<size_t>(i)] = lanczosTaps(i, ry, sh);
    lanczosResize(source, sw, ss, destination, x, y, width, height, ds, columns, rows);
    return;
  }
  float s = 0;
  for (int32_t j = 0; j < width; ++j) {
    float e = s + rx;
    columns[static_cast<size_t>(j)] = areaTaps(s, e, sw);
    s = e;
  }
  for (int32_t i = 0; i < height; ++i) {
    rows[static_cast<size_t>(i)] = areaTaps(static_cast<float>(i) * ry, static_cast<float>(i + 1) * ry, sh);
  }
  areaResize(source, ss, destination, x, y, width, height, ds, columns, rows);
}

void resizePixels(int32_t mode, const uint8_t* source, int32_t sw, int32_t sh, int32_t ss, uint8_t* destination,
                  int32_t x, int32_t y, int32_t width, int32_t height, int32_t ds) {
  switch (mode) {
    case 0: resizeNearest(source, sw, sh, ss, destination, x, y, width, height, ds); break;
    case 1: resizeBilinear(source, sw, sh, ss, destination, x, y, width, height, ds); break;
    case 2: resizeGamma(source, sw, sh, ss, destination, x, y, width, height, ds); break;
    default: break;
  }
}

} // namespace veko::gui
