// A 10-minute WAV encoded to FLAC through the exports, beside the same
// plug-ins driven through the framework directly; FetchStreamSamples over
// the same file beside a plain sample-reader pass.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchWav.h"

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/encoding/CAudioEncoder.h"
#include "qmx2/encoding/CSampleReader.h"
#include "qmx2/plugin/IPluginHandler.h"
#include "qmx2/sources/IAudioFormat.h"
#include "qmx2/sources/IAudioSource.h"
#include "trackwright.h"
#include "trackwright/app/CApp.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/uri/CURI.h"

namespace {

using veko::P;

// Times encoding and sample reading two ways: through the exported handle functions, and through
// framework objects reached from the running app. The benchmarks share one fixture, built on first
// use, which writes a synthetic WAV and starts the library, then shuts it down and deletes the
// folder at exit. Each pass makes its own source and releases it, so that setup and teardown are
// part of the measured time.
constexpr int32_t Rate = 44100;

// Ten minutes; BENCH_TRACKWRIGHT_SECONDS makes a shorter file for the
// checks that run each benchmark alone.
double fixtureSeconds() {
  const char* given = std::getenv("BENCH_TRACKWRIGHT_SECONDS");
  // Text that is not a number becomes 0.0, so an unset, malformed, zero or negative value falls
  // back to 600 seconds.
  double seconds = given ? std::atof(given) : 0.0;
  return seconds > 0.0 ? seconds : 600.0;
}

struct SFiles {
  std::filesystem::path folder;
  std::string wavUri, flacUri;
  SFiles() {
    ::setenv("TRACKWRIGHT_HOME", TRACKWRIGHT_BIN_DIR, 1);
    // The process id keeps runs going on at the same time out of each other's folder.
    folder = std::filesystem::temp_directory_path() / ("bench-trackwright-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const uint32_t frames = static_cast<uint32_t>(fixtureSeconds() * Rate);
    std::ofstream out(folder / "ten.wav", std::ios::binary);
    bench::writeStereo16Header(out, Rate, frames);
    std::vector<char> block(static_cast<size_t>(Rate) * 4);
    for (uint32_t f = 0; f < frames; f += Rate) {
      for (int32_t i = 0; i < Rate; ++i) {
        // A chord with a slow sweep: something the encoder has to work at.
        double t = static_cast<double>(f + i) / Rate;
        // The amplitudes add up to at most 10000, well inside 16 bits. The second tone's phase
        // grows with t squared, so its pitch is 200 + 20t Hz: 200 at the start, 12200 after ten
        // minutes, still below half the sample rate.
        auto v = static_cast<int16_t>(6000.0 * std::sin(2.0 * M_PI * 440.0 * t) +
                                      4000.0 * std::sin(2.0 * M_PI * (200.0 + 10.0 * t) * t));
        for (int c = 0; c < 2; ++c) {
          // WAV stores samples low byte first, so 0x1234 goes out as 34 12. Both channels get the
          // same value.
          block[static_cast<size_t>(i) * 4 + c * 2] = static_cast<char>(v & 0xff);
          block[static_cast<size_t>(i) * 4 + c * 2 + 1] = static_cast<char>((v >> 8) & 0xff);
        }
      }
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    out.close();
    wavUri = "file://" + (folder / "ten.wav").string();
    flacUri = "file://" + (folder / "ten.flac").string();
    if (TRACKWRIGHT_InitStartup() != 0) std::abort();
  }
  ~SFiles() {
    // The library is shut down before the folder holding its input and output files is removed.
    TRACKWRIGHT_DeInitAll();
    std::filesystem::remove_all(folder);
  }
};

SFiles& files() {
  // Built once, by whichever benchmark runs first, and destroyed at normal program exit.
  static SFiles made;
  return made;
}

// Making the fixtures starts the library: a benchmark run on its own asks
// for them before it asks for the library's objects.
P<trackwright::CApp> startedApp() {
  files();
  return trackwright::currentApp();
}

// Copies each char into one UTF-16 unit without decoding, so the text has to be ASCII.
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

P<veko::IURI> uri(const std::string& text) { return veko::CURI::create(veko::String::fromUTF8(text)); }

void BM_Encode_Exports(benchmark::State& state) {
  // Asking for the fixture here keeps writing the WAV and starting the library out of the timed
  // loop.
  std::u16string wav = wide(files().wavUri), flac = wide(files().flacUri);
  for (auto _ : state) {
    TRACKWRIGHT_Handle* source = TRACKWRIGHT_CreateAudioSourceFromURI(wav.c_str(), Rate, 2, 2, 0);
    TRACKWRIGHT_Handle* format = TRACKWRIGHT_CreateAudioFormatFromURI(flac.c_str(), Rate, 2, 2, 0.0, 0, 0, 0);
    TRACKWRIGHT_Handle* encoder = TRACKWRIGHT_CreateAudioEncoder(source, format);
    if (!encoder || TRACKWRIGHT_AudioEncoder_Encode(encoder) != 0) state.SkipWithError("encoding failed");
    // Destroys in reverse order of creation: the encoder goes before the format and source it was
    // made from.
    for (TRACKWRIGHT_Handle* h : {encoder, format, source}) TRACKWRIGHT_Handle_Destroy(h);
  }
}

void BM_Encode_Framework(benchmark::State& state) {
  P<trackwright::CApp> app = startedApp();
  P<veko::IURI> wav = uri(files().wavUri), flac = uri(files().flacUri);
  for (auto _ : state) {
    P<qmx2::common::IAudioSource> source =
        app->getReadPluginHandler()->openAudioSourceDefault(wav.get(), Rate, 2, 2, false);
    P<qmx2::common::IAudioFormat> format =
        app->getWritePluginHandler()->createAudioFormatDefault(flac.get(), Rate, 2, 2, 0);
    if (!source || !format) {
      state.SkipWithError("no source or writer");
      // SkipWithError does not leave the loop by itself, and the code below dereferences both
      // pointers.
      break;
    }
    // The encoder is given raw pointers; source and format are declared earlier in the same scope,
    // so they are released after it.
    auto encoder = veko::makeP<qmx2::common::CAudioEncoder>(app->getWriteContext().get(), source.get(), format.get());
    encoder->encode();
    // Runs inside the timed loop while source, format and encoder are still alive, so clearing the
    // pool counts toward each pass.
    if (P<veko::IMemoryManager> pool = app->getWriteContext()->getMemoryManager()) pool->clear();
  }
}

// The callback is a plain function with no captured state, so its tally lives at namespace scope.
// It keeps growing across passes.
int64_t fetchedBlocks = 0;
uint8_t countBlock(TRACKWRIGHT_Handle*, double, const float* samples, int32_t count, int32_t) {
  // Reading the last value needs a count of at least 1.
  benchmark::DoNotOptimize(samples[count - 1]);
  ++fetchedBlocks;
  return 1;
}

// A waveform of 100 values a second, as an editor draws one.
void BM_FetchStreamSamples_Exports(benchmark::State& state) {
  std::u16string wav = wide(files().wavUri);
  for (auto _ : state) {
    TRACKWRIGHT_Handle* source = TRACKWRIGHT_CreateAudioSourceFromURI(wav.c_str(), Rate, 2, 2, 0);
    // A step of 0.01 s is 441 frames at 44100 Hz, about 60000 values for ten minutes. Zero means
    // failure here, whereas the encode export returns zero for success.
    if (!TRACKWRIGHT_AudioSource_FetchStreamSamples(source, countBlock, 0.01, 0)) state.SkipWithError("fetch failed");
    TRACKWRIGHT_Handle_Destroy(source);
  }
  benchmark::DoNotOptimize(fetchedBlocks);
}

// The same reads through the sample reader, keeping one frame a step.
void BM_ReadSamples_Framework(benchmark::State& state) {
  P<trackwright::CApp> app = startedApp();
  P<veko::IURI> wav = uri(files().wavUri);
  for (auto _ : state) {
    P<qmx2::common::IAudioSource> source =
        app->getReadPluginHandler()->openAudioSourceDefault(wav.get(), Rate, 2, 2, false);
    if (!source) {
      state.SkipWithError("no source");
      break;
    }
    source->open();
    P<qmx2::common::CSampleReader> reader = qmx2::common::createSampleReader(app->getReadContext().get(), source.get());
    int64_t sum = 0;
    while (reader->hasMoreData()) {
      // 441 frames match the 0.01 s step of the export benchmark.
      P<qmx2::audio::IAudioChunk> chunk = reader->read(441);
      // A null chunk ends the pass even though the reader reported more data.
      if (!chunk) break;
      // Four bytes are one stereo 16-bit frame, so the check stops an empty or shorter chunk from
      // being read. Only the first channel's sample is added.
      if (chunk->getSize() >= 4) sum += reinterpret_cast<const int16_t*>(chunk->getData())[0];
    }
    // Using the sum keeps the compiler from dropping the sample loads.
    benchmark::DoNotOptimize(sum);
    source->close();
  }
}

// A fixed count of two passes replaces the library's own search for an iteration count, which
// bounds the run time with such a long file.
BENCHMARK(BM_Encode_Exports)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Encode_Framework)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FetchStreamSamples_Exports)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadSamples_Framework)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
