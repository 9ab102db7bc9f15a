// Mixing eight stereo 16-bit tracks through the audio track list, beside a
// plain saturating-add loop over the same buffers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/tracks/CAudioTracklist.h"
#include "qmx2/tracks/IAudioTrack.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"

namespace {

// Measures how fast a track list mixes eight in-memory sources, with a hand-written loop as the
// baseline. Both benchmarks take their input from the same generator, so they mix identical
// samples. In the track list case each pass advances the list and then takes its chunk; the plain
// case clears its buffer and adds the sources one after another.
constexpr int32_t Frames = 2000;
constexpr int32_t Tracks = 8;

std::vector<int16_t> trackSamples(int32_t index) {
  std::vector<int16_t> s(static_cast<size_t>(Frames) * 2);
  // Values stay within -8192 to 8191, and the index shifts the pattern. At i = 251 the eight
  // tracks add up to 37012, so the mix does reach saturation.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(((i * 37 + index * 1009) % 16384) - 8192);
  return s;
}

// Hands out its one block again and again, as a decoded source would.
class CBlockTrack : public veko::CObject, public virtual qmx2::audio::IAudioTrack {
public:
  explicit CBlockTrack(int32_t index) : block(veko::CMemoryBlock::create(Frames * 4)) {
    std::vector<int16_t> s = trackSamples(index);
    // The 4000 samples of 2 bytes exactly fill the 8000 bytes allocated as Frames * 4.
    std::memcpy(block->getData(), s.data(), s.size() * 2);
  }
  int32_t getBufferStatus() override { return 100; }
  void processCommand(qmx2::common::ITrackCommand*) override {}
  veko::String getId() override { return veko::String::fromLatin1(""); }
  void setId(const veko::String&) override {}
  bool isOpened() override { return opened; }
  void open() override { opened = true; }
  void close() override { opened = false; }
  int32_t getSortIndex() override { return 0; }
  double getStartTime() override { return 0.0; }
  double getDuration() override { return 90000.0; }
  bool isEnabled() override { return true; }
  veko::String getDescription() override { return veko::String::fromLatin1("bench"); }
  int32_t getSampleRate() override { return 44100; }
  int32_t getChannelCount() override { return 2; }
  int32_t getBytesPerSample() override { return 2; }
  veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() override {
    return qmx2::audio::createAudioChunk(0.0, block.get());
  }

private:
  veko::P<veko::IMemoryBlock> block;
  bool opened = false;
};

void BM_Tracklist_Mix8Stereo(benchmark::State& state) {
  veko::P<veko::IMemoryManager> pool = veko::createMemoryManager();
  auto list = veko::makeP<qmx2::audio::CAudioTracklist>(false, pool.get(), 44100, 2, 2, 4000, 0.0, 0);
  std::vector<veko::P<CBlockTrack>> tracks;
  for (int32_t i = 0; i < Tracks; ++i) {
    tracks.push_back(veko::makeP<CBlockTrack>(i));
    list->addTrack(tracks.back().get());
  }
  for (auto _ : state) {
    if (!list->advance()) state.SkipWithError("list ended");
    veko::P<qmx2::audio::IAudioChunk> chunk = list->getNextAudioChunk();
    benchmark::DoNotOptimize(chunk->getData());
  }
  // A mixed frame counts once, however many tracks went into it.
  state.SetItemsProcessed(state.iterations() * Frames);
}
BENCHMARK(BM_Tracklist_Mix8Stereo);

void BM_Tracklist_PlainSaturatingAdd(benchmark::State& state) {
  std::vector<std::vector<int16_t>> sources;
  for (int32_t i = 0; i < Tracks; ++i) sources.push_back(trackSamples(i));
  std::vector<int16_t> mix(static_cast<size_t>(Frames) * 2);
  for (auto _ : state) {
    // Without this reset each pass would add onto the mix of the pass before.
    std::fill(mix.begin(), mix.end(), 0);
    for (const auto& s : sources) {
      for (size_t i = 0; i < mix.size(); ++i) {
        // Adding in 32 bits keeps the sum from wrapping before the clamp. Clamping after each
        // track makes the order matter: 32000 + 8000 - 8000 ends at 24767, not 32000.
        mix[i] = static_cast<int16_t>(std::clamp(int32_t(mix[i]) + int32_t(s[i]), -32768, 32767));
      }
    }
    benchmark::DoNotOptimize(mix.data());
    // Makes the compiler treat the buffer as read, so the stores of each pass are kept.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Frames);
}
BENCHMARK(BM_Tracklist_PlainSaturatingAdd);

} // namespace
