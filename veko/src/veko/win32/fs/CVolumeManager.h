#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/text/String.h"

namespace veko::win32 {

// One line of /proc/self/mountinfo, with its escapes (\040 and the like)
// decoded.
struct SMountEntry {
  int32_t mountId = 0;
  int32_t parentId = 0;
  uint32_t major = 0;
  uint32_t minor = 0;
  // The folder of the mounted file system that appears at the mount point.
  std::string root;
  std::string mountPoint;
  std::string fsType;
  std::string source;
};

// The volumes that went away and came, as mount points with a trailing
// "/" (removed in the old list's order, arrived in the new list's).
struct SVolumeChanges {
  std::vector<std::string> removed;
  std::vector<std::string> arrived;
  bool isEmpty() const { return removed.empty() && arrived.empty(); }
};

// Storage bus types (STORAGE_BUS_TYPE).
inline constexpr int32_t StorageBusUnknown = 0;
inline constexpr int32_t StorageBusScsi = 1;
inline constexpr int32_t StorageBus1394 = 4;
inline constexpr int32_t StorageBusFibre = 6;
inline constexpr int32_t StorageBusUsb = 7;
inline constexpr int32_t StorageBusSata = 11;
inline constexpr int32_t StorageBusSd = 12;
inline constexpr int32_t StorageBusMmc = 13;
inline constexpr int32_t StorageBusNvme = 17;

// What Windows keeps in a disk's storage device descriptor, as sysfs (and
// udev's records) tell it of the disk.
struct SStorageFacts {
  bool removableMedia = false;
  int32_t busType = StorageBusUnknown;
  // As the device reports it, before the cleaning of decodeSerialNumber;
  // empty when unknown.
  std::string serialNumber;
};

// Buses whose disks come and go: IEEE 1394, Fibre Channel, USB, SD, MMC.
bool isRemovableBus(int32_t busType);

// The volume and disk queries of the file system. Linux stand-in: volumes
// are the mounts of /proc/self/mountinfo and a volume's root is its mount
// point, which also stands for the volume GUID path (so "osfs:" VolumeIDs
// name mount roots); drive roots are mount roots; labels come from udev's
// names, the storage facts of a disk from sysfs (through the device
// manager's walk) and udev's records. Roots are native paths ending with
// "/". Holds only the names of the mount table and the sysfs folder it
// reads: any thread may use it.
class CVolumeManager : public CObject {
public:
  // Windows drive types, which callers test.
  enum : int32_t {
    DriveUnknown = 0,
    DriveNoRootDir = 1,
    DriveRemovable = 2,
    DriveFixed = 3,
    DriveRemote = 4,
    DriveCDROM = 5,
    DriveRAMDisk = 6
  };

  CVolumeManager();
  // Reads the mount table from `mountInfoPath` and the device tree from
  // `sysfsRoot` instead: a file system's own view, and the tests' made-up
  // machines.
  explicit CVolumeManager(const std::string& mountInfoPath, const std::string& sysfsRoot = "/sys");

  static std::vector<SMountEntry> parseMountInfo(std::string_view text);
  // Mounts that hold user files: kernel interfaces (proc, sysfs, cgroups,
  // devpts and the like) and anything mounted under /proc, /sys or /dev
  // are no volumes.
  static bool isVolume(const SMountEntry& entry);
  static SVolumeChanges diffVolumes(const std::vector<SMountEntry>& before,
                                    const std::vector<SMountEntry>& after);
  // A disk's serial number as Windows cleans it: trimmed, leading control
  // characters dropped, then decoded when it is hexadecimal pairs in
  // swapped order that all give printable bytes.
  static String decodeSerialNumber(const std::string& raw);

  // The whole mount table in its order; empty when it cannot be read.
  std::vector<SMountEntry> readMounts() const;
  const std::string& getMountInfoPath() const { return mountInfoPath; }
  const std::string& getSysfsRoot() const { return sysfsRoot; }

  // The mount-point functions always exist here.
  bool hasMountPointFunctions() const { return true; }
  // A missing trailing "/" added.
  static String normalizeRoot(const String& root);
  // The mount root holding `path` (an absolute native path; the deepest
  // existing folder on the way counts for a missing one); empty when there
  // is none.
  String getVolumePathName(const String& path) const;
  // The volume name (the normalised mount root) of a mount root; empty
  // when `root` is no mount point. `lastError` tells why: 3 for a missing
  // folder, 4390 (not a mount point) otherwise.
  String getVolumeName(const String& root, uint32_t* lastError = nullptr) const;
  // Every folder at which the volume is mounted (bind mounts of the same
  // file system folder), in table order.
  std::vector<String> getVolumePathNames(const String& volumeName) const;
  // The volume names of all volumes in table order.
  std::vector<String> getVolumeNames() const;
  // The drive roots: the same mount roots.
  std::vector<String> getLogicalDriveRoots() const { return getVolumeNames(); }
  // The file-system label of the volume's device (udev's by-label names);
  // empty when it has none. A root that does not exist raises the system
  // error.
  String getVolumeLabel(const String& root) const;
  // statvfs: bytes available to the calling user and free bytes. Raises the
  // system error.
  void getDiskSpace(const String& root, int64_t* available, int64_t* free) const;
  int32_t getDriveType(const String& path) const;
  bool isOptical(const String& path) const { return getDriveType(path) == DriveCDROM; }
  bool isRemote(const String& path) const { return getDriveType(path) == DriveRemote; }
  // The block device ("major:minor") of the mount holding an absolute
  // path; empty when it has none.
  std::string getVolumeDevice(const String& path) const;
  // The storage facts of the disk holding the path: nothing known for a
  // mount without a disk. A path that is not absolute, or on no mount,
  // raises the storage-properties error.
  SStorageFacts getStorageDescriptor(const String& path) const;
  // Removable media, or a disk on a bus whose disks come and go; else
  // whether the drive type is removable. Raises as getStorageDescriptor.
  bool isRemovable(const String& path) const;
  // The serial number of the disk holding the path, empty when unknown.
  // Raises as getStorageDescriptor.
  String getSerialNumber(const String& path) const;

  // The mount holding an absolute path (the last mount at the deepest
  // matching mount point); false when none does.
  bool findMount(const std::string& path, SMountEntry& mount) const;

private:
  // The storage-properties error with %MSG%.
  [[noreturn]] static void throwStorageError(const String& drive, const String& message);
  // The block device (major, minor) of a mount; false when it has none.
  bool getBlockDevice(const SMountEntry& mount, uint32_t& major, uint32_t& minor) const;
  // The device's folder in sysfs (a partition's lies inside its disk's).
  std::string getSysfsFolder(uint32_t major, uint32_t minor) const;
  // The facts of the disk behind a mount; none known without one.
  SStorageFacts storageFactsOf(const SMountEntry& mount) const;
  // The facts of a disk (not a partition) by its sysfs folder.
  SStorageFacts readStorageFacts(const std::string& diskFolder) const;

  std::string mountInfoPath;
  std::string sysfsRoot;
};

} // namespace veko::win32
