/*
 * Gets the display text by handing both arguments unchanged to the path service.
 */
#include "veko/text/String.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"

namespace veko {

String getURIDisplayText(const IURI& uri, bool otherSchemes) {
  return getPathes()->uriToNativePath(uri, otherSchemes);
}

} // namespace veko
