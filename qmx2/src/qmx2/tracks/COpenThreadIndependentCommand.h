#pragma once

#include "qmx2/tracks/ITrackCommand.h"
#include "veko/base/CObject.h"

namespace qmx2::common {

// Sent by a track list's command thread: the receiving track opens (isOpen)
// or closes its source away from the thread that mixes.
class COpenThreadIndependentCommand : public veko::CObject, public virtual ITrackCommand {
public:
  COpenThreadIndependentCommand(const veko::String& trackId, bool isOpen) : trackId(trackId), isOpen(isOpen) {}

  veko::String getName() override;
  veko::String getTrackId() override;
  veko::P<ITrackCommand> clone() override;

  veko::String trackId;
  bool isOpen;
};

veko::P<COpenThreadIndependentCommand> makeOpenCommand(const veko::String& trackId, bool isOpen);

} // namespace qmx2::common
