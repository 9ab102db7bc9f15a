#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace veko {

String getURIDisplayText(IURI& uri, bool otherSchemes) {
  if (!uri.hasScheme() || uri.isScheme(String::fromLatin1("file"))) return uri.getPath();
  return otherSchemes ? uri.toString() : String::emptyUTF8();
}

} // namespace veko
