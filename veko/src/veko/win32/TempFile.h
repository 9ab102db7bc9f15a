#pragma once

#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {

class IURI;

// Shorthands for code below the root object: the root object's
// createTempFile (a new empty file with a unique name in the user's private
// temporary folder, listed for deleteTempFiles) and deleteFile.
P<IURI> createTempFile(const String& prefix, const String& suffix);
// Removes the file of a "file" URI; false when there was none to remove.
bool deleteTempFile(const IURI& uri);

} // namespace veko
