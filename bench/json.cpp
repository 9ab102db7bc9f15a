// JSON parse and print against nlohmann::json, over the same UTF-8 document:
// ours includes the conversion of the text to UTF-16 and of the printed
// text back to UTF-8, as callers of the value store see it.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "veko/json/CJsonParser.h"
#include "veko/json/CJsonPrinter.h"
#include "veko/text/IString.h"
#include "veko/values/IVariant.h"

namespace {

// Settings-like records: keys, short texts, integers, doubles, flags and a
// small array in each.
std::string makeDocument(int records) {
  std::string text = "{\"items\":[";
  for (int i = 0; i < records; ++i) {
    if (i) text += ',';
    text += "{\"id\":" + std::to_string(i * 7919) + ",\"name\":\"Track number " + std::to_string(i) +
            " \\u00e4\",\"gain\":" + std::to_string(i * 0.125 - 3.5) + ",\"enabled\":" +
            (i % 2 ? "true" : "false") + ",\"path\":\"/music/album " + std::to_string(i % 50) +
            "/file.flac\",\"tags\":[\"rock\",\"live\"," + std::to_string(i % 5) + "],\"extra\":null}";
  }
  text += "],\"version\":3}";
  return text;
}

const std::string& document() {
  static const std::string text = makeDocument(2000);
  return text;
}

void BM_JsonParse_Veko(benchmark::State& state) {
  const std::string& text = document();
  veko::CJsonParser parser;
  for (auto _ : state) {
    veko::P<veko::IVariant> root = parser.parse(veko::String::fromUTF8(text));
    benchmark::DoNotOptimize(root.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParse_Veko)->Unit(benchmark::kMillisecond);

void BM_JsonParse_Nlohmann(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    nlohmann::json root = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParse_Nlohmann)->Unit(benchmark::kMillisecond);

void BM_JsonPrint_Veko(benchmark::State& state) {
  veko::P<veko::IVariant> root = veko::CJsonParser().parse(veko::String::fromUTF8(document()));
  for (auto _ : state) {
    veko::String utf8 = veko::CJsonPrinter::print(root, false).toUTF8();
    benchmark::DoNotOptimize(utf8->getData());
  }
}
BENCHMARK(BM_JsonPrint_Veko)->Unit(benchmark::kMillisecond);

void BM_JsonPrint_Nlohmann(benchmark::State& state) {
  nlohmann::json root = nlohmann::json::parse(document());
  for (auto _ : state) {
    std::string text = root.dump();
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_JsonPrint_Nlohmann)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// The same without the conversion of the text from UTF-8.
void BM_JsonParse_VekoWide(benchmark::State& state) {
  veko::String wide = veko::String::fromUTF8(document()).toWChar();
  veko::CJsonParser parser;
  for (auto _ : state) {
    veko::P<veko::IVariant> root = parser.parse(wide);
    benchmark::DoNotOptimize(root.get());
  }
}
BENCHMARK(BM_JsonParse_VekoWide)->Unit(benchmark::kMillisecond);
} // namespace
