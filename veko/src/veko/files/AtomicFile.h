#pragma once

#include <cstddef>
#include <string>

#include "veko/text/String.h"

namespace veko {

class IURI;

// The file a save replaces, for the native path it is given: the path
// itself, or, when that is a symbolic link, the file the link leads to
// (followed link by link, a relative link read from its own folder), so
// the link stays a link and its target gets the new content, as an editor
// saves. What exists there and is no regular file (a FIFO, a socket, a
// device such as /dev/null, a folder) is refused with
// CFileAccessDeniedError naming the path given: a save never puts a
// regular file in its place nor reports writing into it as success.
std::string saveTargetOf(const std::string& nativePath);

// Replaces a file by new content without ever leaving a half-written or
// empty file behind: the bytes go to a temporary file in the target's
// folder (the user's alone, 0600, while it fills), which commit flushes to
// disk and renames over the target (see saveTargetOf). A writer destroyed
// uncommitted, or one whose write failed, removes its temporary file and
// leaves the target untouched. A replaced file keeps its mode, a new one
// gets newFileMode less the umask. Temporary files that killed processes
// left beside the target go as the next one is made. Failures throw the
// system error with the file's name and the cause.
class CAtomicFileWriter {
public:
  // A "file" URI or one without scheme; it outlives the writer.
  explicit CAtomicFileWriter(IURI& uri);
  explicit CAtomicFileWriter(const String& nativePath, unsigned newFileMode = 0666);
  ~CAtomicFileWriter();
  CAtomicFileWriter(const CAtomicFileWriter&) = delete;
  CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

  // Buffered: what a save writes in small pieces reaches the file in
  // blocks of 64 KiB.
  void write(const void* bytes, size_t count);
  void write(const std::string& bytes) { write(bytes.data(), bytes.size()); }
  void commit();

private:
  void open(const std::string& givenPath, unsigned newFileMode);
  void flushBuffer();
  [[noreturn]] void fail();

  static constexpr size_t BufferBytes = size_t{64} << 10;

  // The caller's URI, which outlives the writer: failures carry it.
  IURI* uri = nullptr;
  std::string given, target, temporary;
  int fd = -1;
  std::string buffer;
  bool committed = false;
};

// Writes the bytes as the whole new content of the file the URI names (a
// "file" URI or one without scheme), through CAtomicFileWriter.
void writeFileAtomically(IURI& uri, const void* bytes, size_t count);
// The same for a native path.
void writeFileAtomically(const String& nativePath, const void* bytes, size_t count, unsigned newFileMode = 0666);

// Removes the temporary files "<name>.tmp<pid>-<n>" beside the file at
// nativePath that processes no longer running left: the partial copies of
// a save that was killed. Writers of their own that use the same naming
// (the cover editor's archives) call it before they write.
void removeStaleTemporaries(const String& nativePath);

// Moves a damaged file aside to its name + ".bad" (replacing an older one),
// so a store that starts empty over it does not overwrite what is left of
// the user's data. False when there was nothing to move or it failed.
bool keepDamagedFile(IURI& uri);

} // namespace veko
