// Starting wx in the benchmarks that need it: its base for strings, files
// and XML, or the toolkit on the display for bitmaps, fonts and windows.
#pragma once

#include <cstdlib>
#include <functional>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

namespace bench {

// wx's base, once per process and kept to its end.
inline void startWxBase() {
  static wxInitializer* initializer = new wxInitializer;
  (void)initializer;
}

// The toolkit on the display, once per process, for benchmarks run by
// benchmark_main; false without a display.
inline bool startWxGui() {
  static const bool started = [] {
    if (!std::getenv("DISPLAY")) return false;
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
  }();
  return started;
}

// The main() of a benchmark program whose fixtures need the toolkit up
// before any benchmark runs: setUp after the start (false ends the program
// as failed), tearDown after the benchmarks, before wx ends.
inline int runWithWxGui(int argc, char** argv, const std::function<bool()>& setUp = {},
                        const std::function<void()>& tearDown = {}) {
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) return 1;
  if (setUp && !setUp()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (tearDown) tearDown();
  wxEntryCleanup();
  return 0;
}

} // namespace bench
