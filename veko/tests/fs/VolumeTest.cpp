/*
 * Checks the mount table and what is derived from it: which entries count as volumes, what changed
 * between two tables, drive types, storage facts, and volume IDs made of "osfs:" and a root path.
 * Most expectations rest on the sample table below or on a fake machine with a mount table and
 * device tree of its own, so they hold on any computer. Tests that ask the real system check
 * relations and ranges instead of fixed values.
 */
#include <gtest/gtest.h>

#include <memory>

#include "FsTestSupport.h"
#include "support/FakeMachine.h"
#include "veko/containers/IConstArray.h"
#include "veko/files/IFileSystemVolume.h"
#include "veko/text/IString.h"
#include "veko/win32/fs/CFileSystem.h"
#include "veko/win32/fs/CFileSystemVolume.h"
#include "veko/win32/fs/CVolumeManager.h"

namespace veko::test {
namespace {

using win32::CVolumeManager;
using win32::SMountEntry;

// A mount table as the kernel writes it: optional fields before "-",
// octal escapes, kernel interfaces beside storage, a bind mount.
const char* const sampleTable =
    "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
    "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
    "24 22 0:22 / /sys rw - sysfs sysfs rw\n"
    "25 22 0:5 / /dev rw shared:2 - devtmpfs udev rw\n"
    "26 25 0:23 / /dev/shm rw - tmpfs tmpfs rw\n"
    "27 24 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
    "30 22 259:1 / /boot/efi rw shared:5 master:1 - vfat /dev/nvme0n1p1 rw\n"
    "31 22 0:30 / /tmp rw - tmpfs tmpfs rw\n"
    "40 22 8:17 / /media/user/My\\040Disk rw,nosuid shared:7 - exfat /dev/sdb1 rw\n"
    "41 22 8:17 / /mnt/again rw - exfat /dev/sdb1 rw\n"
    "42 22 8:17 /photos /srv/photos rw - exfat /dev/sdb1 rw\n"
    "43 22 0:50 / /net/share rw - nfs4 server:/export rw\n"
    "garbage line\n";

std::vector<std::string> texts(const std::vector<String>& strings) {
  std::vector<std::string> result;
  for (const String& s : strings) result.push_back(show(s));
  return result;
}

TEST(MountTableTest, ParsesFieldsAndEscapes) {
  std::vector<SMountEntry> entries = CVolumeManager::parseMountInfo(sampleTable);
  // The sample has thirteen lines; the garbage line is skipped without an error and without
  // spoiling the others.
  ASSERT_EQ(entries.size(), 12u);
  // The ninth line, the mount whose space is written as the octal escape \040.
  const SMountEntry& disk = entries[8];
  EXPECT_EQ(disk.mountId, 40);
  EXPECT_EQ(disk.parentId, 22);
  EXPECT_EQ(disk.major, 8u);
  EXPECT_EQ(disk.minor, 17u);
  EXPECT_EQ(disk.root, "/");
  EXPECT_EQ(disk.mountPoint, "/media/user/My Disk");
  EXPECT_EQ(disk.fsType, "exfat");
  EXPECT_EQ(disk.source, "/dev/sdb1");
  EXPECT_EQ(entries[6].fsType, "vfat");  // two optional fields
  // For a bind mount the root field names the folder inside the file system, here /photos of
  // device 8:17, not the place where it is mounted.
  EXPECT_EQ(entries[10].root, "/photos");
}

TEST(MountTableTest, VolumesLeaveOutKernelInterfaces) {
  std::vector<std::string> volumes;
  for (const SMountEntry& e : CVolumeManager::parseMountInfo(sampleTable))
    if (CVolumeManager::isVolume(e)) volumes.push_back(e.mountPoint);
  // The type alone does not decide: the tmpfs on /tmp is a volume, the one on /dev/shm is not.
  EXPECT_EQ(volumes, (std::vector<std::string>{"/", "/boot/efi", "/tmp", "/media/user/My Disk", "/mnt/again",
                                               "/srv/photos", "/net/share"}));
}

TEST(MountTableTest, DiffReportsRemovalsAndArrivalsInTableOrder) {
  std::vector<SMountEntry> before = CVolumeManager::parseMountInfo(
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "2 1 8:17 / /media/a rw - vfat /dev/sdb1 rw\n"
      "3 1 8:33 / /media/b rw - vfat /dev/sdc1 rw\n"
      "4 1 0:5 / /proc rw - proc proc rw\n");
  std::vector<SMountEntry> after = CVolumeManager::parseMountInfo(
      "1 0 8:1 / / ro - ext4 /dev/sda1 ro\n"        // remounted read-only: no change
      "3 1 8:49 / /media/b rw - vfat /dev/sdd1 rw\n"  // another disk on the same folder
      "5 1 8:65 / /media/c rw - vfat /dev/sde1 rw\n"
      "6 1 0:6 / /proc/sys/fs/binfmt_misc rw - binfmt_misc binfmt_misc rw\n");
  // /media/b keeps its mount ID 3 but moves from device 8:33 to 8:49, so it is reported both as
  // removed and as arrived. Losing /proc and gaining binfmt_misc leaves no trace, because neither
  // is a volume.
  win32::SVolumeChanges changes = CVolumeManager::diffVolumes(before, after);
  EXPECT_EQ(changes.removed, (std::vector<std::string>{"/media/a/", "/media/b/"}));
  EXPECT_EQ(changes.arrived, (std::vector<std::string>{"/media/b/", "/media/c/"}));
  EXPECT_TRUE(CVolumeManager::diffVolumes(after, after).isEmpty());
}

class VolumeManagerTest : public TempFolderTest {
protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // The manager reads its table from the path it is given, so the tests see the sample and not
    // the mounts of this computer.
    writeFile(at("mountinfo"), sampleTable);
  }
};

TEST_F(VolumeManagerTest, VolumesAndMountPointsFromTheTable) {
  CVolumeManager manager(at("mountinfo"));
  EXPECT_EQ(texts(manager.getVolumeNames()),
            (std::vector<std::string>{"/", "/boot/efi/", "/tmp/", "/media/user/My Disk/", "/mnt/again/",
                                      "/srv/photos/", "/net/share/"}));
  // The same file-system folder mounted twice; a bind of a sub-folder is
  // another volume.
  EXPECT_EQ(texts(manager.getVolumePathNames(u8("/mnt/again/"))),
            (std::vector<std::string>{"/media/user/My Disk/", "/mnt/again/"}));
  // The root is found without its trailing "/" too, and the answer carries it.
  EXPECT_EQ(show(manager.getVolumeName(u8("/mnt/again"))), "/mnt/again/");
  uint32_t error = 0;
  // Failure is told by an empty name and the error value, not by an exception: 4390 for an
  // existing folder that is no mount point, 3 for a path that does not exist.
  EXPECT_EQ(show(manager.getVolumeName(u8(folder), &error)), "");
  EXPECT_EQ(error, 4390u);
  EXPECT_EQ(show(manager.getVolumeName(u8(at("missing")), &error)), "");
  EXPECT_EQ(error, 3u);
}

TEST_F(VolumeManagerTest, DriveTypesByFileSystem) {
  CVolumeManager manager(at("mountinfo"));
  // The path need not be a mount root; the mount that holds it decides. /tmp/x lies below both "/"
  // and "/tmp", and the deeper one wins, which gives a RAM disk. An empty path gives the unknown
  // type instead of an error.
  EXPECT_EQ(manager.getDriveType(u8("/net/share/dir/file")), CVolumeManager::DriveRemote);
  EXPECT_EQ(manager.getDriveType(u8("/tmp/x")), CVolumeManager::DriveRAMDisk);
  EXPECT_EQ(manager.getDriveType(u8("")), CVolumeManager::DriveUnknown);
  EXPECT_TRUE(manager.isRemote(u8("/net/share/")));
  EXPECT_FALSE(manager.isOptical(u8("/net/share/")));
}

TEST(VolumeManagerRulesTest, NormalizedRoots) {
  EXPECT_EQ(show(CVolumeManager::normalizeRoot(u8("/media/usb"))), "/media/usb/");
  EXPECT_EQ(show(CVolumeManager::normalizeRoot(u8("/media/usb/"))), "/media/usb/");
  // The root already ends in its separator and must not become "//".
  EXPECT_EQ(show(CVolumeManager::normalizeRoot(u8("/"))), "/");
}

TEST(VolumeManagerRulesTest, SerialNumberCleaning) {
  struct Case {
    std::string raw;
    const char* expected;
  };
  // "31343332" decodes to "1432", and swapping the characters of each pair gives "4123". Text is
  // decoded only if it is all hexadecimal, its length is a multiple of four and no decoded byte is
  // below 32; otherwise it stays as it is. Blanks around the text are removed before decoding,
  // since the padded case still counts as hexadecimal, and blanks that come out of the decoding
  // are removed after it.
  const Case cases[] = {
      {"31343332", "4123"},               // hexadecimal pairs, byte-swapped
      {"  2020414243442020  ", "BADC"},   // decoded, then trimmed
      {"WD-12AB", "WD-12AB"},             // not hexadecimal
      {"313433", "313433"},               // length not a multiple of four
      {"31100a32", "31100a32"},           // a pair below 32
      {"\x01\x02 S3Z9NX0K", "S3Z9NX0K"},  // leading control characters dropped
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(show(CVolumeManager::decodeSerialNumber(c.raw)), c.expected) << c.raw;
}

TEST(VolumeManagerRulesTest, DisksOnBusesWhoseDisksComeAndGoAreRemovable) {
  // SCSI and an unknown bus count as fixed, so a disk is called removable only on a bus listed as
  // such.
  const std::pair<int32_t, bool> cases[] = {
      {win32::StorageBusUsb, true},   {win32::StorageBus1394, true}, {win32::StorageBusFibre, true},
      {win32::StorageBusSd, true},    {win32::StorageBusMmc, true},  {win32::StorageBusSata, false},
      {win32::StorageBusNvme, false}, {win32::StorageBusScsi, false}, {win32::StorageBusUnknown, false},
  };
  for (const auto& [bus, removable] : cases) EXPECT_EQ(win32::isRemovableBus(bus), removable) << bus;
}

// The storage facts of the disk behind each mount of a made-up machine,
// read once through the device tree: a partition's are its disk's.
class StorageFactsTest : public TempFolderTest {
protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    machine = std::make_unique<CFakeMachine>(folder);
  }
  // Held by pointer because the machine is built from the folder path, which exists only after the
  // base SetUp() has run.
  std::unique_ptr<CFakeMachine> machine;
};

TEST_F(StorageFactsTest, FromTheDiskBehindEachMount) {
  // The first argument replaces the system's mount table, the second the root under which the
  // device tree is looked up.
  CVolumeManager manager(machine->mountInfo, machine->root);
  // The two answers on removability differ on purpose in this table. The drive type follows the
  // removable media flag, while isRemovable() also looks at the bus: sdd1 on Fibre and mmcblk0p1
  // on SD are removable yet have the type of a fixed drive. For loop0 there is no disk to ask,
  // which gives an unknown bus and an empty serial number, not an error.
  const struct {
    const char* volume;
    const char* below; // a path on the volume
    bool removableMedia;
    int32_t bus;
    const char* serial;
    bool removable;
    int32_t driveType;
  } cases[] = {
      {"sda1", "", false, win32::StorageBusSata, "S3Z9NB0K", false, CVolumeManager::DriveFixed},
      {"sda2", "/music/a.flac", false, win32::StorageBusSata, "S3Z9NB0K", false, CVolumeManager::DriveFixed},
      {"sdb", "", true, win32::StorageBusUsb, "USB123", true, CVolumeManager::DriveRemovable},
      {"sdb1", "/x", true, win32::StorageBusUsb, "USB123", true, CVolumeManager::DriveRemovable},
      {"sdd1", "", false, win32::StorageBusFibre, "", true, CVolumeManager::DriveFixed},
      {"mmcblk0p1", "", false, win32::StorageBusSd, "0x1234abcd", true, CVolumeManager::DriveFixed},
      {"nvme0n1", "", false, win32::StorageBusNvme, "", false, CVolumeManager::DriveFixed},
      {"loop0", "", false, win32::StorageBusUnknown, "", false, CVolumeManager::DriveFixed},
  };
  for (const auto& c : cases) {
    // Adds the volume's name to each failure below, since the checks look the same for every row.
    SCOPED_TRACE(c.volume);
    String path = u8(machine->mountPoint(c.volume) + c.below);
    win32::SStorageFacts facts = manager.getStorageDescriptor(path);
    EXPECT_EQ(facts.removableMedia, c.removableMedia);
    EXPECT_EQ(facts.busType, c.bus);
    EXPECT_EQ(facts.serialNumber, c.serial);
    EXPECT_EQ(manager.isRemovable(path), c.removable);
    EXPECT_EQ(show(manager.getSerialNumber(path)), c.serial);
    EXPECT_EQ(manager.getDriveType(path), c.driveType);
  }
  // A path on no mount of the table names no drive.
  EXPECT_THROW(manager.isRemovable(u8("/elsewhere")), CError);
}

TEST(VolumeManagerRulesTest, StorageErrorsForPathsThatNameNoDrive) {
  CVolumeManager manager;
  // A single letter is not accepted as a drive here; the message quotes the text that was passed
  // in.
  EXPECT_EQ(messageOf<CError>([&] { manager.isRemovable(u8("c")); }),
            "Error getting the storage properties for drive letter 'c' (Invalid drive letter).");
  EXPECT_THROW(manager.getSerialNumber(u8("relative/path")), CError);
}

TEST(VolumeDerivationTest, RootsDerivedFromPaths) {
  using win32::CFileSystem;
  // Only the server and the share are kept, and the added separator is "/" even after backslashes.
  // A drive path is cut after its colon in the same way, so D:\music gives D:/. A relative path
  // has no root to cut to and throws.
  EXPECT_EQ(show(CFileSystem::deriveVolumeRoot(u8("\\\\server\\share\\dir"))), "\\\\server\\share/");
  EXPECT_EQ(show(CFileSystem::deriveVolumeRoot(u8("\\\\server"))), "\\\\server/");
  EXPECT_EQ(show(CFileSystem::deriveVolumeRoot(u8("D:\\music"))), "D:/");
  EXPECT_EQ(show(CFileSystem::deriveVolumeRoot(u8("/home/user"))), "/");
  EXPECT_THROW(CFileSystem::deriveVolumeRoot(u8("relative")), CURITypeNotSupportedError);
}

class FileSystemVolumeTest : public TempFolderTest {};

TEST_F(FileSystemVolumeTest, VolumeIDsAndVolumes) {
  win32::CFileSystem fs;
  // A volume ID needs its "osfs:" prefix. For the bare path supportsVolumeID() answers false,
  // while getVolume() throws.
  EXPECT_TRUE(fs.supportsVolumeID(u8("osfs:/")));
  EXPECT_FALSE(fs.supportsVolumeID(u8("/")));
  P<IFileSystemVolume> volume = fs.getVolume(u8("osfs:/"));
  EXPECT_EQ(show(volume->getVolumeID()), "osfs:/");
  EXPECT_THROW(fs.getVolume(u8("/")), CInvalidVolumeIDError);

  P<IConstArray> ids = fs.getVolumeIDs(u8(""));
  ASSERT_GT(ids->getCount(), 0);
  // An empty scheme and "file" select the same volumes; a foreign scheme gives an empty array, not
  // an error. The number of volumes depends on the computer, so the counts are only compared with
  // each other.
  EXPECT_EQ(fs.getVolumeIDs(u8("file"))->getCount(), ids->getCount());
  EXPECT_EQ(fs.getVolumeIDs(u8("http"))->getCount(), 0);
  for (int32_t i = 0; i < ids->getCount(); ++i) {
    // The array hands out const pointers, and dynamic_cast cannot remove const, hence the
    // const_cast first.
    String id(dynamic_cast<IString*>(const_cast<IBase*>(ids->getAt(i))));
    EXPECT_TRUE(id.startsWith(u8("osfs:/"))) << show(id);
    EXPECT_TRUE(id.endsWith(u8("/"))) << show(id);
  }
}

TEST_F(FileSystemVolumeTest, VolumeRootFromVolumeIDGetsItsSeparator) {
  win32::CFileSystemVolume volume(u8("osfs:/media/usb"));
  // A root taken from a volume ID gets its closing "/", while a plain path given to the
  // constructor is kept exactly as it came.
  EXPECT_EQ(show(volume.getRoot()), "/media/usb/");
  EXPECT_EQ(show(win32::CFileSystemVolume(u8("/media/usb")).getRoot()), "/media/usb");
}

TEST_F(FileSystemVolumeTest, VolumeOfAFolderAnswersSpaceAndMountPoints) {
  win32::CFileSystem fs;
  P<IFileSystemVolume> volume = fs.getVolumeOfURI(*fileURI(folder + "/"));
  String id = volume->getVolumeID();
  EXPECT_TRUE(id.startsWith(u8("osfs:/"))) << show(id);
  int64_t available = fs.getAvailableSpace(*fileURI(folder));
  int64_t free = volume->getFreeSpace();
  EXPECT_GT(free, 0);
  // Both figures come from the live system, so only their order can be checked.
  EXPECT_LE(available, free);
  P<IConstArray> mounts = volume->getMountPointURIs();
  ASSERT_GT(mounts->getCount(), 0);
  auto* first = dynamic_cast<IURI*>(const_cast<IBase*>(mounts->getAt(0)));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isFolder());
  // The folder's own path lies inside one of the volume's mount points.
  std::string mountPath = pathOf(*first);
  // Compares just the first mountPath.size() characters, which makes this a prefix test. With the
  // mount /tmp/ the first five characters of the folder path must be "/tmp/".
  EXPECT_EQ(folder.compare(0, mountPath.size(), mountPath), 0) << mountPath;

  // The same object also answers through the Windows-specific interface, which is reached by a
  // cast.
  auto* win32Volume = dynamic_cast<win32::IWin32FileSystemVolume*>(volume.get());
  ASSERT_NE(win32Volume, nullptr);
  EXPECT_FALSE(win32Volume->isNetwork(*fileURI(folder)));
  // A host in the file URI is enough to make it a network path. It names no local drive, however,
  // so its drive type is 0, just as for an http URI.
  EXPECT_TRUE(win32Volume->isNetwork(*CURI::create(u8("file://server/share/x"))));
  EXPECT_EQ(win32Volume->getDriveType(*CURI::create(u8("file://server/share/x"))), 0);
  EXPECT_EQ(win32Volume->getDriveType(*CURI::create(u8("http://host/x"))), 0);
  EXPECT_FALSE(win32Volume->isRemovable(*CURI::create(u8("http://host/x"))));
  int type = win32Volume->getDriveType(*fileURI(folder));
  // The type depends on where the temporary folder lives, so a range is accepted; it leaves out
  // the 0 that stands for no drive.
  EXPECT_TRUE(type >= 2 && type <= 6) << type;
}

// Where a volume's disk is attached, through the device tree: the volume's
// device, the disk drive above it, and the location of the disk's parent.
// Asked as the file system's callers ask, of the volume of a VolumeID.
TEST_F(StorageFactsTest, LocationOfAVolumeComesFromTheDeviceTree) {
  // Uses the same pair of table and device tree root as the manager test above, this time through
  // the whole file system.
  auto fs = makeP<win32::CFileSystem>(machine->mountInfo, machine->root);
  const std::pair<const char*, const char*> cases[] = {
      {"sda1", "Bus Number 0, Target Id 0, LUN 0"},
      {"sdd1", "Bus Number 0, Target Id 1, LUN 2"},
      {"sdb1", "Bus Number 0, Target Id 0, LUN 0"},
      {"mmcblk0p1", "mmc0:aaaa"},
      // A whole disk as the volume: above it stands no disk drive.
      {"sdb", ""},
      {"nvme0n1", ""},
      {"loop0", ""},
  };
  for (const auto& [volume, location] : cases) {
    P<IFileSystemVolume> osfs = fs->getVolume(u8("osfs:" + machine->mountPoint(volume) + "/"));
    // An empty location is a normal answer, so the volumes without one go through the same check
    // and must not throw.
    EXPECT_EQ(show(osfs->getLocationInformation()), location) << volume;
  }
  // A folder that is no mount root is no volume of the table.
  P<IFileSystemVolume> inside = fs->getVolume(u8("osfs:" + machine->mountPoint("sda1") + "/sub/"));
  EXPECT_EQ(show(inside->getLocationInformation()), "");
}

TEST_F(FileSystemVolumeTest, VolumeOfAMissingRootThrowsFileNotFound) {
  // Creating the volume does not fail for a missing root; the error comes only when its ID is
  // asked for.
  win32::CFileSystemVolume volume(u8("osfs:" + at("missing")));
  EXPECT_THROW(volume.getVolumeID(), CFileNotFoundError);
  // An existing folder that is no mount point is named by itself.
  EXPECT_EQ(show(win32::CFileSystemVolume(u8("osfs:" + folder)).getVolumeID()), "osfs:" + folder + "/");
}

} // namespace
} // namespace veko::test
