// Exact-frame reading and unifier cutting of a ten-minute stereo 16-bit
// stream, each beside a plain memcpy of the same bytes in the same pieces;
// chunk creation through the pooled memory manager beside malloc/free.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/context/CQMXContextAudio.h"
#include "qmx2/encoding/CSampleReader.h"
#include "qmx2/sources/CAudioStreamInfos.h"
#include "qmx2/sources/IAudioSource.h"
#include "qmx2/tracks/CAudioChunkUnifier.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/uri/IURI.h"

namespace {

using veko::P;

constexpr int32_t Rate = 44100;
// Two channels of 2 bytes each, matching what the source and the track below report.
constexpr int32_t FrameBytes = 4;
constexpr int32_t DecoderFrames = 1152;
// 26,460,000 frames, or 105,840,000 bytes a pass.
constexpr int64_t TotalFrames = int64_t{Rate} * 600;

// The stream as a decoder would deliver it: chunks of 1152 frames, made
// once and handed out again for every run.
const std::vector<P<qmx2::audio::IAudioChunk>>& decodedChunks() {
  // Built on the first call and kept until exit. Benchmarks call this function before their timed
  // loops so that the building is not measured.
  static const std::vector<P<qmx2::audio::IAudioChunk>> chunks = [] {
    std::vector<P<qmx2::audio::IAudioChunk>> out;
    for (int64_t f = 0; f < TotalFrames; f += DecoderFrames) {
      // The total is no multiple of 1152: 22,968 full chunks are followed by one of 864 frames.
      int64_t frames = std::min<int64_t>(DecoderFrames, TotalFrames - f);
      P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(static_cast<int32_t>(frames * FrameBytes));
      // The fill is the low byte of the start frame, which alternates between 0 and 128 because
      // 1152 is 4 * 256 + 128.
      std::memset(block->getData(), static_cast<int>(f & 0xFF), static_cast<size_t>(block->getSize()));
      out.push_back(qmx2::audio::createAudioChunk(double(f) / Rate, block.get()));
    }
    return out;
  }();
  return chunks;
}

// Hands out the shared chunks in order without copying their samples; next is the only position it
// keeps. Seeking is ignored and open does not rewind, so a run needs a new object or a close
// first. It starts out opened, and the benchmarks read from it without calling open.
class CStreamSource : public veko::CObject, public virtual qmx2::common::IAudioSource {
public:
  bool isOpened() override { return opened; }
  void open() override { opened = true; }
  void close() override {
    opened = false;
    next = 0;
  }
  void skipToTime(double) override {}
  double getDuration() override { return double(TotalFrames) / Rate; }
  int32_t getBufferStatus() override { return 100; }
  bool isEOF() override { return next >= decodedChunks().size(); }
  void setStartTime(double) override {}
  double getStartTime() override { return 0.0; }
  P<veko::IURI> getURI() override { return nullptr; }
  bool isLicenceFree() override { return true; }
  veko::String getPluginName() override { return veko::String::fromLatin1("bench"); }
  P<qmx2::common::IAudioStreamInfos> getAudioStreamInfos() override { return qmx2::common::createAudioStreamInfos(); }
  void setAudioStream(int32_t) override {}
  P<qmx2::audio::IAudioChunk> getNextAudioChunk() override {
    // A null chunk marks the end of the stream; next is not advanced then, so further calls keep
    // returning null.
    return isEOF() ? nullptr : decodedChunks()[next++];
  }
  int32_t getSampleRate() override { return Rate; }
  int32_t getChannelCount() override { return 2; }
  int32_t getBytesPerSample() override { return 2; }
  int32_t getChannelConfiguration() override { return 3; }

private:
  bool opened = true;
  size_t next = 0;
};

// A track over its own CStreamSource: chunks and duration come from the source, the rest are fixed
// answers. A new track therefore starts at the first chunk.
class CStreamTrack : public veko::CObject, public virtual qmx2::audio::IAudioTrack {
public:
  int32_t getBufferStatus() override { return 100; }
  void processCommand(qmx2::common::ITrackCommand*) override {}
  veko::String getId() override { return veko::String(); }
  void setId(const veko::String&) override {}
  bool isOpened() override { return true; }
  void open() override {}
  void close() override {}
  int32_t getSortIndex() override { return 0; }
  double getStartTime() override { return 0.0; }
  double getDuration() override { return source.getDuration(); }
  bool isEnabled() override { return true; }
  veko::String getDescription() override { return veko::String(); }
  int32_t getSampleRate() override { return Rate; }
  int32_t getChannelCount() override { return 2; }
  int32_t getBytesPerSample() override { return 2; }
  P<qmx2::audio::IAudioChunk> getNextAudioChunk() override { return source.getNextAudioChunk(); }

private:
  CStreamSource source;
};

// Holds only for benchmarks whose every iteration goes through the whole stream once.
void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * TotalFrames * FrameBytes);
}

// The peer: the same bytes copied in pieces of `pieceFrames` into one
// reused buffer.
void memcpyInPieces(benchmark::State& state, int32_t pieceFrames) {
  const auto& chunks = decodedChunks();
  std::vector<uint8_t> out(static_cast<size_t>(pieceFrames) * FrameBytes);
  for (auto _ : state) {
    // Carries over from chunk to chunk, so a piece can span several of them, as it does in the
    // reader and the unifier.
    size_t filled = 0;
    for (const auto& chunk : chunks) {
      const uint8_t* data = chunk->getData();
      size_t left = static_cast<size_t>(chunk->getSize());
      while (left > 0) {
        // Copies up to the end of the chunk or of the piece, whichever is nearer. With 2000-frame
        // pieces of 8000 bytes, the first 4608-byte chunk fits whole; the second gives 3392 bytes
        // to fill the piece and its other 1216 start the next.
        size_t n = std::min(left, out.size() - filled);
        std::memcpy(out.data() + filled, data, n);
        data += n;
        left -= n;
        filled += n;
        // Wrapping at once keeps n above zero; a full buffer left as it is would make the inner
        // loop spin forever.
        if (filled == out.size()) filled = 0;
      }
    }
    benchmark::DoNotOptimize(out.data());
    // Makes the compiler treat the buffer as read, so the copies cannot be dropped as dead stores.
    benchmark::ClobberMemory();
  }
  setBytes(state);
}

void BM_SampleReaderExactFrames(benchmark::State& state) {
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  // Called for its side effect alone: the chunks are made here and not inside the first timed
  // iteration.
  decodedChunks();
  for (auto _ : state) {
    // The source has run to its end after one pass, so each iteration makes a new source and a new
    // reader, and their creation is timed too.
    auto source = veko::makeP<CStreamSource>();
    P<qmx2::common::CSampleReader> reader = qmx2::common::createSampleReader(context.get(), source.get());
    while (P<qmx2::audio::IAudioChunk> chunk = reader->read(Rate * 2)) benchmark::DoNotOptimize(chunk->getData());
  }
  setBytes(state);
}
BENCHMARK(BM_SampleReaderExactFrames)->Unit(benchmark::kMillisecond);

void BM_MemcpyTwoSecondPieces(benchmark::State& state) { memcpyInPieces(state, Rate * 2); }
BENCHMARK(BM_MemcpyTwoSecondPieces)->Unit(benchmark::kMillisecond);

void BM_UnifierCutting(benchmark::State& state) {
  // The pool outlives the iterations, so a later pass can draw on memory that an earlier one gave
  // back.
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  decodedChunks();
  for (auto _ : state) {
    auto track = veko::makeP<CStreamTrack>();
    // Declared after the track, so it is destroyed before the track it was given.
    qmx2::audio::CAudioChunkUnifier unifier(pool.get(), track.get());
    while (P<qmx2::audio::IAudioChunk> chunk = unifier.nextChunk(2000)) benchmark::DoNotOptimize(chunk->getData());
  }
  setBytes(state);
}
BENCHMARK(BM_UnifierCutting)->Unit(benchmark::kMillisecond);

// Uses the same 2000 frames that BM_UnifierCutting asks for, so the two rates compare directly.
void BM_Memcpy2000FramePieces(benchmark::State& state) { memcpyInPieces(state, 2000); }
BENCHMARK(BM_Memcpy2000FramePieces)->Unit(benchmark::kMillisecond);

void BM_ChunkFromPool(benchmark::State& state) {
  P<veko::IMemoryManager> pool = veko::createMemoryManager();
  for (auto _ : state) {
    // 8000 bytes are 2000 frames of 4 bytes, the unifier's piece size. The chunk dies at the end
    // of the iteration, so its release is measured along with its creation.
    P<qmx2::audio::IAudioChunk> chunk = qmx2::audio::createAudioChunk(0.0, pool->getBlock(8000).get());
    benchmark::DoNotOptimize(chunk->getData());
  }
}
BENCHMARK(BM_ChunkFromPool);

// The same chunk over a plain heap block, for what the pool itself saves.
void BM_ChunkFromHeapBlock(benchmark::State& state) {
  // Differs from BM_ChunkFromPool only in where the block comes from, so the gap between the two
  // is the pool's effect.
  for (auto _ : state) {
    P<qmx2::audio::IAudioChunk> chunk = qmx2::audio::createAudioChunk(0.0, veko::CMemoryBlock::create(8000).get());
    benchmark::DoNotOptimize(chunk->getData());
  }
}
BENCHMARK(BM_ChunkFromHeapBlock);

void BM_MallocFree(benchmark::State& state) {
  for (auto _ : state) {
    void* p = std::malloc(8000);
    // Lets the pointer escape; otherwise the compiler may remove the malloc and free pair
    // altogether.
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_MallocFree);

} // namespace
