#pragma once

#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {

class IURI;

// Stand-in for the system root object's temporary files until the root
// object exists: a new empty file with a unique name (mkstemps) in $TMPDIR,
// or /tmp when it is not set, readable and writable by the user only.
// Throws the system error when no file can be made.
P<IURI> createTempFile(const String& prefix, const String& suffix);
// Removes the file of a "file" URI; false when there was none to remove.
bool deleteTempFile(const IURI& uri);

} // namespace veko
