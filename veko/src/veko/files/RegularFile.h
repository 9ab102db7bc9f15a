#pragma once

#include <cstdint>
#include <string>

#include "veko/base/P.h"

namespace veko {

class IURI;

// A local file opened for reading only when it is a regular file: opened
// without blocking (a FIFO holds a blocking open until a writer comes, and
// a pipe or device need never end), checked, and only then read. For the
// libraries that open a file by name (FFmpeg, MediaInfo): they are given the
// name of the open descriptor, which stays this file whatever happens to
// its path meanwhile. Raises CFileNotFoundError, or CFileAccessDeniedError
// with the reason for what is no regular file.
//
// A library that judges a file by its name as well (MediaInfo tries the
// formats its extension names first, and reads the whole file in search of
// one without it) is given getNamedPath instead: a link named as the file,
// in a private folder, to the same descriptor.
class CRegularFileForReading {
public:
  explicit CRegularFileForReading(IURI& uri);
  ~CRegularFileForReading();
  CRegularFileForReading(const CRegularFileForReading&) = delete;
  CRegularFileForReading& operator=(const CRegularFileForReading&) = delete;

  // "/proc/self/fd/<n>", valid while this object lives.
  const std::string& getDescriptorPath() const { return descriptorPath; }
  // A name of the checked file that ends in the file's own name: a
  // symbolic link to the descriptor, made on the first call and gone with
  // this object. The descriptor path when no link can be made.
  const std::string& getNamedPath();

private:
  int fd = -1;
  std::string descriptorPath;
  // The last component of the file's path.
  std::string ownName;
  std::string namedPath;
  // The private folder that holds the link; empty without one.
  std::string linkFolder;
};

} // namespace veko
