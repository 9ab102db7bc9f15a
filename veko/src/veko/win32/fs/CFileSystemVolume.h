#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/text/String.h"
#include "veko/win32/fs/CVolumeManager.h"
#include "veko/win32/fs/IWin32FileSystemVolume.h"

namespace veko::win32 {

// What the VolumeID of a local volume begins with.
inline constexpr char16_t VolumeIDPrefix[] = u"osfs:";

// A local volume, named by its root: a mount root (from a VolumeID
// "osfs:" + root, normalised to end with "/") or any text given as it is.
// Holds only the root; every question asks the system again.
class CFileSystemVolume : public CObject, public virtual IWin32FileSystemVolume {
public:
  // `manager` names the mount table to read (a file system's own); null
  // gives the volume a manager of its own over the system's table.
  explicit CFileSystemVolume(const String& text, CVolumeManager* manager = nullptr);

  String getVolumeID() override;
  String getLabel() override;
  P<IConstArray> getMountPointURIs() override;
  int64_t getFreeSpace() override;
  String getLocationInformation() override;
  String getSerialNumber(const IURI& uri) override;

  int64_t getAvailableSpace() override;
  bool isRemovable(const IURI& uri) override;
  bool isNetwork(const IURI& uri) override;
  bool isOptical(const IURI& uri) override;
  int getDriveType(const IURI& uri) override;

  const String& getRoot() const { return root; }

  // The drive root (mount root) of a URI, empty when it has none; with
  // `quiet`, failures to resolve the URI give none instead of propagating.
  static String getDriveRoot(const CVolumeManager& manager, const IURI& uri, bool quiet);

private:
  String root;
  P<CVolumeManager> volumeManager;
};

P<CFileSystemVolume>& createCFileSystemVolume(P<CFileSystemVolume>& out, const String& text,
                                              CVolumeManager* manager = nullptr);

} // namespace veko::win32
