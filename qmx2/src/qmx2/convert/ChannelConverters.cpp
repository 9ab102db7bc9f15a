/*
 * Implements the channel converters as small per-frame recipes and builds the table that holds one
 * instance of each. The macro gives every class its constructor, factory and convert; convert
 * hands the class's recipe to eachFrame, which gathers one sample per source, runs the recipe and
 * appends one sample to each target. The recipes mix through mixInto and attenuate, so all
 * down-mixes share one soft clip and one gain.
 */
#include "qmx2/convert/ChannelConverters.h"

#include <cmath>
#include <cstddef>

namespace qmx2::samplerateconverter {

using C = CSampleRateConverter;

// About 0.70711, so attenuate turns 20000 into 14142. Computed by a call and not constexpr: static
// initialisers in other source files cannot count on it being set.
const double C::CChannelConverter::Gain = 0.5 * std::sqrt(2.0);

// The three values are the key by which findChannelConverter picks a converter; they stay fixed
// for the object's life.
C::CChannelConverter::CChannelConverter(int32_t s, int32_t t, int32_t a) : sourceChannels(s), targetChannels(t), acmod(a) {}

namespace {

// Walks the frames with the converter's own copies of the pointers: one
// frame of S source samples in, T target samples out.
template <int S, int T, class Mix>
inline void eachFrame(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets, Mix mix) {
  // The caller's pointer arrays are const and stay as they were; only these copies advance.
  const int16_t* s[S];
  int16_t* t[T];
  for (int c = 0; c < S; ++c) s[c] = sources[c];
  for (int c = 0; c < T; ++c) t[c] = targets[c];
  // The stride comes in bytes while the pointers count samples: six 16-bit channels give 12 bytes,
  // a step of 6.
  const std::ptrdiff_t step = stride / 2;
  for (int32_t n = 0; n < frames; ++n) {
    int16_t in[S];
    // Not initialised, and every element is stored below, so a recipe must assign each out value,
    // silent ones included, before it ends or mixes into it.
    int16_t out[T];
    for (int c = 0; c < S; ++c) {
      in[c] = *s[c];
      s[c] += step;
    }
    mix(in, out);
    // Targets advance by one sample whatever the stride, which makes each a contiguous run.
    for (int c = 0; c < T; ++c) *t[c]++ = out[c];
  }
}

// Soft-clipped sum at full level: 20000 + 20000 gives 40000 - 12207 = 27793, still within 16 bits.
// Values of opposite sign are simply added.
inline void add(int16_t& target, int16_t source) { C::CChannelConverter::mixInto(&target, &source, 1, false); }
inline void addA(int16_t& target, int16_t source) { C::CChannelConverter::mixInto(&target, &source, 1, true); }
inline int16_t a(int16_t sample) { return C::CChannelConverter::attenuate(sample); }

} // namespace

// S and T feed both the table key and eachFrame, so the advertised counts cannot drift from the
// samples handled. Body is a macro argument: commas inside parentheses are fine, but braces do not
// protect a bare one, so "int x, y;" in a recipe would split it. The lambda captures nothing; a
// recipe sees in, out and the helpers above.
#define QMX2_CONVERTER(Name, S, T, Acmod, Body)                                                                \
  C::Name::Name() : CChannelConverter(S, T, Acmod) {}                                                          \
  veko::P<C::CChannelConverter> C::Name::createChannelConverter() { return veko::makeP<Name>(); }              \
  void C::Name::convert(int32_t frames, const int16_t* const* sources, int32_t stride, int16_t* const* targets) { \
    eachFrame<S, T>(frames, sources, stride, targets, [](const int16_t* in, int16_t* out) Body);               \
  }

// Common pattern of the recipes: 0 and 1 are the left and right side, and no up-mix to six
// channels fills out[3]. Where a recipe sums, the first assignment sets the start value and each
// add works on the running, already clipped result, so reordering the lines can change the output.
// The configuration argument is -1 except where a layout needs its own routing.
QMX2_CONVERTER(CMonoToMonoConverter, 1, 1, -1, { out[0] = in[0]; })
QMX2_CONVERTER(CMonoToStereoConverter, 1, 2, -1, {
  out[0] = in[0];
  out[1] = in[0];
})
QMX2_CONVERTER(CMonoTo3ChannelConverter, 1, 3, -1, {
  out[0] = 0;
  out[1] = 0;
  out[2] = in[0];
})
QMX2_CONVERTER(CMonoTo6ChannelConverter, 1, 6, -1, {
  out[0] = out[1] = out[3] = out[4] = out[5] = 0;
  out[2] = in[0];
})
QMX2_CONVERTER(CStereoToMonoConverter, 2, 1, -1, {
  out[0] = in[0];
  add(out[0], in[1]);
})
QMX2_CONVERTER(CStereoToStereoConverter, 2, 2, -1, {
  out[0] = in[0];
  out[1] = in[1];
})
QMX2_CONVERTER(CStereoTo3ChannelConverter, 2, 3, -1, {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = 0;
})
QMX2_CONVERTER(CStereoTo6ChannelConverter, 2, 6, -1, {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = out[3] = out[4] = out[5] = 0;
})
QMX2_CONVERTER(C3ChannelToMonoConverter, 3, 1, -1, {
  out[0] = in[2];
  add(out[0], in[0]);
  add(out[0], in[1]);
})
QMX2_CONVERTER(C3ChannelToStereoConverter, 3, 2, -1, {
  out[0] = a(in[2]);
  add(out[0], in[0]);
  out[1] = a(in[2]);
  add(out[1], in[1]);
})
QMX2_CONVERTER(C3ChannelTo3ChannelConverter, 3, 3, -1, {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
})
QMX2_CONVERTER(C3ChannelTo6ChannelConverterAcmod4, 3, 6, 4, {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = out[3] = 0;
  out[4] = in[2];
  out[5] = in[2];
})
QMX2_CONVERTER(C3ChannelTo6ChannelConverter, 3, 6, -1, {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
  out[3] = out[4] = out[5] = 0;
})
QMX2_CONVERTER(C4ChannelToStereoConverterAcmod5, 4, 2, 5, {
  out[0] = in[0];
  out[1] = in[1];
  addA(out[0], in[2]);
  addA(out[1], in[2]);
  addA(out[0], in[3]);
  addA(out[1], in[3]);
})
QMX2_CONVERTER(C4ChannelToStereoConverter, 4, 2, -1, {
  out[0] = in[0];
  out[1] = in[1];
  addA(out[0], in[2]);
  addA(out[1], in[3]);
})
QMX2_CONVERTER(C4ChannelTo4ChannelConverter, 4, 4, -1, {
  for (int c = 0; c < 4; ++c) out[c] = in[c];
})
// The "Acmod6" class serves any layout; the plain one is for 3/1.
QMX2_CONVERTER(C4ChannelTo6ChannelConverterAcmod6, 4, 6, -1, {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = out[3] = 0;
  out[4] = in[2];
  out[5] = in[3];
})
QMX2_CONVERTER(C4ChannelTo6ChannelConverter, 4, 6, 5, {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
  out[3] = 0;
  out[4] = in[3];
  out[5] = in[3];
})
QMX2_CONVERTER(C5ChannelToStereoConverter, 5, 2, -1, {
  out[0] = in[0];
  addA(out[0], in[2]);
  addA(out[0], in[3]);
  out[1] = in[1];
  addA(out[1], in[2]);
  addA(out[1], in[4]);
})
QMX2_CONVERTER(C5ChannelTo6Converter, 5, 6, -1, {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
  out[3] = 0;
  out[4] = in[3];
  out[5] = in[4];
})
QMX2_CONVERTER(C6ChannelToMonoConverter, 6, 1, -1, {
  out[0] = in[2];
  add(out[0], in[0]);
  add(out[0], in[1]);
  add(out[0], in[3]);
  add(out[0], in[4]);
})
QMX2_CONVERTER(C6ChannelToStereoConverter, 6, 2, -1, {
  out[0] = in[0];
  addA(out[0], in[2]);
  addA(out[0], in[4]);
  out[1] = in[1];
  addA(out[1], in[2]);
  addA(out[1], in[5]);
})
QMX2_CONVERTER(C6ChannelTo3ChannelConverter, 6, 3, -1, {
  out[0] = in[0];
  addA(out[0], in[3]);
  out[1] = in[1];
  addA(out[1], in[4]);
  out[2] = in[2];
})
QMX2_CONVERTER(C6ChannelTo6ChannelConverter, 6, 6, -1, {
  for (int c = 0; c < 6; ++c) out[c] = in[c];
})
QMX2_CONVERTER(C8ChannelToStereoConverter, 8, 2, -1, {
  out[0] = in[0];
  addA(out[0], in[2]);
  addA(out[0], in[4]);
  out[1] = in[1];
  addA(out[1], in[2]);
  addA(out[1], in[5]);
})
QMX2_CONVERTER(C8ChannelTo6ChannelConverter, 8, 6, -1, {
  for (int c = 0; c < 6; ++c) out[c] = in[c];
  addA(out[4], in[6]);
  addA(out[5], in[7]);
})

#undef QMX2_CONVERTER

std::vector<veko::P<C::CChannelConverter>> createChannelConverterTable() {
  // A class that is not listed here is never found. Each pair that has an entry for one
  // configuration also has a general one, so an unknown configuration still converts. Pairs
  // without an entry, such as 5 -> 1 or 2 -> 4, make splitChannels throw. A second entry with the
  // same counts and configuration would never be reached, because the search stops at the first
  // match.
  return {
      C::CMonoToMonoConverter::createChannelConverter(),
      C::CMonoToStereoConverter::createChannelConverter(),
      C::CMonoTo3ChannelConverter::createChannelConverter(),
      C::CMonoTo6ChannelConverter::createChannelConverter(),
      C::CStereoToMonoConverter::createChannelConverter(),
      C::CStereoToStereoConverter::createChannelConverter(),
      C::CStereoTo3ChannelConverter::createChannelConverter(),
      C::CStereoTo6ChannelConverter::createChannelConverter(),
      C::C3ChannelToMonoConverter::createChannelConverter(),
      C::C3ChannelToStereoConverter::createChannelConverter(),
      C::C3ChannelTo3ChannelConverter::createChannelConverter(),
      C::C3ChannelTo6ChannelConverterAcmod4::createChannelConverter(),
      C::C3ChannelTo6ChannelConverter::createChannelConverter(),
      C::C4ChannelToStereoConverterAcmod5::createChannelConverter(),
      C::C4ChannelToStereoConverter::createChannelConverter(),
      C::C4ChannelTo4ChannelConverter::createChannelConverter(),
      C::C4ChannelTo6ChannelConverterAcmod6::createChannelConverter(),
      C::C4ChannelTo6ChannelConverter::createChannelConverter(),
      C::C5ChannelToStereoConverter::createChannelConverter(),
      C::C5ChannelTo6Converter::createChannelConverter(),
      C::C6ChannelToMonoConverter::createChannelConverter(),
      C::C6ChannelToStereoConverter::createChannelConverter(),
      C::C6ChannelTo3ChannelConverter::createChannelConverter(),
      C::C6ChannelTo6ChannelConverter::createChannelConverter(),
      C::C8ChannelToStereoConverter::createChannelConverter(),
      C::C8ChannelTo6ChannelConverter::createChannelConverter(),
  };
}

} // namespace qmx2::samplerateconverter
