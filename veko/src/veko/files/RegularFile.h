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
class CRegularFileForReading {
public:
  explicit CRegularFileForReading(IURI& uri);
  ~CRegularFileForReading();
  CRegularFileForReading(const CRegularFileForReading&) = delete;
  CRegularFileForReading& operator=(const CRegularFileForReading&) = delete;

  // "/proc/self/fd/<n>", valid while this object lives.
  const std::string& getDescriptorPath() const { return descriptorPath; }

private:
  int fd = -1;
  std::string descriptorPath;
};

} // namespace veko
