#pragma once

#include "veko/text/String.h"

namespace veko {
class IURI;
}

namespace qmx2::common {

// The text of a URI as it may go into a log: without its user-info, which
// may hold a password. "NULL" for no URI.
veko::String uriLogText(const veko::IURI* uri);

} // namespace qmx2::common
