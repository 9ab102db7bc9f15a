/*
 * Builds the command with which a track list's command thread asks one track to open or close its
 * source; clone repeats the id and the direction.
 */
#include "qmx2/tracks/COpenThreadIndependentCommand.h"

namespace qmx2::common {

veko::P<COpenThreadIndependentCommand> makeOpenCommand(const veko::String& trackId, bool isOpen) {
  return veko::makeP<COpenThreadIndependentCommand>(trackId, isOpen);
}

veko::String COpenThreadIndependentCommand::getName() {
  return veko::String::fromLatin1("COpenThreadIndependentCommand");
}

veko::String COpenThreadIndependentCommand::getTrackId() { return trackId; }

veko::P<ITrackCommand> COpenThreadIndependentCommand::clone() { return makeOpenCommand(trackId, isOpen); }

} // namespace qmx2::common
