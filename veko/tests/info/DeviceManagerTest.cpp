/*
 * Checks looking up the block device behind a volume and climbing from it through the sysfs device
 * tree. Most tests run against a fake machine laid out in a temporary folder, whose mount table
 * and root are handed to the manager in place of the real ones. A lookup fills an SDeviceInfo,
 * which then serves as the key for reading properties or for asking for the parent device. Lookups
 * that find nothing return false.
 */
#include "InfoTestSupport.h"

#include <memory>

#include "support/FakeMachine.h"
#include "veko/win32/fs/CVolumeManager.h"
#include "veko/win32/info/CDeviceManager.h"

namespace veko::test {
namespace {

namespace fs = std::filesystem;
using win32::CDeviceManager;
using win32::SDeviceInfo;

class DeviceManager : public TempFolderTest {
protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // The fake machine is built inside the fixture's folder, so the base SetUp has to run first.
    machine = std::make_unique<CFakeMachine>(folder);
  }
  std::string path(const std::string& p) const { return machine->path(p); }
  // Each call builds a new manager with its own volume manager over the fake mount table, so tests
  // share no manager.
  CDeviceManager manager() const {
    return CDeviceManager(&win32::VolumeInterfaceClass, win32::CVolumeManager(machine->mountInfo, machine->root));
  }

  // Held by pointer because it can only be built in SetUp, once the folder is there.
  std::unique_ptr<CFakeMachine> machine;
};

TEST_F(DeviceManager, FindsTheDeviceOfAVolume) {
  CDeviceManager m = manager();
  SDeviceInfo volume;
  // A volume can be named by its device number, major:minor; 8:1 is sda1 here.
  ASSERT_TRUE(m.findVolumeDevice(volume, s("8:1")));
  EXPECT_EQ(volume.sysfsPath, path("devices/pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda1"));
  EXPECT_EQ(str(m.getRegistryPropertyString(volume, win32::DevicePropertyClass)), "Volume");
  // By the volume's root, or any path on it, through the mount table.
  for (const std::string& onVolume : {machine->mountPoint("sda2") + "/", machine->mountPoint("sda2") + "/a/b"}) {
    SDeviceInfo byPath;
    ASSERT_TRUE(m.findVolumeDevice(byPath, String::fromUTF8(onVolume))) << onVolume;
    EXPECT_EQ(byPath.sysfsPath, path("devices/pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda2"));
  }
  SDeviceInfo unknown;
  // An unknown device number, an empty text and a path that does not exist all give false rather
  // than an exception.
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
  // The name must be that of an existing device: one that climbs out with .. is refused just like
  // the absent sdz9.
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
  // The same object is passed as input and output, so getParentDevice must be done reading the
  // child before it overwrites it. The loop stops at the first PCI ancestor, or at the top, where
  // the check below would then fail.
  while (m.getParentDevice(controller, controller) &&
         m.getRegistryPropertyString(controller, win32::DevicePropertyEnumeratorName) != s("PCI")) {
  }
  // The address ends in 00:1f.2 in hexadecimal: bus 0, device 31, function 2.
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
  // getSize counts bytes and each character takes two: 22 characters and 2 terminators make 48.
  ASSERT_EQ(block->getSize(), static_cast<int32_t>(expected.size() * 2));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(block->getData()), expected.size()), expected);
  // The text getter returns an empty string for a list property, as it does for a property the
  // device lacks. A property number that is not known makes getRegistryProperty return false.
  EXPECT_TRUE(m.getRegistryPropertyString(controller, win32::DevicePropertyHardwareId).isEmpty());
  EXPECT_TRUE(m.getRegistryPropertyString(controller, win32::DevicePropertyManufacturer).isEmpty());
  EXPECT_FALSE(m.getRegistryProperty(block, type, controller, 0x99));
}

TEST_F(DeviceManager, OtherInterfaceClassesHaveNoDevices) {
  win32::SGUID other = win32::VolumeInterfaceClass;
  // Flipping one bit is enough to make it a different interface class.
  other.data1 ^= 1;
  CDeviceManager m(&other, win32::CVolumeManager(machine->mountInfo, machine->root));
  EXPECT_FALSE(m.isValid());
  SDeviceInfo device;
  EXPECT_FALSE(m.findVolumeDevice(device, s("8:1")));
  // An invalid manager opens no device either, even by a sysfs path that a valid one opens.
  EXPECT_FALSE(m.openDevice(device, String::fromUTF8(path("devices/pci0000:00/0000:00:1f.2"))));
  CDeviceManager none(nullptr, win32::CVolumeManager(machine->mountInfo, machine->root));
  EXPECT_FALSE(none.findVolumeDevice(device, s("8:1")));
}

// SCSI names read host:channel:target:lun, and the host is dropped: 2:0:1:3 gives bus 0, target 1,
// LUN 3. PCI parts are hexadecimal but printed in decimal, so 0a becomes 10. Other names come back
// unchanged.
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
  // Without a volume manager argument the manager works on the real machine, so the result depends
  // on where the test runs.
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
