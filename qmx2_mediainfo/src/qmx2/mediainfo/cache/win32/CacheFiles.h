#pragma once

#include <cstdint>
#include <string>

namespace qmx2::mediainfo::cachefiles {

// The file operations of the media-file cache, on native paths. Entries
// live in the user's private temporary folder; none of these follows a
// symbolic link at the entry's name.

enum class ReadResult { Missing, Read, Unreadable };

// The whole entry when it is a regular file of at most maxBytes; Unreadable
// for anything else that lies at the name (a link, a folder, an oversized
// or unreadable file).
ReadResult readEntry(const std::string& path, int64_t maxBytes, std::string& bytes);

// Writes the entry to a new file of our own beside it (mode 0600) and renames
// it over the entry, so a reader never sees half an entry. Throws the
// system error; the temporary file is removed on failure.
void writeEntry(const std::string& path, const std::string& bytes);

// False when there was nothing to remove.
bool removeEntry(const std::string& path);

// Size and modification time (nanoseconds since 1970) of a source file;
// false when it cannot be read.
bool statSource(const std::string& path, int64_t& size, int64_t& modifiedNs);

} // namespace qmx2::mediainfo::cachefiles
