#pragma once

#include "veko/text/String.h"

namespace veko {
class IURI;
}

namespace trackwright {

// Why no plug-in opened a source for the URI, said as the user can act on
// it: what opening the file says when it fails (missing, no regular file,
// not readable; opened without blocking), else what the plug-ins said when
// they refused it (a sample format they do not make, content they do not
// read); empty when neither says anything.
veko::String unopenedSourceReason(veko::IURI& uri);

} // namespace trackwright
