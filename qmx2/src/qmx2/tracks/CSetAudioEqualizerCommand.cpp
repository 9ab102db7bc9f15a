/*
 * Carries a set of equaliser gains as one command; the factory moves the vector in, while clone
 * passes a copy, so the two commands share no storage.
 */
#include "qmx2/tracks/CSetAudioEqualizerCommand.h"

namespace qmx2::audio {

veko::P<CSetAudioEqualizerCommand> createSetAudioEqualizerCommand(const veko::String& trackId,
                                                                  std::vector<double> bands) {
  return veko::makeP<CSetAudioEqualizerCommand>(trackId, std::move(bands));
}

double CSetAudioEqualizerCommand::getBandValue(int32_t index) {
  // Negative indexes must stop here, as the cast below would turn -1 into a huge one.
  if (index < 0 || index >= getBandCount()) return 0.0;
  return bands[static_cast<size_t>(index)];
}

veko::String CSetAudioEqualizerCommand::getName() { return veko::String::fromLatin1("CSetAudioEqualizerCommand"); }

veko::String CSetAudioEqualizerCommand::getTrackId() { return trackId; }

veko::P<qmx2::common::ITrackCommand> CSetAudioEqualizerCommand::clone() {
  return createSetAudioEqualizerCommand(trackId, bands);
}

} // namespace qmx2::audio
