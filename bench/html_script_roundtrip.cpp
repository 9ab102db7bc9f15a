// A 1 MB value tree handed to page script and back through the WebKit
// bridge, beside JavaScriptCore alone parsing and writing the same text as
// JSON in one context. Needs an X display (run it under Xvfb).
#include <benchmark/benchmark.h>

#include <gtk/gtk.h>
#include <jsc/jsc.h>

#include <cstdio>
#include <string>

#include "html/js/BasicObject.h"
#include "html/js/JSON.h"
#include "html/js/Primitive.h"
#include "html/webkit/CWebKitEngine.h"
#include "veko/base/Cast.h"

namespace {

using namespace html;

// Records of texts, numbers, flags and nested lists, as a page would get them.
const std::string& document() {
  static const std::string text = [] {
    std::string t = "[";
    for (int i = 0; t.size() < 1024 * 1024; ++i) {
      if (i) t += ",";
      t += "{\"id\":" + std::to_string(i) + ",\"name\":\"Track " + std::to_string(i) +
           "\",\"length\":" + std::to_string(i * 0.25) +
           ",\"ok\":true,\"tags\":[\"rock\",\"live\"],\"meta\":{\"year\":1999,\"rate\":44100}}";
    }
    return t + "]";
  }();
  return text;
}

veko::P<webkit::CWebKitEngine>& page() {
  static auto* made = new veko::P<webkit::CWebKitEngine>(webkit::CWebKitEngine::create());
  return *made;
}

void BM_BridgeRoundTrip(benchmark::State& state) {
  veko::P<js::Value> tree = js::JSON::parseUTF8(document());
  // The page's side: it reads the tree and gives it back as text.
  js::Handler echo = page()->evaluate(veko::String("(function (x) { return JSON.stringify(x); })"), 10000);
  auto* function = veko::castTo<js::Function>(echo.get());
  if (!function) {
    state.SkipWithError("no page function");
    return;
  }
  for (auto _ : state) {
    js::Arguments args;
    args.add(tree.get());
    js::Handler text = function->call(args);
    auto* s = veko::castTo<js::String>(text.get());
    veko::P<js::Value> back = js::JSON::parseUTF8(s ? s->getText().toStdString() : std::string("null"));
    benchmark::DoNotOptimize(back.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document().size()));
}

void BM_JavaScriptCoreJson(benchmark::State& state) {
  JSCContext* context = jsc_context_new();
  JSCValue* text = jsc_value_new_string(context, document().c_str());
  jsc_context_set_value(context, "text", text);
  for (auto _ : state) {
    JSCValue* result = jsc_context_evaluate(context, "JSON.stringify(JSON.parse(text))", -1);
    gchar* out = jsc_value_to_string(result);
    benchmark::DoNotOptimize(out);
    g_free(out);
    g_object_unref(result);
  }
  g_object_unref(text);
  g_object_unref(context);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document().size()));
}

BENCHMARK(BM_BridgeRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JavaScriptCoreJson)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no X display: run this benchmark under Xvfb\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  page()->shutdown();
  return 0;
}
