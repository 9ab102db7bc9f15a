/*
 * Supplies audio without files or decoders: a source that plays samples held in memory, and a sine
 * generator to fill it. Opening rewinds, each read copies the next stretch into a new block and
 * moves the position on, and null marks the end. The position counts frames, so it is multiplied
 * by the channel count wherever samples are addressed.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/sources/CAudioStreamInfos.h"
#include "qmx2/sources/IAudioSource.h"
#include "veko/base/CObject.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/uri/IURI.h"

namespace twtest {

// A 16-bit source over samples made by the test, in chunks of 1024 frames.
class GeneratedSource : public veko::CObject, public virtual qmx2::common::IAudioSource {
public:
  GeneratedSource(std::vector<int16_t> samples, int32_t rate, int32_t channels)
      : samples(std::move(samples)), rate(rate), channels(channels) {}

  // Public so that tests can see how often the code under test opened and closed the source.
  // Repeated calls count too, even when they change nothing.
  int openCount = 0, closeCount = 0;

  bool isOpened() override { return opened; }
  void open() override {
    ++openCount;
    opened = true;
    position = 0;
  }
  void close() override {
    ++closeCount;
    opened = false;
  }
  // Works on a closed source as well, but the next open goes back to 0. Times outside the source
  // are clamped: 1.5 s at 44100 Hz is frame 66150, and a time past the end leads straight to EOF.
  void skipToTime(double time) override {
    position = std::clamp<int64_t>(static_cast<int64_t>(time * rate), 0, frames());
  }
  double getDuration() override { return static_cast<double>(frames()) / rate; }
  int32_t getBufferStatus() override { return 100; }
  bool isEOF() override { return position >= frames(); }
  void setStartTime(double) override {}
  double getStartTime() override { return 0.0; }
  veko::P<veko::IURI> getURI() override { return nullptr; }
  bool isLicenceFree() override { return true; }
  veko::String getPluginName() override { return veko::String::fromLatin1("generated"); }
  veko::P<qmx2::common::IAudioStreamInfos> getAudioStreamInfos() override {
    return qmx2::common::createAudioStreamInfos();
  }
  void setAudioStream(int32_t) override {}
  veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() override {
    if (!opened || isEOF()) return nullptr;
    // The last chunk may be shorter: 2500 frames come as 1024, 1024 and 452.
    int64_t count = std::min<int64_t>(1024, frames() - position);
    veko::P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(static_cast<int32_t>(count * channels * 2));
    std::memcpy(block->getData(), samples.data() + position * channels, static_cast<size_t>(count * channels * 2));
    // Taken before the position moves on, so the chunk carries the time of its own first frame.
    double start = static_cast<double>(position) / rate;
    position += count;
    return qmx2::audio::createAudioChunk(start, block.get());
  }
  int32_t getSampleRate() override { return rate; }
  int32_t getChannelCount() override { return channels; }
  int32_t getBytesPerSample() override { return 2; }
  int32_t getChannelConfiguration() override { return 0; }

private:
  // The division drops an incomplete last frame; the channel count must not be 0.
  int64_t frames() const { return static_cast<int64_t>(samples.size()) / channels; }
  std::vector<int16_t> samples;
  int32_t rate, channels;
  int64_t position = 0;
  bool opened = false;
};

// A stereo sine at a level in dB below full scale.
inline std::vector<int16_t> sine(double seconds, double frequency, double levelDb, int32_t rate = 44100) {
  std::vector<int16_t> out(static_cast<size_t>(seconds * rate) * 2);
  // Level 0 peaks at 32767, and -6 at about 16422.
  double amplitude = 32767.0 * std::pow(10.0, levelDb / 20.0);
  for (size_t i = 0; i < out.size() / 2; ++i) {
    auto v = static_cast<int16_t>(amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / rate));
    out[2 * i] = out[2 * i + 1] = v;
  }
  return out;
}

} // namespace twtest
