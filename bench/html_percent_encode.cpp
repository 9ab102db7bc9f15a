// The form fields' percent-encoding beside curl_easy_escape on the same texts.
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <string>

#include "html/browser/FormEncoding.h"

namespace {

const std::string& field() {
  static const std::string text = [] {
    std::string t;
    while (t.size() < 64 * 1024) t += "name=Gr\xC3\xBC\xC3\x9F" "e & more/stuff?x=1 ~ok-_. ";
    return t;
  }();
  return text;
}

void BM_PercentEncode(benchmark::State& state) {
  for (auto _ : state) {
    std::string out = webbrowser::percentEncodeUTF8(field());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(field().size()));
}

void BM_CurlEasyEscape(benchmark::State& state) {
  CURL* curl = curl_easy_init();
  for (auto _ : state) {
    char* out = curl_easy_escape(curl, field().data(), static_cast<int>(field().size()));
    benchmark::DoNotOptimize(out);
    curl_free(out);
  }
  curl_easy_cleanup(curl);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(field().size()));
}

} // namespace

BENCHMARK(BM_PercentEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurlEasyEscape)->Unit(benchmark::kMicrosecond);
