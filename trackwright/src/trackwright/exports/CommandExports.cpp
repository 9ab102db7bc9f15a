// Track commands for the host.
#include "trackwright.h"
#include "trackwright/commands/CSetEqualizerValueCommand.h"
#include "trackwright/frame/CInstanceWrapper.h"
#include "trackwright/frame/ExportFrame.h"

extern "C" {

TRACKWRIGHT_Handle* TRACKWRIGHT_CreateSetEqualizerTrackCommand(const char16_t* trackId, int32_t equalizerIndex,
                                                              int32_t bandIndex, double value) {
  // With the frame, unlike the original: no failure may cross the C interface.
  return trackwright::runExport<TRACKWRIGHT_Handle*>(nullptr, [&] {
    veko::String id = trackId ? veko::String::copyWChar(trackId) : veko::String();
    auto command = veko::makeP<trackwright::CSetEqualizerValueCommand>(id, equalizerIndex, bandIndex, value);
    return veko::wrapObject(command.get());
  });
}

} // extern "C"
