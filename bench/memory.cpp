// The pooled memory manager against plain new/delete at audio-chunk sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "veko/memory/CMemoryBlock.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"

namespace {

// One manager for every thread of a multi-threaded run, as the components
// that share one pool do.
veko::IMemoryManager* sharedManager() {
  static veko::P<veko::IMemoryManager> manager = veko::createMemoryManager();
  return manager.get();
}

// A chunk is taken, its first and last bytes touched, and dropped.
void BM_PooledChunk(benchmark::State& state) {
  auto size = static_cast<int32_t>(state.range(0));
  veko::IMemoryManager* manager = sharedManager();
  for (auto _ : state) {
    veko::P<veko::IMemoryBlock> block = manager->getBlock(size);
    uint8_t* data = block->getData();
    data[0] = 1;
    data[size - 1] = 2;
    benchmark::DoNotOptimize(data);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PooledChunk)->RangeMultiplier(2)->Range(4 << 10, 64 << 10)->ThreadRange(1, 4)->UseRealTime();

void BM_NewDeleteChunk(benchmark::State& state) {
  auto size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    auto* data = new uint8_t[size];
    data[0] = 1;
    data[size - 1] = 2;
    benchmark::DoNotOptimize(data);
    delete[] data;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewDeleteChunk)->RangeMultiplier(2)->Range(4 << 10, 64 << 10)->ThreadRange(1, 4)->UseRealTime();

// The plain heap block, for the cost of the block object itself.
void BM_PlainBlockChunk(benchmark::State& state) {
  auto size = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    veko::P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(size);
    block->getData()[0] = 1;
    benchmark::DoNotOptimize(block->getData());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainBlockChunk)->RangeMultiplier(2)->Range(4 << 10, 64 << 10)->ThreadRange(1, 4)->UseRealTime();

// Each thread holds a few chunks at once before it drops them, as a
// decoder with a queue of buffers does. Compare BM_PooledChunkBatch with
// BM_NewDeleteChunkBatch at the same thread count.
constexpr int BatchChunks = 8;

void BM_PooledChunkBatch(benchmark::State& state) {
  auto size = static_cast<int32_t>(state.range(0));
  veko::IMemoryManager* manager = sharedManager();
  veko::P<veko::IMemoryBlock> held[BatchChunks];
  for (auto _ : state) {
    for (auto& block : held) {
      block = manager->getBlock(size);
      block->getData()[0] = 1;
    }
    for (auto& block : held) block.reset();
  }
  state.SetItemsProcessed(state.iterations() * BatchChunks);
}
BENCHMARK(BM_PooledChunkBatch)->Arg(16 << 10)->ThreadRange(1, 4)->UseRealTime();

void BM_NewDeleteChunkBatch(benchmark::State& state) {
  auto size = static_cast<size_t>(state.range(0));
  uint8_t* held[BatchChunks];
  for (auto _ : state) {
    for (auto& data : held) {
      data = new uint8_t[size];
      data[0] = 1;
      benchmark::DoNotOptimize(data);
    }
    for (auto& data : held) delete[] data;
  }
  state.SetItemsProcessed(state.iterations() * BatchChunks);
}
BENCHMARK(BM_NewDeleteChunkBatch)->Arg(16 << 10)->ThreadRange(1, 4)->UseRealTime();

} // namespace
