/*
 * Builds the message that switches tracks on or off; clone goes through the same factory, so the
 * copy carries the same id and flag.
 */
#include "qmx2/tracks/CEnableTrackCommand.h"

namespace qmx2::common {

veko::P<CEnableTrackCommand> createEnableTrackCommand(const veko::String& trackId, bool enable) {
  return veko::makeP<CEnableTrackCommand>(trackId, enable);
}

veko::String CEnableTrackCommand::getName() { return veko::String::fromLatin1("CEnableTrackCommand"); }

veko::String CEnableTrackCommand::getTrackId() { return trackId; }

veko::P<ITrackCommand> CEnableTrackCommand::clone() { return createEnableTrackCommand(trackId, enable); }

} // namespace qmx2::common
