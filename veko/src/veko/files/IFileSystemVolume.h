#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {

class IURI;
class IConstArray;

// A volume of a file system, named by its VolumeID ("osfs:" + root for the
// local file system).
class IFileSystemVolume : public virtual IBase {
public:
  virtual String getVolumeID() = 0;
  virtual String getLabel() = 0;
  // URIs (IURI) of the folders at which the volume is mounted.
  virtual P<IConstArray> getMountPointURIs() = 0;
  virtual int64_t getFreeSpace() = 0;
  // Where the volume's disk is attached, empty when unknown.
  virtual String getLocationInformation() = 0;
  // Serial number of the disk holding `uri`, empty when unknown.
  virtual String getSerialNumber(const IURI& uri) = 0;
};

} // namespace veko
