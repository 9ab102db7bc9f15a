// The simple hash table against std::unordered_map, with int and String keys.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "veko/containers/TSimpleHashTable.h"
#include "veko/text/String.h"

namespace {

// The same hash and equality the simple table uses, for a fair peer.
struct StringHash {
  size_t operator()(const veko::String& s) const { return static_cast<uint32_t>(s.hashCode()); }
};
struct StringEqual {
  bool operator()(const veko::String& a, const veko::String& b) const { return a.equals(b); }
};
using StdStringMap = std::unordered_map<veko::String, int, StringHash, StringEqual>;

std::vector<veko::String> sampleKeys(int n) {
  std::vector<veko::String> keys;
  keys.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) keys.push_back(veko::String::fromLatin1(("component.name." + std::to_string(i)).c_str()));
  return keys;
}

void BM_SimpleHashIntInsert(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    veko::TSimpleHashTable<int, int> table;
    for (int i = 0; i < n; ++i) table.set(i * 7919, i);
    benchmark::DoNotOptimize(table.getCount());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SimpleHashIntInsert)->Arg(16)->Arg(1024)->Arg(65536)->Arg(1000000);

void BM_StdMapIntInsert(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::unordered_map<int, int> table;
    for (int i = 0; i < n; ++i) table.insert_or_assign(i * 7919, i);
    benchmark::DoNotOptimize(table.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StdMapIntInsert)->Arg(16)->Arg(1024)->Arg(65536)->Arg(1000000);

void BM_SimpleHashIntLookup(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  veko::TSimpleHashTable<int, int> table;
  for (int i = 0; i < n; ++i) table.set(i * 7919, i);
  for (auto _ : state) {
    int sum = 0, v = 0;
    for (int i = 0; i < n; ++i) sum += table.get(i * 7919, v) ? v : 0;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SimpleHashIntLookup)->Arg(16)->Arg(1024)->Arg(65536);

void BM_StdMapIntLookup(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  std::unordered_map<int, int> table;
  for (int i = 0; i < n; ++i) table.insert_or_assign(i * 7919, i);
  for (auto _ : state) {
    int sum = 0;
    for (int i = 0; i < n; ++i) {
      auto it = table.find(i * 7919);
      sum += it != table.end() ? it->second : 0;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StdMapIntLookup)->Arg(16)->Arg(1024)->Arg(65536);

void BM_SimpleHashStringInsert(benchmark::State& state) {
  std::vector<veko::String> keys = sampleKeys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    veko::TSimpleHashTable<veko::String, int> table;
    for (size_t i = 0; i < keys.size(); ++i) table.set(keys[i], static_cast<int>(i));
    benchmark::DoNotOptimize(table.getCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SimpleHashStringInsert)->Arg(16)->Arg(1024)->Arg(65536);

void BM_StdMapStringInsert(benchmark::State& state) {
  std::vector<veko::String> keys = sampleKeys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    StdStringMap table;
    for (size_t i = 0; i < keys.size(); ++i) table.insert_or_assign(keys[i], static_cast<int>(i));
    benchmark::DoNotOptimize(table.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdMapStringInsert)->Arg(16)->Arg(1024)->Arg(65536);

void BM_SimpleHashStringLookup(benchmark::State& state) {
  std::vector<veko::String> keys = sampleKeys(static_cast<int>(state.range(0)));
  veko::TSimpleHashTable<veko::String, int> table;
  for (size_t i = 0; i < keys.size(); ++i) table.set(keys[i], static_cast<int>(i));
  for (auto _ : state) {
    int sum = 0, v = 0;
    for (const veko::String& k : keys) sum += table.get(k, v) ? v : 0;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SimpleHashStringLookup)->Arg(16)->Arg(1024)->Arg(65536);

void BM_StdMapStringLookup(benchmark::State& state) {
  std::vector<veko::String> keys = sampleKeys(static_cast<int>(state.range(0)));
  StdStringMap table;
  for (size_t i = 0; i < keys.size(); ++i) table.insert_or_assign(keys[i], static_cast<int>(i));
  for (auto _ : state) {
    int sum = 0;
    for (const veko::String& k : keys) {
      auto it = table.find(k);
      sum += it != table.end() ? it->second : 0;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdMapStringLookup)->Arg(16)->Arg(1024)->Arg(65536);

// Emptying a full table alone: the fill is not timed.
void BM_SimpleHashIntClear(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    veko::TSimpleHashTable<int, int> table;
    for (int i = 0; i < n; ++i) table.set(i * 7919, i);
    state.ResumeTiming();
    table.clear();
    benchmark::DoNotOptimize(table.getCount());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SimpleHashIntClear)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_StdMapIntClear(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::unordered_map<int, int> table;
    for (int i = 0; i < n; ++i) table.insert_or_assign(i * 7919, i);
    state.ResumeTiming();
    table.clear();
    benchmark::DoNotOptimize(table.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StdMapIntClear)->Arg(1000000)->Unit(benchmark::kMillisecond);

// String lookups with keys made apart from the stored ones, as a caller
// looking up a name it read has them, against std::u16string keys with
// std::hash. Compare BM_StringKeyLookup_Veko with BM_StringKeyLookup_U16.
void BM_StringKeyLookup_Veko(benchmark::State& state) {
  std::vector<veko::String> keys = sampleKeys(static_cast<int>(state.range(0)));
  std::vector<veko::String> probes = sampleKeys(static_cast<int>(state.range(0)));
  veko::TSimpleHashTable<veko::String, int> table;
  for (size_t i = 0; i < keys.size(); ++i) table.set(keys[i], static_cast<int>(i));
  for (auto _ : state) {
    int sum = 0, v = 0;
    for (const veko::String& k : probes) sum += table.get(k, v) ? v : 0;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StringKeyLookup_Veko)->Arg(1000)->Arg(100000);

void BM_StringKeyLookup_U16(benchmark::State& state) {
  std::vector<std::u16string> keys;
  for (int i = 0; i < state.range(0); ++i) {
    std::string narrow = "component.name." + std::to_string(i);
    keys.emplace_back(narrow.begin(), narrow.end());
  }
  std::vector<std::u16string> probes = keys;
  std::unordered_map<std::u16string, int> table;
  for (size_t i = 0; i < keys.size(); ++i) table.insert_or_assign(keys[i], static_cast<int>(i));
  for (auto _ : state) {
    int sum = 0;
    for (const std::u16string& k : probes) {
      auto it = table.find(k);
      sum += it != table.end() ? it->second : 0;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StringKeyLookup_U16)->Arg(1000)->Arg(100000);

} // namespace
