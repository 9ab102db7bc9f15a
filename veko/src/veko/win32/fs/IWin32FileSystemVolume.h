#pragma once

#include <cstdint>

#include "veko/files/IFileSystemVolume.h"

namespace veko {
class IURI;
namespace win32 {

// The local volume's own questions. The URI-taking operations answer for the
// drive (mount root) of the given URI, not for the volume's own root.
class IWin32FileSystemVolume : public IFileSystemVolume {
public:
  // Free bytes available to the calling user.
  virtual int64_t getAvailableSpace() = 0;
  virtual bool isRemovable(const IURI& uri) = 0;
  virtual bool isNetwork(const IURI& uri) = 0;
  virtual bool isOptical(const IURI& uri) = 0;
  // The Windows drive type (0 unknown, 1 no root, 2 removable, 3 fixed,
  // 4 remote, 5 CD-ROM, 6 RAM disk).
  virtual int getDriveType(const IURI& uri) = 0;
};

} // namespace win32
} // namespace veko
