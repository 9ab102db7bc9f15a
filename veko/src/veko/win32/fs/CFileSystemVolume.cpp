/*
 * Answers questions about a local volume by passing them on to a volume manager. Some methods ask
 * about the stored root, such as the label, the free space and the mount points. Others take a URI
 * and ignore that root: getDriveRoot first turns the URI into the mount root that holds it, and an
 * empty result stands for no local drive. The location text goes further, through the device tree.
 */
#include "veko/win32/fs/CFileSystemVolume.h"

#include <sys/stat.h>

#include "veko/containers/CConstArray.h"
#include "veko/errors/CException.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/fs/CFileSystem.h"
#include "veko/win32/info/CDeviceManager.h"

namespace veko::win32 {

namespace {

bool folderExists(const String& path) {
  struct stat info;
  return !path.isEmpty() && ::stat(path.toStdString().c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

P<IURI> folderURIOf(const String& path) { return getPathes()->nativePathToURI(CVolumeManager::normalizeRoot(path)); }

} // namespace

// The given manager is not kept: its two paths are copied into a manager that this volume owns, so
// the caller's may go away first.
CFileSystemVolume::CFileSystemVolume(const String& text, CVolumeManager* manager)
    : volumeManager(manager ? makeP<CVolumeManager>(manager->getMountInfoPath(), manager->getSysfsRoot())
                            : makeP<CVolumeManager>()) {
  // "osfs:/mnt/usb" gives the root "/mnt/usb/", while a plain "/mnt/usb" stays without the slash.
  String prefix(VolumeIDPrefix);
  root = text.startsWith(prefix) ? CVolumeManager::normalizeRoot(text.substring(prefix.getLength(), text.getLength()))
                                 : text;
}

String CFileSystemVolume::getVolumeID() {
  uint32_t error = 0;
  String name = volumeManager->getVolumeName(root, &error);
  // An existing folder that is no mount point reports a code other than 3, so it passes here and
  // its own root serves as the name. A root that leads nowhere throws.
  if (name.isEmpty() && error == 3 && !folderExists(root)) throwSystemError(3, String(), nullptr);
  if (name.isEmpty()) name = root;
  return String(VolumeIDPrefix) + name;
}

String CFileSystemVolume::getLabel() { return volumeManager->getVolumeLabel(root); }

P<IConstArray> CFileSystemVolume::getMountPointURIs() {
  P<IConstArray> result = CConstArray::create();
  String name = volumeManager->getVolumeName(root);
  // A mounted root yields each path where the same device and folder are mounted. For other roots
  // the candidates are the logical drives spelt exactly like the root, so the array may be empty.
  if (!name.isEmpty()) {
    for (const String& path : volumeManager->getVolumePathNames(name)) result->add(folderURIOf(path).get());
    return result;
  }
  for (const String& drive : volumeManager->getLogicalDriveRoots())
    if (drive.equals(root)) result->add(folderURIOf(drive).get());
  return result;
}

// Counts the blocks reserved for the superuser too, so the figure can exceed getAvailableSpace.
int64_t CFileSystemVolume::getFreeSpace() {
  int64_t free = 0;
  volumeManager->getDiskSpace(root, nullptr, &free);
  return free;
}

String CFileSystemVolume::getLocationInformation() {
  String name = volumeManager->getVolumeName(root);
  if (name.isEmpty()) return String::emptyUTF8();
  // Through the device tree: the volume's device, the disk drive above it,
  // and where that disk is attached.
  CDeviceManager devices(&VolumeInterfaceClass, *volumeManager);
  SDeviceInfo volume, disk, attachment;
  // The order matters: each lookup starts from the record that the one before it filled, and ||
  // stops at the first failure.
  if (!devices.findVolumeDevice(volume, name) || !devices.getParentDevice(disk, volume) ||
      !devices.getRegistryPropertyString(disk, DevicePropertyClass).equalsIgnoreCase(String::fromLatin1("DiskDrive")) ||
      !devices.getParentDevice(attachment, disk))
    return String::emptyUTF8();
  String location = devices.getRegistryPropertyString(attachment, DevicePropertyLocationInformation);
  return location.getLength() > 3 ? location : String::emptyUTF8();
}

String CFileSystemVolume::getDriveRoot(const CVolumeManager& manager, const IURI& uri, bool quiet) {
  P<IURI> resolved;
  if (quiet) {
    try {
      resolved = CFileSystem::resolveToFileURI(uri);
    } catch (const CException&) {
      // A URI that names no local entry has no drive.
      return String::emptyUTF8();
    }
  } else {
    resolved = CFileSystem::resolveToFileURI(uri);
  }
  // A path on a host ("//server/share") lies on no local drive.
  if (resolved->hasHost() && !resolved->getHost().isEmpty()) return String::emptyUTF8();
  String path = getURIDisplayText(*resolved, false);
  if (path.isEmpty() || path.charAt(0) != '/') return String::emptyUTF8();
  return manager.getVolumePathName(path);
}

// Unlike the drive type questions below, this lets a failure to resolve the URI reach the caller.
String CFileSystemVolume::getSerialNumber(const IURI& uri) {
  String drive = getDriveRoot(*volumeManager, uri, false);
  return drive.isEmpty() ? String::emptyUTF8() : volumeManager->getSerialNumber(drive);
}

int64_t CFileSystemVolume::getAvailableSpace() {
  int64_t available = 0;
  volumeManager->getDiskSpace(root, &available, nullptr);
  return available;
}

bool CFileSystemVolume::isRemovable(const IURI& uri) {
  String drive = getDriveRoot(*volumeManager, uri, true);
  // The empty test comes first because the manager throws for a path without a mount instead of
  // answering false.
  return !drive.isEmpty() && volumeManager->isRemovable(drive);
}

bool CFileSystemVolume::isNetwork(const IURI& uri) {
  // A host settles the matter before any lookup: "//server/share" need not be mounted here to
  // count as network.
  if (uri.hasHost() && !uri.getHost().isEmpty()) return true;
  String drive = getDriveRoot(*volumeManager, uri, true);
  return !drive.isEmpty() && volumeManager->getDriveType(drive) == CVolumeManager::DriveRemote;
}

bool CFileSystemVolume::isOptical(const IURI& uri) {
  String drive = getDriveRoot(*volumeManager, uri, true);
  return !drive.isEmpty() && volumeManager->getDriveType(drive) == CVolumeManager::DriveCDROM;
}

int CFileSystemVolume::getDriveType(const IURI& uri) {
  String drive = getDriveRoot(*volumeManager, uri, true);
  return drive.isEmpty() ? CVolumeManager::DriveUnknown : volumeManager->getDriveType(drive);
}

P<CFileSystemVolume>& createCFileSystemVolume(P<CFileSystemVolume>& out, const String& text,
                                              CVolumeManager* manager) {
  // Clearing first drops the old volume and leaves null behind if the constructor throws.
  out = nullptr;
  out = makeP<CFileSystemVolume>(text, manager);
  return out;
}

} // namespace veko::win32
