// The output device's stream callback for 512 stereo 16-bit frames, beside
// a plain copy of the same 2048 bytes. The callback must not allocate: the
// global allocator is counted around each call.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "media/FakePortAudio.h"
#include "veko/media/CAudioFormat.h"
#include "veko/media/win32/CAudioOutDevice.h"

// The counting allocator hands malloc's blocks to free; GCC cannot see
// that the replaced new and delete belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<int64_t> allocations{0};

} // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using veko::P;
using veko::makeP;
using veko::media::CAudioFormat;
using veko::media::test::FakePortAudio;
using veko::media::win32::CAudioOutDevice;

constexpr unsigned long Frames = 512;
constexpr int32_t BlockBytes = Frames * 4;
constexpr int32_t RefillBlocks = 512;

void runCallback(benchmark::State& state, double volume) {
  P<FakePortAudio> pa = makeP<FakePortAudio>();
  int alsa = pa->addHostApi(paALSA, "ALSA");
  int index = pa->addDevice("bench", alsa, 0, 2, false, true);
  P<CAudioOutDevice> device = makeP<CAudioOutDevice>(pa, pa->getDeviceInfo(index), index);
  P<CAudioFormat> format = CAudioFormat::create(44100, 16, 2);
  device->open(format.get());
  device->start();
  device->setVolume(volume);
  FakePortAudio::Stream& stream = pa->streams.back();

  std::vector<int16_t> block(BlockBytes / 2);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<int16_t>(i * 37);
  std::vector<uint8_t> output(BlockBytes);
  int64_t counted = 0;
  int64_t calls = 0;
  for (auto _ : state) {
    if (device->getQueuedByteCount() < BlockBytes) {
      state.PauseTiming();
      for (int32_t i = 0; i < RefillBlocks; ++i) device->writeSamples(block.data(), BlockBytes);
      state.ResumeTiming();
    }
    int64_t before = allocations.load(std::memory_order_relaxed);
    stream.callback(nullptr, output.data(), Frames, nullptr, 0, stream.userData);
    counted += allocations.load(std::memory_order_relaxed) - before;
    ++calls;
    benchmark::DoNotOptimize(output.data());
  }
  state.counters["allocs_per_callback"] = static_cast<double>(counted) / static_cast<double>(calls ? calls : 1);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * BlockBytes);
  device->stop();
  device->close();
}

void BM_OutputCallbackVolume(benchmark::State& state) { runCallback(state, 0.5); }
void BM_OutputCallbackUnity(benchmark::State& state) { runCallback(state, 1.0); }

// The peer: the same bytes copied from a source into the output buffer.
void BM_PlainCopy(benchmark::State& state) {
  std::vector<uint8_t> source(BlockBytes, 0x5a);
  std::vector<uint8_t> output(BlockBytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(source.data());
    std::memcpy(output.data(), source.data(), BlockBytes);
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * BlockBytes);
}

} // namespace

BENCHMARK(BM_OutputCallbackVolume);
BENCHMARK(BM_OutputCallbackUnity);
BENCHMARK(BM_PlainCopy);
