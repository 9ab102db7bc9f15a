#include "InfoTestSupport.h"

#include <fstream>

#include "veko/win32/info/CDeviceManager.h"

namespace veko::test {
namespace {

namespace fs = std::filesystem;
using win32::CDeviceManager;
using win32::SDeviceInfo;

// A small sysfs: a SATA disk with two partitions behind a PCI controller, a
// USB stick and a virtual block device.
class DeviceManager : public TempFolderTest {
protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    root = folder / "sys";
    for (const char* s : {"pci", "scsi", "block", "usb"}) fs::create_directories(root / "bus" / s);
    const std::string pci = "devices/pci0000:00/0000:00:1f.2";
    device(pci, "pci");
    file(pci + "/modalias", "pci:v00008086d0000A102\n");
    device(pci + "/ata1/host0", "scsi");
    device(pci + "/ata1/host0/target0:0:0", "scsi");
    const std::string scsi = pci + "/ata1/host0/target0:0:0/0:0:0:0";
    device(scsi, "scsi");
    file(scsi + "/vendor", "ATA     \n");
    file(scsi + "/model", "Samsung SSD 860 \n");
    file(scsi + "/scsi_level", "6\n");
    file(scsi + "/vpd_pg80", std::string("\x00\x80\x00\x0aS3Z9NB0K  ", 14));
    const std::string sda = scsi + "/block/sda";
    block(sda, "sda", "8:0", false);
    block(sda + "/sda1", "sda1", "8:1", true);
    block(sda + "/sda2", "sda2", "8:2", true);

    const std::string usb = "devices/pci0000:00/0000:00:14.0/usb1/1-2";
    device(usb, "usb");
    device(usb + "/1-2:1.0", "usb");
    device(usb + "/1-2:1.0/host6", "scsi");
    const std::string stick = usb + "/1-2:1.0/host6/target6:0:0/6:0:0:0";
    device(stick, "scsi");
    file(stick + "/model", "Flash Disk\n");
    file(stick + "/scsi_level", "7\n");
    file(stick + "/serial", "USB123\n");
    block(stick + "/block/sdb", "sdb", "8:16", false);
    file(stick + "/block/sdb/removable", "1\n");
    block(stick + "/block/sdb/sdb1", "sdb1", "8:17", true);

    block("devices/virtual/block/loop0", "loop0", "7:0", false);
  }

  void file(const std::string& path, const std::string& content) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path, std::ios::binary) << content;
  }
  void device(const std::string& path, const char* subsystem) {
    fs::create_directories(root / path);
    fs::create_directory_symlink(root / "bus" / subsystem, root / path / "subsystem");
  }
  void block(const std::string& path, const char* name, const char* dev, bool partition) {
    device(path, "block");
    file(path + "/dev", std::string(dev) + "\n");
    if (partition) file(path + "/partition", "1\n");
    // A disk's "device" link names the device it sits on.
    fs::path owner = (root / path).parent_path().parent_path();
    if (!partition && fs::exists(owner / "scsi_level")) fs::create_directory_symlink(owner, root / path / "device");
    fs::create_directories(root / "class/block");
    fs::create_directory_symlink(root / path, root / "class/block" / name);
  }
  std::string path(const std::string& p) const { return fs::canonical(root / p).string(); }

  CDeviceManager manager() const { return CDeviceManager(&win32::VolumeInterfaceClass, root.string()); }

  fs::path root;
};

TEST_F(DeviceManager, FindsTheDeviceOfAVolume) {
  CDeviceManager m = manager();
  SDeviceInfo volume;
  ASSERT_TRUE(m.findVolumeDevice(volume, s("8:1")));
  EXPECT_EQ(volume.sysfsPath, path("devices/pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda1"));
  EXPECT_EQ(str(m.getRegistryPropertyString(volume, win32::DevicePropertyClass)), "Volume");
  SDeviceInfo unknown;
  EXPECT_FALSE(m.findVolumeDevice(unknown, s("9:9")));
  EXPECT_FALSE(m.findVolumeDevice(unknown, s("")));
  EXPECT_FALSE(m.findVolumeDevice(unknown, s("/no/such/path")));
}

TEST_F(DeviceManager, InterfacePathsAreDeviceFiles) {
  CDeviceManager m = manager();
  String devicePath;
  SDeviceInfo device;
  ASSERT_TRUE(m.getDeviceInterfacePath(devicePath, device, {"sdb1"}));
  EXPECT_EQ(str(devicePath), "/dev/sdb1");
  EXPECT_FALSE(m.getDeviceInterfacePath(devicePath, device, {"../../etc"}));
  EXPECT_FALSE(m.getDeviceInterfacePath(devicePath, device, {"sdz9"}));
}

// What the volume objects do for the disk's location: the volume's
// parent must be a disk drive; the disk's parent tells where it is attached.
TEST_F(DeviceManager, ClimbsFromVolumeToDiskToItsLocation) {
  CDeviceManager m = manager();
  SDeviceInfo volume, disk, attachment;
  ASSERT_TRUE(m.findVolumeDevice(volume, s("8:2")));
  ASSERT_TRUE(m.getParentDevice(disk, volume));
  EXPECT_EQ(str(m.getRegistryPropertyString(disk, win32::DevicePropertyClass)), "DiskDrive");
  ASSERT_TRUE(m.getParentDevice(attachment, disk));
  EXPECT_EQ(str(m.getRegistryPropertyString(attachment, win32::DevicePropertyLocationInformation)),
            "Bus Number 0, Target Id 0, LUN 0");
  EXPECT_EQ(str(m.getRegistryPropertyString(attachment, win32::DevicePropertyFriendlyName)), "ATA Samsung SSD 860");
  EXPECT_EQ(str(m.getRegistryPropertyString(attachment, win32::DevicePropertyEnumeratorName)), "SCSI");

  SDeviceInfo controller = attachment;
  while (m.getParentDevice(controller, controller) &&
         m.getRegistryPropertyString(controller, win32::DevicePropertyEnumeratorName) != s("PCI")) {
  }
  EXPECT_EQ(str(m.getRegistryPropertyString(controller, win32::DevicePropertyLocationInformation)),
            "PCI bus 0, device 31, function 2");
  // Nothing lies above the root of the device tree.
  SDeviceInfo top = controller, above;
  while (m.getParentDevice(above, top)) top = above;
  EXPECT_FALSE(m.getParentDevice(above, top));
}

TEST_F(DeviceManager, ListPropertiesAreNoText) {
  CDeviceManager m = manager();
  SDeviceInfo controller;
  ASSERT_TRUE(m.openDevice(controller, String::fromUTF8(path("devices/pci0000:00/0000:00:1f.2"))));
  P<IMemoryBlock> block;
  uint32_t type = 0;
  ASSERT_TRUE(m.getRegistryProperty(block, type, controller, win32::DevicePropertyHardwareId));
  EXPECT_EQ(type, win32::RegistryTypeMultiString);
  // Two terminators end the list.
  std::u16string expected = u"pci:v00008086d0000A102";
  expected.append(2, u'\0');
  ASSERT_EQ(block->getSize(), static_cast<int32_t>(expected.size() * 2));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(block->getData()), expected.size()), expected);
  EXPECT_TRUE(m.getRegistryPropertyString(controller, win32::DevicePropertyHardwareId).isEmpty());
  EXPECT_TRUE(m.getRegistryPropertyString(controller, win32::DevicePropertyManufacturer).isEmpty());
  EXPECT_FALSE(m.getRegistryProperty(block, type, controller, 0x99));
}

TEST_F(DeviceManager, StorageFactsOfDisks) {
  CDeviceManager m = manager();
  struct Case {
    const char* volume;
    bool removable;
    int32_t busType;
    const char* serial;
  } cases[] = {
      {"8:1", false, win32::StorageBusSata, "S3Z9NB0K"},
      {"8:0", false, win32::StorageBusSata, "S3Z9NB0K"},
      {"8:17", true, win32::StorageBusUsb, "USB123"},
      {"7:0", false, win32::StorageBusUnknown, ""},
  };
  for (const Case& c : cases) {
    SDeviceInfo device;
    ASSERT_TRUE(m.findVolumeDevice(device, s(c.volume))) << c.volume;
    win32::SStorageFacts facts = m.getStorageFacts(device);
    EXPECT_EQ(facts.removableMedia, c.removable) << c.volume;
    EXPECT_EQ(facts.busType, c.busType) << c.volume;
    EXPECT_EQ(str(facts.serialNumber), c.serial) << c.volume;
  }
}

TEST_F(DeviceManager, OtherInterfaceClassesHaveNoDevices) {
  win32::SGUID other = win32::VolumeInterfaceClass;
  other.data1 ^= 1;
  CDeviceManager m(&other, root.string());
  EXPECT_FALSE(m.isValid());
  SDeviceInfo device;
  EXPECT_FALSE(m.findVolumeDevice(device, s("8:1")));
  EXPECT_FALSE(m.openDevice(device, String::fromUTF8(path("devices/pci0000:00/0000:00:1f.2"))));
  CDeviceManager none(nullptr, root.string());
  EXPECT_FALSE(none.findVolumeDevice(device, s("8:1")));
}

TEST(DeviceLocation, WindowsTextsOfBusAddresses) {
  struct Case {
    const char* subsystem;
    const char* name;
    const char* text;
  } cases[] = {
      {"scsi", "2:0:1:3", "Bus Number 0, Target Id 1, LUN 3"},
      {"scsi", "host0", "host0"},
      {"pci", "0000:03:00.1", "PCI bus 3, device 0, function 1"},
      {"pci", "0000:0a:1f.7", "PCI bus 10, device 31, function 7"},
      {"usb", "1-2.4:1.0", "1-2.4:1.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(win32::deviceLocationText(c.subsystem, c.name)), c.text) << c.name;
}

TEST(DeviceManagerOfThisMachine, FindsTheVolumeOfTheRootFolderWhenItIsABlockDevice) {
  CDeviceManager m(&win32::VolumeInterfaceClass);
  SDeviceInfo device;
  // The root may be an overlay or other file system without a block device;
  // then there is nothing to find, and nothing may fail.
  if (m.findVolumeDevice(device, s("/"))) {
    EXPECT_FALSE(device.sysfsPath.empty());
  }
}

} // namespace
} // namespace veko::test
