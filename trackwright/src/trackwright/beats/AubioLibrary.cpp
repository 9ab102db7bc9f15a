/*
 * Loads aubio by soname, fills a table of its functions and routes its log to the bridge. One
 * mutex-guarded state holds the shared library and the name for the next load.
 */
#include "trackwright/beats/AubioLibrary.h"

#include <mutex>
#include <string>

#include "trackwright/app/SonameLibrary.h"
#include "veko/errors/CException.h"

namespace aubiolib {

namespace {

struct LoadState {
  std::mutex mutex;
  std::string soname = AubioSoname;
  veko::P<CAubioLibrary> loaded;
};

LoadState& loadState() {
  static LoadState state;
  return state;
}

} // namespace

CAubioLibrary::CAubioLibrary(const char* soname) {
  // A null soname becomes empty text, as std::string must not be built from null.
  const std::string name = soname ? soname : "";
  library = trackwright::loadLibraryBySoname(soname);
  if (!library) throw veko::CError(veko::String::fromLatin1(("Could not load the aubio library " + name + ".").c_str()));
#define TRACKWRIGHT_AUBIO_LOOK_UP(symbol)                                                                  \
  functions.symbol = reinterpret_cast<decltype(functions.symbol)>(                                          \
      library->getSymbol(veko::String::fromLatin1(#symbol)));                                               \
  if (!functions.symbol)                                                                                    \
    throw veko::CError(veko::String::fromLatin1(("The aubio library " + name + " lacks " #symbol ".").c_str()));
  // Expands to one lookup per listed function; the first one missing throws.
  TRACKWRIGHT_AUBIO_FUNCTIONS(TRACKWRIGHT_AUBIO_LOOK_UP)
#undef TRACKWRIGHT_AUBIO_LOOK_UP
  logBridge = getAubioLog();
  // aubio gets a raw pointer, so the logBridge member keeps its target alive.
  functions.aubio_log_set_function(&aubioLogCallback, logBridge.get());
}

CAubioLibrary::~CAubioLibrary() {
  // aubio must let go of the bridge before the members are released.
  if (logBridge) functions.aubio_log_reset();
}

veko::P<CAubioLibrary> getAubioLibrary() {
  LoadState& state = loadState();
  std::lock_guard<std::mutex> lock(state.mutex);
  // A throwing load leaves this null, so the next call tries again.
  if (!state.loaded) state.loaded = veko::makeP<CAubioLibrary>(state.soname.c_str());
  return state.loaded;
}

void setAubioLibraryName(const char* soname) {
  LoadState& state = loadState();
  // Declared before the lock, so it is destroyed after the mutex is released and a library's
  // destructor runs outside it.
  veko::P<CAubioLibrary> previous;
  std::lock_guard<std::mutex> lock(state.mutex);
  state.soname = soname ? soname : "";
  previous = std::move(state.loaded);
}

} // namespace aubiolib
