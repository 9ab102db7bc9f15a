#pragma once

#include <cstdint>
#include <vector>

#include "qmx2/chunks/CAudioChunk.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/memory/IMemoryManager.h"

struct SwrContext;

namespace qmx2::samplerateconverter {

struct SwrFunctions;

// Turns interleaved little-endian PCM blocks of one format into chunks of
// another: samples to signed 16 bits, channels through the converter
// table, rate through libswresample, then the target sample size. The
// resampler keeps the input it has not used yet (its delay), so a stream
// converted block by block loses nothing; a call without data pushes one
// second of silence through and so brings the held-back samples out;
// drain brings them out without adding anything, at the end of a stream.
// Belongs to one caller; takes no lock.
class CSampleRateConverter : public veko::CObject {
public:
  class CChannelConverter;
  class CMonoToMonoConverter;
  class CMonoToStereoConverter;
  class CMonoTo3ChannelConverter;
  class CMonoTo6ChannelConverter;
  class CStereoToMonoConverter;
  class CStereoToStereoConverter;
  class CStereoTo3ChannelConverter;
  class CStereoTo6ChannelConverter;
  class C3ChannelToMonoConverter;
  class C3ChannelToStereoConverter;
  class C3ChannelTo3ChannelConverter;
  class C3ChannelTo6ChannelConverterAcmod4;
  class C3ChannelTo6ChannelConverter;
  class C4ChannelToStereoConverterAcmod5;
  class C4ChannelToStereoConverter;
  class C4ChannelTo4ChannelConverter;
  class C4ChannelTo6ChannelConverterAcmod6;
  class C4ChannelTo6ChannelConverter;
  class C5ChannelToStereoConverter;
  class C5ChannelTo6Converter;
  class C6ChannelToMonoConverter;
  class C6ChannelToStereoConverter;
  class C6ChannelTo3ChannelConverter;
  class C6ChannelTo6ChannelConverter;
  class C8ChannelToStereoConverter;
  class C8ChannelTo6ChannelConverter;

  // Frames one call of the resampler writes at most; more output is
  // fetched in further calls within the same conversion.
  static constexpr int32_t OutputBlockFrames = 96000;

  // Rates must be positive, counts and sizes not negative; the target
  // size must be 1 or 2 bytes interleaved, 2 bytes planar (CError).
  // Without a memory manager the converter makes its own.
  CSampleRateConverter(int32_t sourceRate, int32_t sourceChannels, int32_t sourceBytesPerSample, int32_t targetRate,
                       int32_t targetChannels, int32_t targetBytesPerSample, veko::IMemoryManager* memoryManager,
                       bool planar);
  ~CSampleRateConverter() override;
  CSampleRateConverter(const CSampleRateConverter&) = delete;
  CSampleRateConverter& operator=(const CSampleRateConverter&) = delete;

  // A new chunk of the converted samples of length bytes of interleaved
  // source PCM; null data or length 0 converts one second of silence.
  // channelConfiguration picks among converters of equal counts (-1: none).
  veko::P<audio::CAudioChunk> convertChunk(const uint8_t* data, int32_t length, int32_t channelConfiguration);

  // What the resampler still holds of the input given so far, as a chunk
  // stamped after the last one; null when it holds nothing. The stream
  // may go on after it.
  veko::P<audio::CAudioChunk> drain();

  // The next chunk is stamped exactly seconds. Drops the resampler's
  // held-back input too, so nothing from before a seek plays after it.
  void restartAt(double seconds);

  // The converter of the table for this pair and configuration, or null.
  CChannelConverter* findChannelConverter(int32_t sourceChannels, int32_t targetChannels,
                                          int32_t channelConfiguration) const;

  // Signed 16-bit samples of the whole block (all channels); the partial
  // sample at the end, if any, is dropped. CError for other sizes than 1 to 4.
  static std::vector<int16_t> normaliseTo16Bit(const uint8_t* data, int32_t length, int32_t bytesPerSample);
  // The stored byte of a 16-bit sample in 8-bit output.
  static uint8_t to8Bit(int16_t sample);

private:
  void splitChannels(const uint8_t* data, int32_t length, int32_t frames, int32_t channelConfiguration);
  // The resampler's output for frames of the split channels (null: flush).
  veko::P<audio::CAudioChunk> resample(const uint8_t** in, int32_t frames);
  void openResampler();
  void closeResampler();

  veko::P<veko::IMemoryManager> memoryManager;
  double restartTime = -1.0;
  bool restartTimeSet = false;
  int32_t sourceRate, sourceChannels, sourceBytesPerSample;
  int32_t targetRate, targetChannels, targetBytesPerSample;
  bool planar;
  uint32_t producedFrames = 0;
  std::vector<veko::P<veko::IMemoryBlock>> channelBlocks;
  SwrContext* resampler = nullptr;
  // The loaded library's functions, from the first resampler on.
  const SwrFunctions* swr = nullptr;
  std::vector<veko::P<CChannelConverter>> channelConverters;
};

} // namespace qmx2::samplerateconverter
