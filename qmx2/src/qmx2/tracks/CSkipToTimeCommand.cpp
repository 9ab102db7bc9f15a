/*
 * Carries the target of a seek, which CTracklist::processCommand recognises by name before it
 * casts.
 */
#include "qmx2/tracks/CSkipToTimeCommand.h"

namespace qmx2::common {

veko::P<CSkipToTimeCommand> createSkipToTimeCommand(double time) { return veko::makeP<CSkipToTimeCommand>(time); }

// Has to stay equal to the text that CTracklist::processCommand compares.
veko::String CSkipToTimeCommand::getName() { return veko::String::fromLatin1("CSkipToTimeCommand"); }

veko::String CSkipToTimeCommand::getTrackId() { return veko::String::fromLatin1(""); }

veko::P<ITrackCommand> CSkipToTimeCommand::clone() { return createSkipToTimeCommand(time); }

} // namespace qmx2::common
