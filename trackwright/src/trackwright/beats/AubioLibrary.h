#pragma once

// aubio's parts (phase vocoder, peak picker, beat tracker) are declared
// only in its unstable headers.
#define AUBIO_UNSTABLE 1
#include <aubio/aubio.h>

#include "trackwright/beats/CAubioLog.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/win32/IDynamicLibrary.h"

namespace aubiolib {

// aubio's C interface on Debian (libaubio5).
inline constexpr const char* AubioSoname = "libaubio.so.5";

// The aubio functions beat detection calls, typed from aubio's own header.
#define TRACKWRIGHT_AUBIO_FUNCTIONS(X)                                                                           \
  X(new_aubio_pvoc) X(del_aubio_pvoc) X(aubio_pvoc_do) X(new_aubio_specdesc) X(del_aubio_specdesc)                \
  X(aubio_specdesc_do) X(new_aubio_peakpicker) X(del_aubio_peakpicker) X(aubio_peakpicker_do)                     \
  X(aubio_peakpicker_set_threshold) X(aubio_peakpicker_get_thresholded_input) X(new_aubio_beattracking)           \
  X(del_aubio_beattracking) X(aubio_beattracking_do) X(aubio_beattracking_get_bpm)                                \
  X(aubio_beattracking_get_confidence) X(new_cvec) X(del_cvec) X(new_fvec) X(del_fvec) X(aubio_silence_detection) \
  X(aubio_next_power_of_two) X(aubio_log_set_function) X(aubio_log_reset)

struct AubioFunctions {
#define TRACKWRIGHT_AUBIO_POINTER(name) decltype(&::name) name = nullptr;
  TRACKWRIGHT_AUBIO_FUNCTIONS(TRACKWRIGHT_AUBIO_POINTER)
#undef TRACKWRIGHT_AUBIO_POINTER
};

// aubio loaded on first use, so a host that never detects beats does not
// map it and the media libraries it pulls in. While loaded, aubio's log
// lines go through the log bridge.
class CAubioLibrary : public veko::CObject {
public:
  // Throws veko::CError naming the library when it does not load or lacks
  // a function.
  explicit CAubioLibrary(const char* soname);
  ~CAubioLibrary() override;

  const AubioFunctions& get() const { return functions; }

private:
  veko::P<veko::IDynamicLibrary> library;
  AubioFunctions functions;
  veko::P<CAubioLog> logBridge;
};

// The process's aubio, loaded by the first call; throws as the constructor
// when it cannot be loaded, and tries again on the next call.
veko::P<CAubioLibrary> getAubioLibrary();

// Tests: the soname the next load uses; a loaded library is let go (who
// holds it keeps it). The program always loads AubioSoname.
void setAubioLibraryName(const char* soname);

} // namespace aubiolib
