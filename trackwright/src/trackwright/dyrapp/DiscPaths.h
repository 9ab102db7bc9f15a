#pragma once

#include "veko/text/String.h"

namespace veko {
class IURI;
}

namespace dyrapp {

class IDisc;

// The engine's path of a URI: its path with "/" separators and no trailing
// "/". Local paths ("file" URIs) stay absolute: the engine takes absolute
// source files only.
veko::String discPathOf(const veko::IURI& uri);
// The disc path of a URI below a disc's root; a "file" root's own path is cut
// off the front.
veko::String relativeDiscPath(const veko::IURI& uri, const veko::IURI& root);
// What a file view shows for a disc: the title of a virtual disc (or the
// localized "[No Title]"), else "Title (path)".
veko::String discDisplayName(IDisc& disc);

} // namespace dyrapp
