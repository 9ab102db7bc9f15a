/*
 * Checks PCM formats and turns decoded samples into timestamped chunks. The constructor decides
 * once between plain copying and a resampler. With a resampler, make, drain and takePending all
 * end in convert, which caps each chunk and notes whether more may be waiting, and chunkOf stamps
 * the result and advances the shared frame position. A seek must go through restartAt, which
 * resets that position, the flags and the resampler together.
 */
#include "qmx2plugins/common/CPcmChunkMaker.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/common/CQMXError.h"
#include "qmx2/sources/IAudioSource.h"
#include "qmx2plugins/common/PluginText.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"

namespace qmx2plugins {

namespace {

constexpr int32_t MaxChannels = 8;

} // namespace

bool isSupportedSampleRate(int32_t rate) { return rate >= MinSampleRate && rate <= MaxSampleRate; }

void checkSampleRate(int32_t rate, const char* what) {
  if (isSupportedSampleRate(rate)) return;
  throw qmx2::common::CQMXError(lit(what) + lit(" sample rate of ") + veko::String::fromInt(rate) +
                                lit(" Hz is outside the supported ") + veko::String::fromInt(MinSampleRate) +
                                lit(" to ") + veko::String::fromInt(MaxSampleRate) + lit(" Hz"));
}

bool isValidPcmFormat(const SPcmFormat& f) {
  return isSupportedSampleRate(f.rate) && f.channels > 0 && f.channels <= MaxChannels && f.bytesPerSample >= 1 &&
         f.bytesPerSample <= 4;
}

// Only mono and stereo have a code here; any other count reports none.
int32_t channelConfigurationFor(int32_t channels) {
  if (channels == 1) return qmx2::common::ChannelConfigurationMono;
  return channels == 2 ? qmx2::common::ChannelConfigurationStereo : qmx2::common::ChannelConfigurationNone;
}

// The three little-endian bytes go to the top of the word, which puts the sign bit in place: 01 02
// 80 becomes 0x80020100.
void widen24(const uint8_t* p, size_t samples, std::vector<int32_t>& out) {
  out.resize(samples);
  for (size_t i = 0; i < samples; ++i, p += 3) {
    out[i] = static_cast<int32_t>((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24));
  }
}

// A zero field means the medium's own value: asking for 1 channel and zeros elsewhere of a 44100
// Hz, 2 channel, 2 byte medium gives 44100 Hz, 1 channel, 2 bytes.
SPcmFormat requestedFormat(const qmx2::common::IQMXPlugin::SSourceParams* params, const SPcmFormat& own) {
  SPcmFormat f = own;
  if (params) {
    if (params->sampleRate != 0) f.rate = params->sampleRate;
    if (params->channelCount != 0) f.channels = params->channelCount;
    if (params->bytesPerSample != 0) f.bytesPerSample = params->bytesPerSample;
  }
  if (isValidPcmFormat(f)) return f;
  // Says which part of the asked format is refused.
  checkSampleRate(f.rate, "the asked");
  throw qmx2::common::CQMXError(lit("unsupported output sample format: ") + veko::String::fromInt(f.channels) +
                                lit(" channels of ") + veko::String::fromInt(f.bytesPerSample) +
                                lit(" bytes a sample, where 1 to ") + veko::String::fromInt(MaxChannels) +
                                lit(" channels of 1 to 4 bytes are made"));
}

AVSampleFormat sampleFormatForWidth(int32_t bytesPerSample) {
  switch (bytesPerSample) {
  case 1:
    return AV_SAMPLE_FMT_U8;
  case 2:
    return AV_SAMPLE_FMT_S16;
  default:
    return AV_SAMPLE_FMT_S32;
  }
}

CPcmChunkMaker::CPcmChunkMaker(veko::IMemoryManager* mm, const SSampleFormat& in, bool packed24,
                               const SPcmFormat& out)
    : memoryManager(mm), input(in), inPacked24(packed24), output(out) {
  // Width 3 also maps to the 32-bit type, so it is ruled out explicitly; otherwise 32-bit input
  // would be copied as if it were packed 24-bit.
  bool sameType = packed24 ? out.bytesPerSample == 3 : (in.format == sampleFormatForWidth(out.bytesPerSample) &&
                                                        out.bytesPerSample != 3);
  passThrough = sameType && in.channels == out.channels && in.rate == out.rate;
  if (!passThrough) {
    SSampleFormat target{sampleFormatForWidth(out.bytesPerSample), out.channels, out.rate};
    converter = std::make_unique<CSwrConverter>(input, target);
  }
}

CPcmChunkMaker::~CPcmChunkMaker() = default;

veko::P<veko::IMemoryBlock> CPcmChunkMaker::blockOf(int32_t bytes) {
  if (memoryManager) return memoryManager->getBlock(bytes);
  return veko::CMemoryBlock::create(bytes);
}

veko::P<qmx2::audio::IAudioChunk> CPcmChunkMaker::chunkOf(veko::P<veko::IMemoryBlock> block, int32_t frames) {
  // Trims the block, which may be larger, to the frames really made. The time is taken before
  // position advances, so it marks the chunk's first frame: frame 44100 at 44100 Hz is 1.0
  // seconds.
  block->setSize(frames * output.getFrameSize());
  double timestamp = static_cast<double>(position) / output.rate;
  position += frames;
  return qmx2::audio::createAudioChunk(timestamp, block.get());
}

veko::P<qmx2::audio::IAudioChunk> CPcmChunkMaker::make(const uint8_t* const* planes, int32_t frames) {
  if (frames <= 0) return nullptr;
  if (passThrough) {
    veko::P<veko::IMemoryBlock> block = blockOf(frames * output.getFrameSize());
    // One plane holds everything, since passing through requires a packed input type.
    std::memcpy(block->getData(), planes[0], static_cast<size_t>(frames) * output.getFrameSize());
    return chunkOf(block, frames);
  }
  if (!inPacked24) return convert(planes, frames);
  widen24(planes[0], static_cast<size_t>(frames) * input.channels, widened);
  const uint8_t* wide[1] = {reinterpret_cast<const uint8_t*>(widened.data())};
  return convert(wide, frames);
}

bool CPcmChunkMaker::holdsFrames() { return converter && converter->getMaxOutFrames(0) > 0; }

veko::P<qmx2::audio::IAudioChunk> CPcmChunkMaker::drain() {
  if (!converter) return nullptr;
  // Stays set until restartAt, so later takePending calls go on with the flush.
  draining = true;
  return convert(nullptr, 0);
}

veko::P<qmx2::audio::IAudioChunk> CPcmChunkMaker::takePending() {
  if (!pending) return nullptr;
  if (draining) return convert(nullptr, 0);
  // Planes without frames: the resampler gives what it holds without the
  // flush that null planes mean.
  static const uint8_t none = 0;
  // Planar input has a plane for each channel, so each gets a pointer that is not null.
  std::vector<const uint8_t*> noInput(static_cast<size_t>(std::max(input.channels, 1)), &none);
  return convert(noInput.data(), 0);
}

veko::P<qmx2::audio::IAudioChunk> CPcmChunkMaker::convert(const uint8_t* const* planes, int32_t frames) {
  // An upper bound, not a promise: with a bound of 100000 the chunk gets room for 65536 frames and
  // pending is set, yet the next call may still give null.
  int32_t bound = converter->getMaxOutFrames(frames);
  pending = bound > MaxChunkFrames;
  int32_t capacity = std::min(bound, MaxChunkFrames);
  if (capacity <= 0) return nullptr;
  // The resampler writes 24-bit output as 32-bit samples into narrowed, and they are packed into
  // the block afterwards.
  int32_t width = output.bytesPerSample == 3 ? 4 : output.bytesPerSample;
  veko::P<veko::IMemoryBlock> block = blockOf(capacity * output.channels * width);
  if (output.bytesPerSample != 3) {
    uint8_t* out[1] = {block->getData()};
    int32_t got = converter->convert(out, capacity, planes, frames);
    return got > 0 ? chunkOf(block, got) : nullptr;
  }
  narrowed.resize(static_cast<size_t>(capacity) * output.channels);
  uint8_t* out[1] = {reinterpret_cast<uint8_t*>(narrowed.data())};
  int32_t got = converter->convert(out, capacity, planes, frames);
  if (got <= 0) return nullptr;
  uint8_t* q = block->getData();
  for (size_t i = 0; i < static_cast<size_t>(got) * output.channels; ++i, q += 3) {
    // Drops the low byte without rounding, the reverse of widen24: 0x80020100 goes back to 01 02
    // 80.
    uint32_t v = static_cast<uint32_t>(narrowed[i]);
    q[0] = static_cast<uint8_t>(v >> 8);
    q[1] = static_cast<uint8_t>(v >> 16);
    q[2] = static_cast<uint8_t>(v >> 24);
  }
  return chunkOf(block, got);
}

// Samples held from before the seek must not come out after it, so the flags and the resampler are
// cleared along with the position.
void CPcmChunkMaker::restartAt(int64_t outputFrame) {
  position = outputFrame;
  pending = draining = false;
  if (converter) converter->reset();
}

} // namespace qmx2plugins
