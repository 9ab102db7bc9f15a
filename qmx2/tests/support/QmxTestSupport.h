/*
 * Feeds audio tests a predictable source and a recording writer, along with helpers that turn
 * objects and frame ranges into plain bytes. The source derives its samples from the frame number
 * alone, and framesBytes rebuilds the same bytes from those numbers, so a test can compare a whole
 * stream without a stored reference. Both classes keep their state in public fields, which tests
 * read as counters or set directly to force a situation such as end of stream. Nothing here locks,
 * so a test that uses several threads has to order its own accesses.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/sources/CAudioStreamInfos.h"
#include "qmx2/sources/IAudioFormat.h"
#include "qmx2/sources/IAudioSource.h"
#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/streams/CDataInStream.h"
#include "veko/streams/CDataOutStream.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/uri/IURI.h"

namespace qmx2::test {

using Bytes = std::vector<uint8_t>;
using veko::P;
using veko::String;

inline String lit(const char* text) { return String::fromLatin1(text); }

// Copies the block, so the result stays valid after the stream is gone.
inline Bytes contentOf(veko::CMemoryIOStream& stream) {
  P<veko::IMemoryBlock> block = stream.getMemoryBlock();
  return Bytes(block->getData(), block->getData() + block->getSize());
}

// The serialised form of an object, as the typed data stream writes it.
inline Bytes bytesOf(veko::ISerializable& object) {
  P<veko::CMemoryIOStream> memory = veko::CMemoryIOStream::create();
  P<veko::CDataOutStream> out = veko::CDataOutStream::create(memory.get());
  object.serialize(out.get());
  return contentOf(*memory);
}

inline P<veko::CDataInStream> dataStreamOf(const Bytes& bytes) {
  // The data() of an empty vector may be null or not, so the empty case passes null explicitly
  // together with size 0.
  auto block = veko::makeP<veko::CMemoryBlock>(static_cast<int32_t>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
  P<veko::CMemoryIOStream> memory = veko::CMemoryIOStream::create(block.get());
  return veko::CDataInStream::create(memory.get());
}

// Low byte first: 0x1234 with width 2 appends 34, then 12. The width must not exceed 8, because
// shifting a 64-bit value by 64 or more is undefined.
inline void appendLE(Bytes& out, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Frames numbered from 0: every sample of frame f holds f & 0x7FFF, so a
// cut in the wrong place shows in the bytes.
inline int16_t sampleOfFrame(int64_t frame) { return static_cast<int16_t>(frame & 0x7FFF); }

// An audio source of 16-bit samples in chunks of a fixed frame count, with
// the chunk times of the frames; counts its opens and closes.
class CTestAudioSource : public veko::CObject, public virtual qmx2::common::IAudioSource {
public:
  CTestAudioSource(int32_t rate, int32_t channels, int32_t chunkFrames, int64_t totalFrames, bool startOpen = false)
      : rate(rate), channels(channels), chunkFrames(chunkFrames), totalFrames(totalFrames), opened(startOpen) {}

  bool isOpened() override { return opened; }
  // Opening leaves the position alone; it is close() that rewinds to frame 0. Repeated calls are
  // counted each time, so tests can detect a redundant open.
  void open() override {
    ++opens;
    opened = true;
  }
  void close() override {
    ++closes;
    opened = false;
    position = 0;
  }
  // Truncates to a whole frame and does not clamp: 1.5 s at 1000 Hz is frame 1500, and a time past
  // the end simply makes isEOF() true.
  void skipToTime(double time) override { position = static_cast<int64_t>(time * rate); }
  // A negative override means the length follows from the frames, for instance 10000 / 1000 = 10
  // s.
  double getDuration() override { return durationOverride >= 0 ? durationOverride : double(totalFrames) / rate; }
  int32_t getBufferStatus() override { return 100; }
  bool isEOF() override { return position >= totalFrames; }
  void setStartTime(double) override {}
  double getStartTime() override { return 0.0; }
  P<veko::IURI> getURI() override { return nullptr; }
  bool isLicenceFree() override { return true; }
  String getPluginName() override { return lit("CTestAudioSource"); }
  P<qmx2::common::IAudioStreamInfos> getAudioStreamInfos() override { return qmx2::common::createAudioStreamInfos(); }
  void setAudioStream(int32_t) override {}
  P<qmx2::audio::IAudioChunk> getNextAudioChunk() override {
    // Only the end and nullChunks are checked, not opened, so a closed source still delivers. A
    // null result leaves the position unchanged.
    if (isEOF() || nullChunks) return nullptr;
    // The last chunk may be shorter: 250 frames in chunks of 100 come as 100, 100 and 50.
    int64_t frames = std::min<int64_t>(chunkFrames, totalFrames - position);
    P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(static_cast<int32_t>(frames * channels * 2));
    auto* samples = reinterpret_cast<int16_t*>(block->getData());
    for (int64_t f = 0; f < frames; ++f) {
      for (int32_t c = 0; c < channels; ++c) samples[f * channels + c] = sampleOfFrame(position + f);
    }
    // Taken before the position advances, since a chunk carries the time of its first frame.
    double start = double(position) / rate;
    position += frames;
    return qmx2::audio::createAudioChunk(start, block.get());
  }
  int32_t getSampleRate() override { return rate; }
  int32_t getChannelCount() override { return channels; }
  int32_t getBytesPerSample() override { return bytesPerSample; }
  int32_t getChannelConfiguration() override { return 0; }

  int32_t rate;
  int32_t channels;
  // Changes only what getBytesPerSample() reports; the chunks hold 16-bit samples regardless.
  int32_t bytesPerSample = 2;
  int32_t chunkFrames;
  int64_t totalFrames;
  bool opened;
  bool nullChunks = false;
  double durationOverride = -1;
  int64_t position = 0;
  int opens = 0;
  int closes = 0;
};

// A writer that keeps every chunk it is given.
class CTestWriter : public veko::CObject, public virtual qmx2::common::IAudioFormat {
public:
  bool isOpened() override { return opened; }
  void open() override {
    ++opens;
    opened = true;
  }
  void close() override {
    ++closes;
    opened = false;
  }
  P<veko::IURI> getURI() override { return nullptr; }
  bool isLicenceFree() override { return true; }
  String getPluginName() override { return lit("CTestWriter"); }
  int64_t getEstimatedSizeBytes(double) override { return 0; }
  int32_t getSampleRate() override { return 44100; }
  int32_t getChannelCount() override { return 2; }
  int32_t getBytesPerSample() override { return 2; }
  void setAudioQuality(double) override {}
  void setAudioBitRate(int32_t, int32_t, int32_t) override {}
  void writeAudioChunk(qmx2::audio::IAudioChunk* chunk) override {
    // A failed expectation does not stop the call, so the chunk is still recorded.
    EXPECT_TRUE(opened) << "written while closed";
    timestamps.push_back(chunk->getTimestamp());
    bytes.insert(bytes.end(), chunk->getData(), chunk->getData() + chunk->getSize());
  }

  bool opened = false;
  int opens = 0;
  int closes = 0;
  std::vector<double> timestamps;
  Bytes bytes;
};

// The samples of a stream of frames [first, first + count) as the test
// source writes them.
inline Bytes framesBytes(int64_t first, int64_t count, int32_t channels) {
  Bytes out;
  for (int64_t f = first; f < first + count; ++f) {
    // The source stores samples in the byte order of the host, so these bytes match its chunks on
    // little-endian machines.
    for (int32_t c = 0; c < channels; ++c) appendLE(out, static_cast<uint16_t>(sampleOfFrame(f)), 2);
  }
  return out;
}

} // namespace qmx2::test
