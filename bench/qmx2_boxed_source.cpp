// Chunks per second of a boxed source (4096-frame stereo 16-bit chunks of
// the slave tests' plug-in, read through the slave) beside the same plug-in
// in process, and the open-to-first-chunk latency of a boxed source. The
// boxed source's sample bytes come through the ring it shares with the
// slave, which reads ahead while the chunks are used.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/context/CQMXContextAudio.h"
#include "qmx2/plugin/CPluginModule.h"
#include "qmx2/plugin/ParamRecords.h"
#include "qmx2/remote/CEncapsulatedSource.h"
#include "qmx2/remote/CPluginModuleBoxed.h"
#include "qmx2/sources/IAudioSource.h"
#include "veko/base/Cast.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"

namespace {

using namespace qmx2::common;
using veko::P;

#ifdef QMX2_SLAVE_TEST_DIR
P<veko::IURI> fileURI(const std::string& name) {
  return veko::getPathes()->nativePathToURI(veko::String::fromUTF8(std::string(QMX2_SLAVE_TEST_DIR) + "/" + name));
}

struct Setup {
  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  IQMXPlugin::SSourceParams params = makeSourceParams(44100, 2, 2, true);
  Setup() {
    ::setenv("TRACKWRIGHT_HOME", QMX2_SLAVE_TEST_DIR, 1);
    // QMX2_BENCH_RING: the boxed sources' ring in bytes, to compare sizes.
    if (const char* r = std::getenv("QMX2_BENCH_RING")) CEncapsulatedSource::setRingBytes(std::atoi(r));
  }
};

// 2000 chunks of 4096 frames: 185.8 s of audio a pass.
int64_t readAll(ISource* source) {
  int64_t chunks = 0;
  auto* audio = veko::castTo<IAudioSource>(source);
  while (P<qmx2::audio::IAudioChunk> c = audio->getNextAudioChunk()) {
    benchmark::DoNotOptimize(c->getData());
    ++chunks;
  }
  return chunks;
}

void runSource(benchmark::State& state, IQMXPlugin& plugin, Setup& s) {
  int64_t chunks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    P<ISource> source = plugin.tryCreateSource(fileURI("long.tst").get(), 2, false, &s.params);
    source->open();
    state.ResumeTiming();
    chunks += readAll(source.get());
    state.PauseTiming();
    source->close();
    source = nullptr;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(chunks);
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(chunks) * 4096 / 44100,
                                                    benchmark::Counter::kIsRate);
}

void BM_InProcessSourceChunks(benchmark::State& state) {
  Setup s;
  P<IQMXPlugin> plugin = createPluginModule(s.context.get(), *fileURI("qmx2_slavetest.so"));
  runSource(state, *plugin, s);
}

void BM_BoxedSourceChunks(benchmark::State& state) {
  Setup s;
  P<CPluginModuleBoxed> plugin = veko::makeP<CPluginModuleBoxed>(s.context.get(), veko::String::fromLatin1("qmx2_slavetest"), nullptr);
  runSource(state, *plugin, s);
}

void BM_BoxedOpenToFirstChunk(benchmark::State& state) {
  Setup s;
  P<CPluginModuleBoxed> plugin = veko::makeP<CPluginModuleBoxed>(s.context.get(), veko::String::fromLatin1("qmx2_slavetest"), nullptr);
  for (auto _ : state) {
    P<ISource> source = plugin->tryCreateSource(fileURI("a.tst").get(), 2, false, &s.params);
    source->open();
    benchmark::DoNotOptimize(veko::castTo<IAudioSource>(source.get())->getNextAudioChunk());
    state.PauseTiming();
    source->close();
    source = nullptr;
    state.ResumeTiming();
  }
}
#else
void BM_InProcessSourceChunks(benchmark::State& state) { state.SkipWithError("built without the slave tests"); }
void BM_BoxedSourceChunks(benchmark::State& state) { state.SkipWithError("built without the slave tests"); }
void BM_BoxedOpenToFirstChunk(benchmark::State& state) { state.SkipWithError("built without the slave tests"); }
#endif

} // namespace

// Wall time: the boxed source's work is mostly in the slave's threads.
BENCHMARK(BM_InProcessSourceChunks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoxedSourceChunks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoxedOpenToFirstChunk)->Unit(benchmark::kMillisecond);
