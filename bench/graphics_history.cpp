// The editor's undo history beside a std::deque of the same operations:
// 100,000 rounds of add, undo and redo, each list bounded to the newest
// operation and ten older ones as the history is.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "graphics/components/operations/COperationHistory.h"

namespace {

namespace gc = graphics::components;

constexpr int rounds = 100000;
constexpr int32_t bound = 10;

// The cheapest real operation: a counter it moves up and back.
class CCountOperation : public gc::COperation {
public:
  explicit CCountOperation(int64_t* counter) : COperation("Count"), counter(counter) {}
  bool execute() override {
    ++*counter;
    return true;
  }
  void undo() override { --*counter; }

private:
  int64_t* counter;
};

std::vector<veko::P<gc::COperation>> makeOperations(int64_t* counter) {
  std::vector<veko::P<gc::COperation>> ops;
  for (int i = 0; i < 64; ++i) ops.push_back(veko::makeP<CCountOperation>(counter));
  return ops;
}

void BM_HistoryAddUndoRedo(benchmark::State& state) {
  int64_t counter = 0;
  auto ops = makeOperations(&counter);
  for (auto _ : state) {
    auto history = gc::COperationHistory::create();
    for (int i = 0; i < rounds; ++i) {
      history->add(ops[size_t(i) & 63].get());
      history->undo();
      history->redo();
    }
    benchmark::DoNotOptimize(history->getIndex());
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * rounds * 3);
}
BENCHMARK(BM_HistoryAddUndoRedo)->Unit(benchmark::kMillisecond);

// The same steps written straight onto a deque of strong references.
void BM_DequeAddUndoRedo(benchmark::State& state) {
  int64_t counter = 0;
  auto ops = makeOperations(&counter);
  for (auto _ : state) {
    std::deque<veko::P<gc::COperation>> list;
    int32_t index = -1;
    for (int i = 0; i < rounds; ++i) {
      gc::COperation* op = ops[size_t(i) & 63].get();
      if (op->execute()) {
        while (index < int32_t(list.size()) - 1) list.pop_back();
        while (int32_t(list.size()) > bound) list.pop_front();
        list.emplace_back(op);
        index = int32_t(list.size()) - 1;
      }
      if (index >= 0) list[size_t(index--)]->undo();
      if (index < int32_t(list.size()) - 1 && list[size_t(index + 1)]->execute()) ++index;
    }
    benchmark::DoNotOptimize(index);
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * rounds * 3);
}
BENCHMARK(BM_DequeAddUndoRedo)->Unit(benchmark::kMillisecond);

} // namespace
