/*
 * The owned flag is swapped atomically, so of the destructor and the takeHandle calls just one
 * gets to destroy or pass on the handle.
 */
#include "veko/win32/icons/CWin32IconHandleURI.h"

#include <string>

namespace veko::win32 {

CWin32IconHandleURI::CWin32IconHandleURI(IconHandle h)
    : CURI(String::fromLiteral("winHandle"), String::fromUTF8("/" + std::to_string(h)), String()), handle(h) {}

CWin32IconHandleURI::~CWin32IconHandleURI() {
  if (owned.exchange(false)) destroyHandle(handle);
}

IconHandle CWin32IconHandleURI::takeHandle() { return owned.exchange(false) ? handle : 0; }

} // namespace veko::win32
