#pragma once

#include <cstddef>

namespace dyrapp {

// The 15-entry callback table through which the engine pulls a track's PCM
// from a CStreamContext, on its own threads. Every entry holds the
// application lock while it runs and never lets an exception reach the
// engine.
struct PcmStreamCallbacks {
  static constexpr size_t EntryCount = 15;
  // The filled table; it lives as long as the process.
  static void* const* table();
};

} // namespace dyrapp
