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

} // namespace
