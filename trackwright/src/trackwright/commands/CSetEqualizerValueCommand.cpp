/*
 * Builds the command that carries a track id, an equaliser index, a band index and a whole value.
 * The value is cut once, in the constructor, so a clone made from the stored integer holds the
 * same one.
 */
#include "trackwright/commands/CSetEqualizerValueCommand.h"

#include <cmath>
#include <limits>

namespace trackwright {

namespace {

// A double outside int32 (or NaN) would make the truncating cast undefined.
int32_t truncated(double value) {
  // NaN fails both comparisons below, so it is caught first. 2.9 gives 2, -2.9 gives -2 and 1e10
  // gives 2147483647.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

} // namespace

CSetEqualizerValueCommand::CSetEqualizerValueCommand(const veko::String& trackId, int32_t equalizerIndex,
                                                     int32_t bandIndex, double value)
    : trackId(trackId), equalizerIndex(equalizerIndex), bandIndex(bandIndex), value(truncated(value)) {}

veko::String CSetEqualizerValueCommand::getName() { return veko::String::fromLiteral(Name); }

veko::P<qmx2::common::ITrackCommand> CSetEqualizerValueCommand::clone() {
  return veko::makeP<CSetEqualizerValueCommand>(trackId, equalizerIndex, bandIndex, static_cast<double>(value));
}

} // namespace trackwright
