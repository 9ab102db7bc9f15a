/*
 * Converts PCM blocks in stages driven by convertChunk: splitChannels brings the samples to 16
 * bits and mixes them into one block per target channel, resample runs those planes through
 * libswresample, then rearranges or narrows the interleaved result and stamps it. The resampler is
 * opened by the first conversion and kept between calls, so its delay carries over from block to
 * block; restartAt and drain close it, and the next conversion opens a new one. Time stamps come
 * from a running count of output frames, which restartAt alone sets back to 0.
 */
#include "qmx2/convert/CSampleRateConverter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "qmx2/convert/ChannelConverters.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"

#include "qmx2/convert/SwrLibrary.h"

namespace qmx2::samplerateconverter {

namespace {

[[noreturn]] void failConverting(const char* text) { throw veko::CError(veko::String::fromLatin1(text)); }

// Formats with a single %d may leave b out, as printf functions ignore surplus arguments. Text
// beyond 159 characters is cut.
[[noreturn]] void failFormatted(const char* format, int32_t a, int32_t b = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b);
  failConverting(text);
}

} // namespace

CSampleRateConverter::CSampleRateConverter(int32_t sr, int32_t sc, int32_t sb, int32_t tr, int32_t tc, int32_t tb,
                                           veko::IMemoryManager* mm, bool p)
    : memoryManager(mm), sourceRate(sr), sourceChannels(sc), sourceBytesPerSample(sb), targetRate(tr),
      targetChannels(tc), targetBytesPerSample(tb), planar(p) {
  // A rate of 0 would divide by zero in the time stamps and the resampler.
  if (sr <= 0) failConverting("CSampleRateConverter: source sample rate should be positive");
  if (tr <= 0) failConverting("CSampleRateConverter: target sample rate should be positive");
  // Zero passes here: convertChunk refuses a zero source count or sample size, and a zero target
  // count fails later because the table has no such pair.
  if (sc < 0 || tc < 0 || sb < 0) failConverting("CSampleRateConverter: negative channel count or sample size");
  // Planar output is 16-bit only; the planar branch of resample never narrows to 8 bits.
  if (planar ? tb != 2 : tb != 1 && tb != 2) failFormatted("CSampleRateConverter: target sample size %d not supported", tb);
  if (!memoryManager) memoryManager = veko::createMemoryManager();
  channelConverters = createChannelConverterTable();
}

CSampleRateConverter::~CSampleRateConverter() {
  // The resampler context is a raw library handle that no smart pointer releases.
  closeResampler();
  channelConverters.clear();
  channelBlocks.clear();
}

void CSampleRateConverter::restartAt(double seconds) {
  restartTime = seconds;
  restartTimeSet = true;
  producedFrames = 0;
  // Held-back input belongs to the old position.
  closeResampler();
  channelBlocks.clear();
}

// Looks for an exact configuration first, then for an entry that takes any. For 4 -> 6 channels,
// configuration 5 finds its own entry although the general one stands before it in the table,
// while 6 falls through to the general one. The table keeps ownership of the result.
CSampleRateConverter::CChannelConverter* CSampleRateConverter::findChannelConverter(int32_t sc, int32_t tc,
                                                                                    int32_t configuration) const {
  for (const auto& c : channelConverters)
    if (c->getSourceChannelCount() == sc && c->getTargetChannelCount() == tc && c->getAcmod() == configuration)
      return c.get();
  for (const auto& c : channelConverters)
    if (c->getSourceChannelCount() == sc && c->getTargetChannelCount() == tc && c->getAcmod() < 0) return c.get();
  return nullptr;
}

namespace {

void checkSampleSize(int32_t bytes) {
  if (bytes < 1 || bytes > 4)
    failFormatted("CSampleRateConverter: could not convert samples to short SrcBytesPerSample %d", bytes);
}

// Callers run checkSampleSize first: the default branch is written for 3 and 4 bytes only. The
// 2-byte case copies bytes as they lie, so it counts on a little-endian host, but data may have
// any alignment.
void normaliseInto(const uint8_t* data, size_t count, int32_t bytes, int16_t* out) {
  switch (bytes) {
  case 1:
    // Unsigned 8-bit is centred on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>((data[i] - 128) * 256);
    break;
  case 2:
    std::memcpy(out, data, count * 2);
    break;
  default: // the top 16 bits of each little-endian sample, no rounding
    for (size_t i = 0; i < count; ++i) {
      // Skips the low bytes: the 24-bit sample 56 34 12 (hex, as stored) starts at offset 1 and
      // gives 0x1234.
      const uint8_t* s = data + i * bytes + (bytes - 2);
      out[i] = static_cast<int16_t>(s[0] | (s[1] << 8));
    }
    break;
  }
}

} // namespace

std::vector<int16_t> CSampleRateConverter::normaliseTo16Bit(const uint8_t* data, int32_t length, int32_t bytes) {
  // Must precede the division below, which a size of 0 would break.
  checkSampleSize(bytes);
  std::vector<int16_t> out(static_cast<size_t>(length / bytes));
  normaliseInto(data, out.size(), bytes, out.data());
  return out;
}

// Maps the 16-bit range onto 0 to 254 by truncation: -32768 gives 0, 0 gives 127 (from 127.5) and
// 32767 gives 254 (from 254.998).
uint8_t CSampleRateConverter::to8Bit(int16_t sample) {
  return static_cast<uint8_t>(static_cast<int32_t>((sample / 65535.0 + 0.5) * 255.0));
}

// Both sides get the same layout, since the channel count has already been changed; only the rate
// and the arrangement differ, planar in and interleaved out.
void CSampleRateConverter::openResampler() {
  const SwrFunctions& lib = swrFunctions();
  swr = &lib;
  AVChannelLayout layout;
  lib.av_channel_layout_default(&layout, targetChannels);
  SwrContext* context = nullptr;
  int result = lib.swr_alloc_set_opts2(&context, &layout, AV_SAMPLE_FMT_S16, targetRate, &layout, AV_SAMPLE_FMT_S16P,
                                   sourceRate, 0, nullptr);
  // Released before the result is checked, so the failure path does not leak it; the context keeps
  // its own copy.
  lib.av_channel_layout_uninit(&layout);
  if (result < 0 || !context) failConverting("CSampleRateConverter: could not create the resampler");
  // 16 taps, 1024 phases, no interpolation between phases, cutoff at the
  // lower Nyquist frequency; equal rates are resampled too.
  lib.av_opt_set_int(context, "filter_size", 16, 0);
  lib.av_opt_set_int(context, "phase_shift", 10, 0);
  lib.av_opt_set_int(context, "linear_interp", 0, 0);
  lib.av_opt_set_double(context, "cutoff", 1.0, 0);
  lib.av_opt_set_int(context, "flags", SWR_FLAG_RESAMPLE, 0);
  // The options above take effect only because they are set before this call.
  if (lib.swr_init(context) < 0) {
    lib.swr_free(&context);
    failConverting("CSampleRateConverter: could not initialise the resampler");
  }
  // Stored only after a successful start, so a failed open leaves the member null and the next
  // conversion tries again.
  resampler = context;
}

void CSampleRateConverter::closeResampler() {
  if (resampler) swr->swr_free(&resampler);
  resampler = nullptr;
}

void CSampleRateConverter::splitChannels(const uint8_t* data, int32_t length, int32_t frames, int32_t configuration) {
  CChannelConverter* converter = findChannelConverter(sourceChannels, targetChannels, configuration);
  checkSampleSize(sourceBytesPerSample);
  if (!converter)
    failFormatted("CSampleRateConverter: no suitable ChannelConversion found for %d -> %d", sourceChannels,
                  targetChannels);
  // 16-bit input is used in place when aligned; other sizes go through a pooled block.
  const int16_t* normalised;
  veko::P<veko::IMemoryBlock> normalBlock;
  // An odd address cannot be read as int16_t, so such 16-bit input is copied too.
  if (sourceBytesPerSample == 2 && (reinterpret_cast<uintptr_t>(data) & 1) == 0) {
    normalised = reinterpret_cast<const int16_t*>(data);
  } else {
    const size_t count = static_cast<size_t>(length / sourceBytesPerSample);
    normalBlock = memoryManager->getBlock(static_cast<int32_t>(count * 2));
    normaliseInto(data, count, sourceBytesPerSample, reinterpret_cast<int16_t*>(normalBlock->getData()));
    normalised = reinterpret_cast<const int16_t*>(normalBlock->getData());
  }
  std::vector<veko::P<veko::IMemoryBlock>> blocks;
  std::vector<const int16_t*> sources(static_cast<size_t>(sourceChannels));
  std::vector<int16_t*> targets(static_cast<size_t>(targetChannels));
  // Interleaved input: for stereo the sources start at samples 0 and 1, and the stride of 4 bytes
  // leads to the next frame.
  for (int32_t c = 0; c < sourceChannels; ++c) sources[c] = normalised + c;
  for (int32_t i = 0; i < targetChannels; ++i) {
    blocks.push_back(memoryManager->getBlock(2 * frames));
    targets[i] = reinterpret_cast<int16_t*>(blocks.back()->getData());
  }
  converter->convert(frames, sources.data(), 2 * sourceChannels, targets.data());
  // Kept in the member because convertChunk takes plane pointers from these blocks after this
  // method has returned.
  channelBlocks = std::move(blocks);
}

veko::P<audio::CAudioChunk> CSampleRateConverter::convertChunk(const uint8_t* data, int32_t length,
                                                               int32_t configuration) {
  veko::P<veko::IMemoryBlock> silence;
  if (!data || length == 0) {
    // Multiplied in 64 bits so that the limit check sees the true size; 48000 Hz stereo at 2 bytes
    // gives 192000.
    int64_t bytes = int64_t{sourceRate} * sourceChannels * sourceBytesPerSample;
    if (bytes > std::numeric_limits<int32_t>::max())
      failConverting("CSampleRateConverter: one second of input is too large");
    silence = memoryManager->getBlock(static_cast<int32_t>(bytes));
    // Silence of unsigned 8-bit samples is 0x80.
    silence->fill(sourceBytesPerSample == 1 ? 0x80 : 0);
    data = silence->getData();
    length = static_cast<int32_t>(bytes);
  }
  if (length < 0) failConverting("CSampleRateConverter: negative length");
  if (sourceChannels == 0) failConverting("CSampleRateConverter: source channel count should not be zero");
  if (sourceBytesPerSample == 0) failConverting("CSampleRateConverter: source sample size should not be zero");
  // Whole frames only: 1003 bytes of 16-bit stereo give 250 frames, and the last 3 bytes are
  // dropped, not carried into the next call. Callers should therefore cut blocks at frame borders.
  const int32_t frames = length / sourceChannels / sourceBytesPerSample;

  splitChannels(data, length, frames, configuration);
  if (!resampler) openResampler();
  std::vector<const uint8_t*> in(static_cast<size_t>(targetChannels));
  for (int32_t i = 0; i < targetChannels; ++i) in[i] = channelBlocks[i]->getData();
  return resample(in.data(), frames);
}

// Leaves producedFrames and the restart time alone, so chunks made after a drain continue the same
// time line.
veko::P<audio::CAudioChunk> CSampleRateConverter::drain() {
  if (!resampler) return nullptr;
  // Null input makes libswresample hand out the delay it holds.
  veko::P<audio::CAudioChunk> rest = resample(nullptr, 0);
  // A flushed context takes no more input: the next block starts afresh.
  closeResampler();
  channelBlocks.clear();
  if (!rest || rest->getSize() <= 0) return nullptr;
  return rest;
}

// Needs an open resampler. Each pass asks for at most one output block, appended to pcm, until a
// pass comes back short.
veko::P<audio::CAudioChunk> CSampleRateConverter::resample(const uint8_t** in, int32_t frames) {
  // All output the input allows, fetched in steps of one output block.
  const int32_t frameBytes = 2 * targetChannels;
  const SwrFunctions& lib = *swr;
  int64_t bound = lib.swr_get_out_samples(resampler, frames);
  if (bound < 0) bound = 0;
  if ((bound + OutputBlockFrames) * frameBytes > std::numeric_limits<int32_t>::max())
    failConverting("CSampleRateConverter: input block too large");
  veko::P<veko::IMemoryBlock> pcm =
      memoryManager->getBlock(static_cast<int32_t>((bound + OutputBlockFrames) * frameBytes));
  int32_t produced = 0;
  int32_t inFrames = frames;
  for (;;) {
    // Every pass needs room for a full output block behind what is already there, even if the
    // first estimate was too low.
    int64_t need = (int64_t{produced} + OutputBlockFrames) * frameBytes;
    if (need > std::numeric_limits<int32_t>::max()) failConverting("CSampleRateConverter: output too large");
    if (pcm->getSize() < need) pcm->setSize(static_cast<int32_t>(need));
    // Fetched again on each pass, so no pointer from before a setSize is used.
    uint8_t* out = pcm->getData() + static_cast<size_t>(produced) * frameBytes;
    int n = lib.swr_convert(resampler, &out, OutputBlockFrames, in, inFrames);
    if (n < 0) failConverting("CSampleRateConverter: resampling failed");
    // Further calls only fetch what is held; a null input stays a flush.
    if (in) inFrames = 0;
    produced += n;
    // A short block means nothing more is ready: 200000 frames arrive as 96000, 96000 and 8000. An
    // exact multiple of 96000 costs one more call that returns 0.
    if (n < OutputBlockFrames) break;
  }

  veko::P<veko::IMemoryBlock> result;
  const int16_t* samples = reinterpret_cast<const int16_t*>(pcm->getData());
  const size_t count = static_cast<size_t>(produced) * targetChannels;
  if (planar) {
    result = memoryManager->getBlock(static_cast<int32_t>(count * 2));
    int16_t* dst = reinterpret_cast<int16_t*>(result->getData());
    // Writes all samples of channel 0, then all of channel 1 and so on: L0 R0 L1 R1 becomes L0 L1
    // R0 R1.
    for (int32_t i = 0; i < targetChannels; ++i)
      for (int32_t n = 0; n < produced; ++n) *dst++ = samples[static_cast<size_t>(n) * targetChannels + i];
  } else if (targetBytesPerSample == 1) {
    result = memoryManager->getBlock(static_cast<int32_t>(count));
    uint8_t* dst = result->getData();
    for (size_t k = 0; k < count; ++k) dst[k] = to8Bit(samples[k]);
  } else {
    // Cuts off the spare room, so the chunk's size covers real samples only; the block is reused
    // without a copy.
    pcm->setSize(static_cast<int32_t>(count * 2));
    result = pcm;
  }

  // The stamp is taken before this chunk's frames are counted, so it marks the chunk's start. With
  // 72000 frames already produced at 48000 Hz and a restart at 10 s, it is 11.5. Dividing the
  // total keeps rounding errors from adding up.
  double t = static_cast<double>(producedFrames) / targetRate;
  if (restartTimeSet) t += restartTime;
  producedFrames += static_cast<uint32_t>(produced);
  return veko::makeP<audio::CAudioChunk>(t, result.get());
}

} // namespace qmx2::samplerateconverter
