#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace APE {

// Encodes one frame of the 3.99 format: the stereo decorrelation, the
// adaptive predictor, the cascade of sign-LMS filters of the level and the
// range coder, each the exact inverse of what a decoder does, with every
// state reset at the start of a frame. Arithmetic wraps at 32 bits (16 for
// the filter coefficients) where the decoder's does; the predictor keeps its
// state in 64 bits as the decoder does, and at the insane level its stereo
// sums are not cut to 32 bits (24-bit input overflows them).
class CApeFrameEncoder {
public:
  // channels 1 or 2; level 1000 to 5000.
  CApeFrameEncoder(int channels, int compressionLevel);

  // samples: blocks x channels interleaved signed values (8-bit input less
  // 128); crc: the frame's CRC field. Returns the frame's bytes as stored
  // (whole 32-bit words, little-endian).
  const std::vector<uint8_t>& encodeFrame(const int32_t* samples, int blocks, uint32_t crc);

private:
  class CRangeCoder {
  public:
    void reset(std::vector<uint8_t>* out);
    void encodeShift(uint32_t lowCount, uint32_t width, int shift);
    void encodeFreq(uint32_t lowCount, uint32_t total);
    void finish();

  private:
    void normalize();
    void put(uint32_t byte) { out->push_back(static_cast<uint8_t>(byte)); }
    std::vector<uint8_t>* out = nullptr;
    uint32_t low = 0, range = 0, buffer = 0, help = 0;
  };

  struct SRice {
    uint32_t k;
    uint32_t ksum;
  };

  class CFilter {
  public:
    CFilter(int order, int fractionBits);
    void reset();
    // The input that makes the decoder's filter give output.
    int32_t inverse(int32_t output);

  private:
    int order, fractionBits;
    std::vector<int16_t> coefficients;
    std::vector<int16_t> history;
    size_t delay = 0, adapt = 0;
    uint32_t average = 0;
  };

  struct SPredictor {
    static constexpr int HistorySize = 512;
    static constexpr int Size = 50;
    int64_t history[HistorySize + Size];
    int index;
    int64_t lastA[2], filterA[2], filterB[2];
    int64_t coeffsA[2][4], coeffsB[2][5];
    void reset();
    void advance();
  };

  void resetFrame();
  int32_t predictStereo(int32_t output, int filter, int delayA, int delayB, int adaptA, int adaptB);
  int32_t predictMono(int32_t output);
  int32_t filterChannel(int channel, int32_t value);
  void encodeValue(int32_t value, SRice& rice);

  int channels;
  // Stereo prediction sums in full 64 bits (the insane level).
  bool wideSums;
  std::vector<CFilter> filters[2];
  SPredictor predictor;
  SRice riceX{}, riceY{};
  CRangeCoder coder;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> stored;
};

} // namespace APE
