/*
 * Compresses one frame of samples at a time. encodeFrame resets all adaptive state, writes the
 * checksum, then sends each block through the predictor, the sign-LMS filters and the range coder,
 * and finally swaps the bytes into little-endian words. The predictor and filters run the
 * decoder's steps backwards and adapt from the same values as it does. Rounding, wrapping and
 * update order must therefore match the decoder to the bit, since one deviation spoils the rest of
 * the frame.
 */
#include "apesdk/CApeFrameEncoder.h"

#include <algorithm>
#include <cstring>

#include "apesdk/IAPECompress.h"

namespace APE {

namespace {

// low works with 31 bits: bits 23 to 30 are the next byte to go out and bit 31 catches a carry.
constexpr uint32_t TopValue = 1u << 31;
constexpr uint32_t BottomValue = TopValue >> 8;
constexpr int ShiftBits = 23;

// The 3.98 model of the overflow symbol: start and width of symbols 0-20;
// 21 to 63 have width 1 at the top of the range.
constexpr uint32_t SymbolStart[22] = {0,     19578, 36160, 48417, 56323, 60899, 63265, 64435,
                                      64971, 65232, 65351, 65416, 65447, 65466, 65476, 65482,
                                      65485, 65488, 65490, 65491, 65492, 65493};
// Each start is the sum of the widths before it, and the whole model spans 65536, hence the shift
// of 16 in encodeValue. Symbol 21 continues at 21 + 65472 = 65493, and symbol 63 takes the last
// place, 65535.
constexpr uint32_t SymbolWidth[21] = {19578, 16582, 12257, 7906, 4576, 2366, 1170, 536, 261, 119, 65,
                                      31,    19,    10,    6,    3,    3,    2,    1,   1,   1};
constexpr int EscapeSymbol = 63;

// Filter orders and fraction bits per level (1000 has none).
struct SFilterSpec {
  int order, bits;
};
// Maps level 1000 to index 0 and 5000 to index 4; the clamp keeps other values inside the table.
// The order within a list is the decoder's.
const std::vector<SFilterSpec>& filterSpecs(int level) {
  static const std::vector<SFilterSpec> specs[5] = {
      {}, {{16, 11}}, {{64, 11}}, {{32, 10}, {256, 13}}, {{16, 11}, {256, 13}, {1280, 15}}};
  return specs[std::clamp(level / 1000 - 1, 0, 4)];
}

// -1 for positive, 1 for negative, 0 for zero: the decoder's sign.
inline int32_t apeSign(int32_t x) { return (x < 0) - (x > 0); }
inline int32_t apeSign(int64_t x) { return (x < 0) - (x > 0); }

// Signed overflow is undefined in C++, so the wrap helpers calculate with unsigned values and
// convert back.
inline int32_t wrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline uint32_t wrapMul(int32_t a, int32_t b) { return static_cast<uint32_t>(a) * static_cast<uint32_t>(b); }
inline int64_t wrapAdd64(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline int64_t wrapSub64(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
inline uint64_t wrapMul64(int64_t a, int64_t b) { return static_cast<uint64_t>(a) * static_cast<uint64_t>(b); }
// (x * 31) >> 5 in 64 bits.
inline int64_t decay(int64_t x) { return static_cast<int64_t>(static_cast<uint64_t>(x) * 31u) >> 5; }

// Slots in the sliding history, relative to index. They are spaced so that the four or five
// entries read below each slot do not run into the next group: YDelayA uses 50 to 47, YDelayB 42
// to 38.
constexpr int YDelayA = 18 + 8 * 4, YDelayB = 18 + 8 * 3, XDelayA = 18 + 8 * 2, XDelayB = 18 + 8;
constexpr int YAdaptA = 18, XAdaptA = 14, YAdaptB = 10, XAdaptB = 5;

} // namespace

// ---- range coder ----

void CApeFrameEncoder::CRangeCoder::reset(std::vector<uint8_t>* target) {
  out = target;
  low = 0;
  range = TopValue;
  buffer = 0;
  help = 0;
}

// Sends out bytes until range is above 2^23 again. A carry can still change bytes already
// produced, so the last one waits in buffer and the FF bytes after it are only counted in help.
// With 12 in buffer and two FF held, a carry gives 13 00 00 and a settled top byte gives 12 FF FF.
// When the top byte is FF without a carry, nothing is decided yet and help grows.
void CApeFrameEncoder::CRangeCoder::normalize() {
  while (range <= BottomValue) {
    if (low < (0xFFu << ShiftBits)) {
      put(buffer);
      for (; help; --help) put(0xFF);
      buffer = low >> ShiftBits;
    } else if (low & TopValue) {
      put(buffer + 1);
      for (; help; --help) put(0);
      buffer = low >> ShiftBits;
    } else {
      ++help;
    }
    low = (low << 8) & (TopValue - 1);
    range <<= 8;
  }
}

void CApeFrameEncoder::CRangeCoder::encodeShift(uint32_t lowCount, uint32_t width, int shift) {
  normalize();
  // After normalize range exceeds 2^23, so r is at least 128 at a shift of 16 and an interval can
  // never become empty.
  uint32_t r = range >> shift;
  range = r * width;
  low += r * lowCount;
}

// Codes one of total equally likely values. lowCount must be below total, and total small enough
// for range / total to stay above zero.
void CApeFrameEncoder::CRangeCoder::encodeFreq(uint32_t lowCount, uint32_t total) {
  normalize();
  uint32_t r = range / total;
  range = r;
  low += r * lowCount;
}

void CApeFrameEncoder::CRangeCoder::finish() {
  normalize();
  // Any number inside the final interval will do. Since range is above 2^23, the top byte plus
  // one, followed by zeros, lies between low and low + range.
  uint32_t last = (low >> ShiftBits) + 1;
  if (last > 0xFF) {
    put(buffer + 1);
    for (; help; --help) put(0);
  } else {
    put(buffer);
    for (; help; --help) put(0xFF);
  }
  // The decoder reads ahead; these bytes are what it finds there.
  put(last & 0xFF);
  put(0);
  put(0);
  put(0);
}

// ---- sign-LMS filter ----

CApeFrameEncoder::CFilter::CFilter(int o, int bits)
    : order(o), fractionBits(bits), coefficients(static_cast<size_t>(o)),
      history(static_cast<size_t>(SPredictor::HistorySize + 2 * o)) {
  reset();
}

void CApeFrameEncoder::CFilter::reset() {
  std::fill(coefficients.begin(), coefficients.end(), 0);
  std::fill(history.begin(), history.end(), 0);
  // The decoder's layout: past outputs from delay - order, their adaption
  // steps from adapt - order, in one buffer.
  delay = static_cast<size_t>(2 * order);
  adapt = static_cast<size_t>(order);
  average = 0;
}

int32_t CApeFrameEncoder::CFilter::inverse(int32_t output) {
  // The two windows lie next to each other, steps first, because delay stays order entries ahead
  // of adapt.
  const int16_t* past = history.data() + delay - order;
  const int16_t* steps = history.data() + adapt - order;
  uint32_t dot = 0;
  for (int i = 0; i < order; ++i) dot += wrapMul(coefficients[static_cast<size_t>(i)], past[i]);
  // The sum wraps at 32 bits; the decoder rounds it without wrapping.
  int32_t rounded = static_cast<int32_t>(
      (int64_t{static_cast<int32_t>(dot)} + (int64_t{1} << (fractionBits - 1))) >> fractionBits);
  int32_t input = wrapSub(output, rounded);
  int32_t sign = apeSign(input);
  if (sign > 0) {
    // Steps carry the opposite sign of the output they belong to, and so does sign for input. A
    // positive input therefore subtracts negative steps, which raises the weight of past outputs
    // that were positive.
    for (int i = 0; i < order; ++i) coefficients[static_cast<size_t>(i)] += steps[i];
  } else if (sign < 0) {
    for (int i = 0; i < order; ++i) coefficients[static_cast<size_t>(i)] -= steps[i];
  }
  // The history has 16 bits; clamping keeps a loud value at the limit where a plain cast would
  // flip its sign.
  history[delay++] = static_cast<int16_t>(std::clamp(output, -32768, 32767));
  // The decoder's unsigned running average, to the bit.
  uint32_t magnitude = output < 0 ? 0u - static_cast<uint32_t>(output) : static_cast<uint32_t>(output);
  // This slot held the oldest past output, which the dot product has just used for the last time,
  // so the new step can take its place.
  int16_t& step = history[adapt];
  if (magnitude) {
    // Louder than usual means a bigger step. With an average of 300, a magnitude of 1000 exceeds
    // both 900 and 400 and gives 32, 500 gives 16, and 400 gives 8.
    int level = (magnitude > uint64_t{average} * 3) + (magnitude > average + average / 3);
    int32_t size = 8 << level;
    step = static_cast<int16_t>(output > 0 ? -size : size);
  } else {
    step = 0;
  }
  // The signed division rounds towards zero: from 300 with a magnitude of 100 it is -200 / 16 =
  // -12, so 288. A right shift would give -13 and drift away from the decoder.
  average += static_cast<uint32_t>(static_cast<int32_t>(magnitude - average) / 16);
  // Steps lose weight with age: one written as 32 is halved to 16 one sample later, to 8 after two
  // and to 4 after eight. The smallest order, 16, keeps adapt - 8 inside the buffer.
  history[adapt - 1] = static_cast<int16_t>(history[adapt - 1] >> 1);
  history[adapt - 2] = static_cast<int16_t>(history[adapt - 2] >> 1);
  history[adapt - 8] = static_cast<int16_t>(history[adapt - 8] >> 1);
  ++adapt;
  if (delay == history.size()) {
    // At the end of the buffer both windows, together 2 * order entries, move back to the front.
    std::memmove(history.data(), history.data() + delay - 2 * order, static_cast<size_t>(2 * order) * sizeof(int16_t));
    delay = static_cast<size_t>(2 * order);
    adapt = static_cast<size_t>(order);
  }
  return input;
}

// ---- predictor ----

void CApeFrameEncoder::SPredictor::reset() {
  std::memset(history, 0, sizeof history);
  index = 0;
  // Starting weights in units of 1/1024, as the sum is shifted right by 10; 360 is about 0.35. The
  // second stage starts from zero.
  static constexpr int64_t initialA[4] = {360, 317, -109, 98};
  for (int c = 0; c < 2; ++c) {
    std::memcpy(coeffsA[c], initialA, sizeof initialA);
    std::memset(coeffsB[c], 0, sizeof coeffsB[c]);
    lastA[c] = filterA[c] = filterB[c] = 0;
  }
}

// Moving index by one turns slot n of this block into slot n - 1 of the next, so histories age
// without copying. The live window is moved back to the front only when index reaches the end.
void CApeFrameEncoder::SPredictor::advance() {
  if (++index == HistorySize) {
    std::memmove(history, history + HistorySize, Size * sizeof(int64_t));
    index = 0;
  }
}

// Both channels get their own filters, as these adapt separately. wideSums selects the 64-bit sums
// of the insane level for predictStereo.
CApeFrameEncoder::CApeFrameEncoder(int c, int level) : channels(c), wideSums(level >= CompressionLevelInsane) {
  for (int ch = 0; ch < 2; ++ch) {
    for (const SFilterSpec& spec : filterSpecs(level)) filters[ch].emplace_back(spec.order, spec.bits);
  }
}

// Nothing carries over from the previous frame, which lets a decoder start at any frame in the
// seek table. The starting ksum of 16384 makes the first pivot 512.
void CApeFrameEncoder::resetFrame() {
  predictor.reset();
  for (auto& list : filters) {
    for (CFilter& f : list) f.reset();
  }
  riceX = {10, (1u << 10) * 16};
  riceY = {10, (1u << 10) * 16};
}

// Codes channel f with two stages: A looks at the channel's own past and B at the other channel's
// latest output. It returns what the prediction missed. The call for channel 0 must come first,
// because channel 1 then reads filterA[0] of the same block, while channel 0 sees filterA[1] of
// the block before.
int32_t CApeFrameEncoder::predictStereo(int32_t output, int f, int delayA, int delayB, int adaptA, int adaptB) {
  SPredictor& p = predictor;
  int64_t* buf = p.history + p.index;
  buf[delayA] = p.lastA[f];
  buf[adaptA] = apeSign(buf[delayA]);
  // This slot still holds the previous block's value, as index has moved by one since. It becomes
  // the difference of the two, so the slots below it hold older differences.
  buf[delayA - 1] = wrapSub64(buf[delayA], buf[delayA - 1]);
  buf[adaptA - 1] = apeSign(buf[delayA - 1]);
  uint64_t predictionA = wrapMul64(buf[delayA], p.coeffsA[f][0]) + wrapMul64(buf[delayA - 1], p.coeffsA[f][1]) +
                         wrapMul64(buf[delayA - 2], p.coeffsA[f][2]) + wrapMul64(buf[delayA - 3], p.coeffsA[f][3]);
  buf[delayB] = wrapSub64(p.filterA[f ^ 1], decay(p.filterB[f]));
  buf[adaptB] = apeSign(buf[delayB]);
  buf[delayB - 1] = wrapSub64(buf[delayB], buf[delayB - 1]);
  buf[adaptB - 1] = apeSign(buf[delayB - 1]);
  p.filterB[f] = p.filterA[f ^ 1];
  uint64_t predictionB = wrapMul64(buf[delayB], p.coeffsB[f][0]) + wrapMul64(buf[delayB - 1], p.coeffsB[f][1]) +
                         wrapMul64(buf[delayB - 2], p.coeffsB[f][2]) + wrapMul64(buf[delayB - 3], p.coeffsB[f][3]) +
                         wrapMul64(buf[delayB - 4], p.coeffsB[f][4]);
  // Subtracting 31/32 of the previous output flattens slow signals: after 320 comes a decayed
  // value of 310, so an output of 330 leaves 20 to predict.
  int64_t decayed = decay(p.filterA[f]);
  int32_t input;
  int64_t lastA;
  if (wideSums) {
    int64_t shifted =
        static_cast<int64_t>(predictionA + static_cast<uint64_t>(static_cast<int64_t>(predictionB) >> 1)) >> 10;
    input = static_cast<int32_t>(wrapSub64(wrapSub64(output, decayed), shifted));
    // What the decoder rebuilds from the 32-bit input, even where the
    // difference did not fit: its output keeps our low 32 bits.
    lastA = wrapAdd64(input, shifted);
  } else {
    // Below the insane level the decoder keeps the low 32 bits of the sums.
    int32_t sum = wrapAdd(static_cast<int32_t>(predictionA), static_cast<int32_t>(predictionB) >> 1);
    int32_t shifted = sum >> 10;
    input = wrapSub(static_cast<int32_t>(wrapSub64(output, decayed)), shifted);
    lastA = wrapAdd(input, shifted);
  }
  p.lastA[f] = lastA;
  p.filterA[f] = wrapAdd64(lastA, decayed);
  int32_t sign = apeSign(input);
  // Both factors are inverted signs, so the product is +1 where the past value and the input agree
  // and -1 where they differ.
  for (int k = 0; k < 4; ++k) p.coeffsA[f][k] = wrapAdd64(p.coeffsA[f][k], buf[adaptA - k] * sign);
  for (int k = 0; k < 5; ++k) p.coeffsB[f][k] = wrapAdd64(p.coeffsB[f][k], buf[adaptB - k] * sign);
  return input;
}

int32_t CApeFrameEncoder::predictMono(int32_t output) {
  SPredictor& p = predictor;
  int64_t* buf = p.history + p.index;
  buf[YDelayA] = p.lastA[0];
  buf[YDelayA - 1] = wrapSub64(buf[YDelayA], buf[YDelayA - 1]);
  // The decoder keeps the low 32 bits of the mono sum at every level.
  int32_t predictionA = static_cast<int32_t>(
      wrapMul64(buf[YDelayA], p.coeffsA[0][0]) + wrapMul64(buf[YDelayA - 1], p.coeffsA[0][1]) +
      wrapMul64(buf[YDelayA - 2], p.coeffsA[0][2]) + wrapMul64(buf[YDelayA - 3], p.coeffsA[0][3]));
  int64_t decayed = decay(p.filterA[0]);
  // Mono has no second channel to look at, so only stage A runs. The value after decay is kept as
  // lastA, the same one the decoder obtains by adding the prediction back to input.
  int32_t current = static_cast<int32_t>(wrapSub64(output, decayed));
  int32_t input = wrapSub(current, predictionA >> 10);
  buf[YAdaptA] = apeSign(buf[YDelayA]);
  buf[YAdaptA - 1] = apeSign(buf[YDelayA - 1]);
  int32_t sign = apeSign(input);
  for (int k = 0; k < 4; ++k) p.coeffsA[0][k] = wrapAdd64(p.coeffsA[0][k], buf[YAdaptA - k] * sign);
  p.lastA[0] = current;
  p.filterA[0] = wrapAdd64(current, decayed);
  return input;
}

int32_t CApeFrameEncoder::filterChannel(int channel, int32_t value) {
  // The decoder runs the filters first to last, so their inverses run last to first.
  std::vector<CFilter>& list = filters[channel];
  for (auto f = list.rbegin(); f != list.rend(); ++f) value = f->inverse(value);
  return value;
}

void CApeFrameEncoder::encodeValue(int32_t value, SRice& rice) {
  // Folds the sign into the number so that small values of either sign stay small: 0, 1, -1, 2, -2
  // become 0, 1, 2, 3, 4.
  uint32_t x = value > 0 ? 2u * static_cast<uint32_t>(value) - 1u : 0u - 2u * static_cast<uint32_t>(value);
  // The pivot follows the running mean of recent values, and the lower bound of 1 prevents a
  // division by zero during silence. With ksum at 16384 it is 512, so x = 1300 splits into
  // overflow 2 and base 276.
  uint32_t pivot = std::max<uint32_t>(rice.ksum >> 5, 1u);
  uint32_t overflow = x / pivot;
  uint32_t base = x % pivot;
  if (overflow >= EscapeSymbol) {
    // A quotient of 63 or more does not fit the model; symbol 63 announces it and the full 32 bits
    // follow in two halves.
    coder.encodeShift(EscapeSymbol + 65472u, 1, 16);
    coder.encodeShift(overflow >> 16, 1, 16);
    coder.encodeShift(overflow & 0xFFFF, 1, 16);
  } else if (overflow < 21) {
    coder.encodeShift(SymbolStart[overflow], SymbolWidth[overflow], 16);
  } else {
    coder.encodeShift(overflow + 65472u, 1, 16);
  }
  if (pivot < 0x10000) {
    coder.encodeFreq(base, pivot);
  } else {
    // A pivot above 16 bits would leave the coder too little precision, so base goes out in two
    // parts. For a pivot of 196608 bits is 2, and a base of 100001 is coded as 25000 and 1. The +
    // 1 in the first total makes room for a base whose upper part equals that of the pivot.
    int bits = 0;
    while ((pivot >> bits) & ~0xFFFFu) ++bits;
    coder.encodeFreq(base >> bits, (pivot >> bits) + 1);
    coder.encodeFreq(base & ((1u << bits) - 1), 1u << bits);
  }
  uint32_t limit = rice.k ? (1u << (rice.k + 4)) : 0;
  // Adds half of x and removes about 1/32 of the sum: 16384 with x = 1300 becomes 16384 + 650 -
  // 512 = 16522.
  rice.ksum += ((x + 1) / 2) - ((rice.ksum + 16) >> 5);
  if (rice.ksum < limit) {
    --rice.k;
  } else if (rice.ksum >= (1u << (rice.k + 5))) {
    ++rice.k;
  }
}

// The returned reference points to a member buffer that the next call overwrites, so the caller
// has to write it out first.
const std::vector<uint8_t>& CApeFrameEncoder::encodeFrame(const int32_t* samples, int blocks, uint32_t crc) {
  resetFrame();
  bytes.clear();
  bytes.reserve(static_cast<size_t>(blocks) * static_cast<size_t>(channels) * 2 + 64);
  // CRC first, big-endian in the word stream; bit 31 clear: no frame flags.
  crc &= 0x7FFFFFFFu;
  for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<uint8_t>(crc >> s));
  coder.reset(&bytes);
  if (channels == 2) {
    for (int i = 0; i < blocks; ++i) {
      int32_t left = samples[2 * i], right = samples[2 * i + 1];
      int32_t side = right - left;
      // The halving loses nothing, because the decoder has side and repeats the same rounding: 100
      // and 103 give side 3 and mid 101, and 101 - 1 is 100 again.
      int32_t mid = left + side / 2;
      int32_t y = filterChannel(0, predictStereo(side, 0, YDelayA, YDelayB, YAdaptA, YAdaptB));
      int32_t x = filterChannel(1, predictStereo(mid, 1, XDelayA, XDelayB, XAdaptA, XAdaptB));
      // Both channels share one history index, so it moves once per block, after both predictions.
      predictor.advance();
      encodeValue(y, riceY);
      encodeValue(x, riceX);
    }
  } else {
    for (int i = 0; i < blocks; ++i) {
      int32_t y = filterChannel(0, predictMono(samples[i]));
      predictor.advance();
      encodeValue(y, riceY);
    }
  }
  coder.finish();
  // Whole words, each stored little-endian.
  while (bytes.size() % 4) bytes.push_back(0);
  stored.resize(bytes.size());
  for (size_t i = 0; i < bytes.size(); i += 4) {
    stored[i] = bytes[i + 3];
    stored[i + 1] = bytes[i + 2];
    stored[i + 2] = bytes[i + 1];
    stored[i + 3] = bytes[i];
  }
  return stored;
}

} // namespace APE
