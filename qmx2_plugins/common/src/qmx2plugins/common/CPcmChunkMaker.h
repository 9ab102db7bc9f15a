#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qmx2/plugin/IQMXPlugin.h"
#include "qmx2plugins/common/CSwrConverter.h"
#include "veko/base/P.h"

namespace veko {
class IMemoryBlock;
class IMemoryManager;
}

namespace qmx2::audio {
class IAudioChunk;
}

namespace qmx2plugins {

// The PCM format a source delivers: interleaved signed samples of 2, 3 or
// 4 bytes, or unsigned 8-bit ones, as the framework's records give widths.
struct SPcmFormat {
  int32_t rate = 0;
  int32_t channels = 0;
  int32_t bytesPerSample = 0;

  int32_t getFrameSize() const { return channels * bytesPerSample; }
  bool operator==(const SPcmFormat&) const = default;
};

// The format a source is asked for: each field of the record that is set,
// the medium's own for the others. CQMXError for a width other than 1 to
// 4 bytes or more than 8 channels: the encapsulated source answers the
// requested format without asking, so a source must deliver exactly it.
SPcmFormat requestedFormat(const qmx2::common::IQMXPlugin::SSourceParams* params, const SPcmFormat& own);

// The packed type libswresample writes for a width (24-bit goes as 32).
AVSampleFormat sampleFormatForWidth(int32_t bytesPerSample);

// The rates the framework converts between. Outside them a resampler's
// output per input frame grows without sense (a 1 Hz file asked for at
// 44.1 kHz), so they are refused.
constexpr int32_t MinSampleRate = 1000;
constexpr int32_t MaxSampleRate = 768000;
bool isSupportedSampleRate(int32_t rate);
// CQMXError naming what, the rate and the range when it is not supported.
void checkSampleRate(int32_t rate, const char* what);

// 1 to 8 channels of 1 to 4 bytes at a supported rate.
bool isValidPcmFormat(const SPcmFormat& format);

// The channel-configuration code a source reports for its channel count.
int32_t channelConfigurationFor(int32_t channels);

// Packed 24-bit samples as 32-bit ones (low byte zero), exact both ways.
void widen24(const uint8_t* in, size_t samples, std::vector<int32_t>& out);

// Turns decoded samples of one format into chunks of the requested PCM
// format, stamped with their time on the output's own frame count. Equal
// formats are copied as they stand, so samples stay bit-identical; 24-bit
// input comes as packed 3-byte samples (inPacked24) and is widened first.
// A converted chunk holds at most MaxChunkFrames; what more the input
// gives stays in the resampler for takePending, which a source asks before
// it reads further input.
class CPcmChunkMaker {
public:
  static constexpr int32_t MaxChunkFrames = 65536;

  CPcmChunkMaker(veko::IMemoryManager* memoryManager, const SSampleFormat& input, bool inPacked24,
                 const SPcmFormat& output);
  ~CPcmChunkMaker();

  // Null when the frames gave no output yet (the resampler holds them).
  veko::P<qmx2::audio::IAudioChunk> make(const uint8_t* const* planes, int32_t frames);
  // What the resampler still holds, at the end of the medium; null when
  // nothing.
  veko::P<qmx2::audio::IAudioChunk> drain();
  // The next piece of output that did not fit the last chunk, or null.
  veko::P<qmx2::audio::IAudioChunk> takePending();
  bool hasPending() const { return pending; }
  // Whether drain could still give frames: a source whose input is done is
  // at its end only when nothing is held, since readers ask isEOF first and
  // take a null chunk before the end as a failure.
  bool holdsFrames();
  // The next chunk starts at this output frame (after a seek).
  void restartAt(int64_t outputFrame);
  int64_t getPosition() const { return position; }
  const SPcmFormat& getOutput() const { return output; }
  const SSampleFormat& getInput() const { return input; }

private:
  veko::P<qmx2::audio::IAudioChunk> convert(const uint8_t* const* planes, int32_t frames);
  veko::P<qmx2::audio::IAudioChunk> chunkOf(veko::P<veko::IMemoryBlock> block, int32_t frames);
  veko::P<veko::IMemoryBlock> blockOf(int32_t bytes);

  veko::P<veko::IMemoryManager> memoryManager;
  SSampleFormat input;
  bool inPacked24;
  SPcmFormat output;
  bool passThrough;
  std::unique_ptr<CSwrConverter> converter;
  std::vector<int32_t> widened;
  std::vector<int32_t> narrowed;
  int64_t position = 0;
  bool pending = false;
  bool draining = false;
};

} // namespace qmx2plugins
