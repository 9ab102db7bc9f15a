#pragma once

#include <cstdint>
#include <vector>

#include "qmx2/tracks/ITrackCommand.h"
#include "veko/base/CObject.h"

namespace qmx2::audio {

// New equaliser band gains (dB) for the addressed track; an empty id
// addresses all.
class CSetAudioEqualizerCommand : public veko::CObject, public virtual qmx2::common::ITrackCommand {
public:
  CSetAudioEqualizerCommand(const veko::String& trackId, std::vector<double> bands)
      : trackId(trackId), bands(std::move(bands)) {}

  virtual int32_t getBandCount() { return static_cast<int32_t>(bands.size()); }
  // 0.0 for an index outside the bands.
  virtual double getBandValue(int32_t index);

  veko::String getName() override;
  veko::String getTrackId() override;
  veko::P<qmx2::common::ITrackCommand> clone() override;

private:
  veko::String trackId;
  std::vector<double> bands;
};

veko::P<CSetAudioEqualizerCommand> createSetAudioEqualizerCommand(const veko::String& trackId,
                                                                  std::vector<double> bands);

} // namespace qmx2::audio
