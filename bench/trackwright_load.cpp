// Starting a C program that links libtrackwright.so and exits at once,
// beside an empty C program: what loading the library costs a host.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

// Starts the program and waits for it; a failed start or exit ends the run.
void spawnAndWait(benchmark::State& state, const char* program) {
  char* argv[] = {const_cast<char*>(program), nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    if (::posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("the program did not start");
      return;
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program failed");
      return;
    }
  }
}

void BM_LoadTrackwright(benchmark::State& state) { spawnAndWait(state, TRACKWRIGHT_LOAD_PROGRAM); }
void BM_LoadEmptyProgram(benchmark::State& state) { spawnAndWait(state, EMPTY_PROGRAM); }

} // namespace

BENCHMARK(BM_LoadTrackwright)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LoadEmptyProgram)->Unit(benchmark::kMicrosecond)->UseRealTime();
