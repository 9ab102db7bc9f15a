#pragma once

#include <cstdint>

#include "qmx2/tracks/ITrackCommand.h"
#include "veko/base/CObject.h"

namespace trackwright {

// Sets one band of one equaliser of the tracks that get it; the track list
// hands it to every track. Immutable; the value is whole.
class CSetEqualizerValueCommand : public veko::CObject, public virtual qmx2::common::ITrackCommand {
public:
  static constexpr const char16_t* Name = u"SetEqualizerValueCommand";

  // value is truncated toward zero (and clamped to the int32 range).
  CSetEqualizerValueCommand(const veko::String& trackId, int32_t equalizerIndex, int32_t bandIndex, double value);

  veko::String getName() override;
  veko::String getTrackId() override { return trackId; }
  veko::P<qmx2::common::ITrackCommand> clone() override;

  int32_t getEqualizerIndex() const { return equalizerIndex; }
  int32_t getBandIndex() const { return bandIndex; }
  double getValue() const { return static_cast<double>(value); }

private:
  const veko::String trackId;
  const int32_t equalizerIndex;
  const int32_t bandIndex;
  const int32_t value;
};

} // namespace trackwright
