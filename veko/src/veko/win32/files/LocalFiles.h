#pragma once

#include <cstdint>
#include <string>

namespace veko {
class ICopyProgressListener;
}

namespace veko::win32 {

// The root object's operations on native paths. Results are Win32 codes
// (0 for success, SystemError.h maps errno), so callers keep the codes
// their rules test.

// 32 bits from the kernel's cryptographic source: names that others cannot
// guess before we create them.
uint32_t drawSecureRandom32();

// Writes every byte, retrying short and interrupted writes; false with
// errno set.
bool writeAll(int fd, const void* bytes, size_t count);

// Creates a new empty file that only the user may read and write. Never
// opens a name that exists, never follows a symbolic link.
uint32_t createNewFile(const std::string& path);

// A new empty file "prefix + eight upper-case hexadecimal digits + suffix"
// beside `besidePath` (same folder), for data that is renamed into place
// later. Sets `path`.
uint32_t createSiblingTempFile(const std::string& besidePath, std::string& path);

// Renames without replacing: 183 when the destination exists.
uint32_t renameNoReplace(const std::string& source, const std::string& destination);

// Copies a file's bytes, permission bits and times. They go to a temporary
// file beside the destination that is renamed over it only when complete,
// so a failed or cancelled copy leaves the destination as it was and no
// partial file. Without `overwrite` an existing destination fails with 80.
// The listener hears (0, total) first and (done, total) after every block;
// false from it cancels: `cancelled` is set and the result is 0.
uint32_t copyLocalFile(const std::string& source, const std::string& destination, bool overwrite,
                       ICopyProgressListener* listener, bool& cancelled);

// Moves a file or folder. Without `overwrite` an existing destination
// fails with 183. With it a file replaces the destination in one rename,
// and a folder trades places with the destination folder atomically before
// the old content is deleted. Across file systems a file is copied as
// copyLocalFile does and its source deleted only after the complete copy;
// a folder fails with 17, as it does on Windows.
uint32_t moveLocalPath(const std::string& source, const std::string& destination, bool overwrite);

// Deletes a folder and everything in it without ever following a symbolic
// link: a link inside is removed as a link, and a folder given as a link
// loses only the link. Stops at another file system's mount point (32).
// 0, or the code of the first failure.
uint32_t deleteLocalTree(const std::string& path);

} // namespace veko::win32
