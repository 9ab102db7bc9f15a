// html::js::JSON on a 10 MB document beside nlohmann-json, both reading and
// writing the same text.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "html/js/JSON.h"

namespace {

// Records of mixed members: texts with escapes, numbers, flags, nested lists.
const std::string& document() {
  static const std::string text = [] {
    std::string t = "[";
    for (int i = 0; t.size() < 10 * 1024 * 1024; ++i) {
      if (i) t += ",";
      t += "{\"id\":" + std::to_string(i) + ",\"name\":\"Track " + std::to_string(i) +
           " \\u00e9\\n\",\"length\":" + std::to_string(i * 0.25) +
           ",\"ok\":true,\"tags\":[\"rock\",\"live\",null],\"meta\":{\"year\":1999,\"rate\":44100}}";
    }
    return t + "]";
  }();
  return text;
}

void BM_HtmlJsonParse(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto value = html::js::JSON::parseUTF8(text);
    benchmark::DoNotOptimize(value.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_NlohmannParse(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto value = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_HtmlJsonStringify(benchmark::State& state) {
  auto value = html::js::JSON::parseUTF8(document());
  for (auto _ : state) {
    auto text = html::js::JSON::stringify(value.get());
    benchmark::DoNotOptimize(text.getLength());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document().size()));
}

void BM_NlohmannDump(benchmark::State& state) {
  auto value = nlohmann::json::parse(document());
  for (auto _ : state) {
    // ensure_ascii: the same plain-ASCII text our writer gives.
    auto text = value.dump(-1, ' ', true);
    benchmark::DoNotOptimize(text.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document().size()));
}

} // namespace

BENCHMARK(BM_HtmlJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlJsonStringify)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMillisecond);
