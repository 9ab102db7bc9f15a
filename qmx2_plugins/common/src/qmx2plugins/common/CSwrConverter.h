#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/samplefmt.h>
}

struct SwrContext;

namespace qmx2plugins {

// A sample format as libswresample names it: sample type (packed or
// planar), channel count with its default layout, and rate.
struct SSampleFormat {
  AVSampleFormat format = AV_SAMPLE_FMT_NONE;
  int32_t channels = 0;
  int32_t rate = 0;

  bool operator==(const SSampleFormat&) const = default;
};

// One libswresample context from one sample format to another: sample
// type, channel layout and rate in one pass. Not copyable; one thread.
class CSwrConverter {
public:
  // Throws CQMXError when libswresample refuses the pair.
  CSwrConverter(const SSampleFormat& in, const SSampleFormat& out);
  ~CSwrConverter();
  CSwrConverter(const CSwrConverter&) = delete;
  CSwrConverter& operator=(const CSwrConverter&) = delete;

  const SSampleFormat& getInput() const { return in; }
  const SSampleFormat& getOutput() const { return out; }
  // The most frames that converting inFrames more can give.
  int32_t getMaxOutFrames(int32_t inFrames);
  // Converts inFrames (null planes: drains what the resampler holds) into
  // at most outCapacity frames; returns the frames written.
  int32_t convert(uint8_t* const* outPlanes, int32_t outCapacity, const uint8_t* const* inPlanes, int32_t inFrames);
  // Forgets the samples held back for the filter, as after a seek.
  void reset();

private:
  void open();

  SSampleFormat in;
  SSampleFormat out;
  SwrContext* swr = nullptr;
};

} // namespace qmx2plugins
