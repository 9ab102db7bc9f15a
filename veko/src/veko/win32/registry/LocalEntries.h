#pragma once

#include "veko/base/P.h"

namespace veko {
class IURI;
}

namespace veko::win32 {

// What the file-system registry needs to know of local entries ("file"
// URIs, a trailing "/" ignored) beyond what a file system tells, so that
// its copies and moves are safe on Linux.

bool isLocalFileURI(const IURI& uri);
// The entry itself is a symbolic link (not followed).
bool isLocalSymbolicLink(const IURI& uri);
// Makes a link with the same target text at the destination. An existing
// entry there fails with error 80 unless `overwrite`; then a file or link
// is replaced in one rename (a folder is not replaced).
void copyLocalSymbolicLink(const IURI& source, const IURI& destination, bool overwrite);
// Both name one existing local entry (same device and inode), by whatever
// path.
bool isSameLocalEntry(const IURI& a, const IURI& b);

// A new empty file with a random hidden name beside the destination, for
// bytes that are renamed into place once complete. It has the permissions
// of the file it will replace, or those of a new file.
P<IURI> createTempFileBeside(const IURI& destination);
// Renames the finished file onto the destination; without `overwrite` an
// existing destination is kept and the result is false.
bool moveTempFileIntoPlace(const IURI& temp, const IURI& destination, bool overwrite);
// Removes a file, quietly: used to drop an unfinished copy.
void removeLocalFile(const IURI& uri);

} // namespace veko::win32
