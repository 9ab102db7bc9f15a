/*
 * Forwards the creation and deletion of temporary files to the object that getSystem returns, and
 * keeps no state.
 */
#include "veko/win32/TempFile.h"

#include "veko/system/ISystem.h"
#include "veko/uri/IURI.h"

namespace veko {

P<IURI> createTempFile(const String& prefix, const String& suffix) {
  return getSystem()->createTempFile(prefix, suffix);
}

bool deleteTempFile(const IURI& uri) { return getSystem()->deleteFile(uri); }

} // namespace veko
