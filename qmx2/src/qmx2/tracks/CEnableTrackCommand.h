#pragma once

#include "qmx2/tracks/ITrackCommand.h"
#include "veko/base/CObject.h"

namespace qmx2::common {

// Switches a track (or track list) on or off; an empty id addresses all.
class CEnableTrackCommand : public veko::CObject, public virtual ITrackCommand {
public:
  CEnableTrackCommand(const veko::String& trackId, bool enable) : trackId(trackId), enable(enable) {}

  virtual bool getEnable() { return enable; }

  veko::String getName() override;
  veko::String getTrackId() override;
  veko::P<ITrackCommand> clone() override;

private:
  veko::String trackId;
  bool enable;
};

veko::P<CEnableTrackCommand> createEnableTrackCommand(const veko::String& trackId, bool enable);

} // namespace qmx2::common
