#pragma once

#include "qmx2/tracks/ITrackCommand.h"
#include "veko/base/CObject.h"

namespace qmx2::common {

// The seek: every track and track list acts on it. Receivers read time
// directly (seconds on the track list's time line).
class CSkipToTimeCommand : public veko::CObject, public virtual ITrackCommand {
public:
  explicit CSkipToTimeCommand(double time) : time(time) {}

  veko::String getName() override;
  veko::String getTrackId() override;
  veko::P<ITrackCommand> clone() override;

  double time;
};

veko::P<CSkipToTimeCommand> createSkipToTimeCommand(double time);

} // namespace qmx2::common
