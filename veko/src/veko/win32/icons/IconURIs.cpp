/*
 * Builds the icon URIs that carry an index or a handle, each under its own scheme.
 */
#include "veko/win32/icons/IconURIs.h"

#include "veko/text/CStringFormat.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/icons/CWin32IconHandleURI.h"

namespace veko::win32 {

P<IURI> makeSystemIconURI(int32_t index) {
  CStringFormat text(String::fromLiteral("winsysicon:%d"));
  text << index;
  return CURI::create(text.toString());
}

P<IURI> makeIconHandleURI(IconHandle handle) {
  return P<IURI>(new CWin32IconHandleURI(handle), adoptRef);
}

P<IURI> makeIconFileURI(const String& path, int32_t index) {
  P<IURI> file = getPathes()->nativePathToURI(path);
  CStringFormat fragment(String::fromLiteral("%d"));
  fragment << index;
  // The index goes into the fragment, so index 2 ends the URI in "#2", and the path stays that of
  // the file. A host is kept when the file URI has one.
  return CURI::create(String::fromLiteral("iconfile"), file->getPath(), file->hasHost() ? file->getHost() : String(),
                      String(), String(), String(), fragment.toString());
}

} // namespace veko::win32
