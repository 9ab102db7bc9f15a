#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/text/String.h"
#include "veko/win32/CGUID.h"

namespace veko::win32 {

// The device interface class of volumes, GUID_DEVINTERFACE_VOLUME.
inline constexpr SGUID VolumeInterfaceClass = {0x53F5630D, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

// Device registry properties (SPDRP_...) and registry value types.
inline constexpr uint32_t DevicePropertyDescription = 0x00;
inline constexpr uint32_t DevicePropertyHardwareId = 0x01;
inline constexpr uint32_t DevicePropertyService = 0x04;
inline constexpr uint32_t DevicePropertyClass = 0x07;
inline constexpr uint32_t DevicePropertyManufacturer = 0x0B;
inline constexpr uint32_t DevicePropertyFriendlyName = 0x0C;
inline constexpr uint32_t DevicePropertyLocationInformation = 0x0D;
inline constexpr uint32_t DevicePropertyEnumeratorName = 0x16;
inline constexpr uint32_t RegistryTypeString = 1;
inline constexpr uint32_t RegistryTypeMultiString = 7;

// Storage bus types (STORAGE_BUS_TYPE).
inline constexpr int32_t StorageBusUnknown = 0;
inline constexpr int32_t StorageBusScsi = 1;
inline constexpr int32_t StorageBus1394 = 4;
inline constexpr int32_t StorageBusUsb = 7;
inline constexpr int32_t StorageBusSata = 11;
inline constexpr int32_t StorageBusSd = 12;
inline constexpr int32_t StorageBusMmc = 13;
inline constexpr int32_t StorageBusNvme = 17;

// A device of the device tree: its folder under /sys/devices, the Linux
// form of a device information record.
struct SDeviceInfo {
  std::string sysfsPath;
};

// A device interface of the manager's class: a block device by its kernel
// name ("sda1").
struct SDeviceInterface {
  std::string name;
};

// The storage facts Windows keeps in a disk's device descriptor.
struct SStorageFacts {
  bool removableMedia = false;
  int32_t busType = StorageBusUnknown;
  // The disk's serial number as the device reports it; empty when unknown.
  String serialNumber;
};

// The Plug and Play device tree as Linux shows it in sysfs: the devices
// behind volumes, their parents and their properties. The one interface
// class with a Linux counterpart is that of volumes (the block devices of
// /sys/class/block); a manager of another class has an empty set and
// answers false or empty everywhere. `sysfsRoot` is "/sys" but for tests.
class CDeviceManager : public CObject {
public:
  explicit CDeviceManager(const SGUID* interfaceClass, const std::string& sysfsRoot = "/sys");

  // The device of a volume named by its device number ("8:1"), its device
  // file or any path on it (its mount root).
  bool findVolumeDevice(SDeviceInfo& device, const String& volume);
  // The path of an interface's device file and the device behind it.
  bool getDeviceInterfacePath(String& path, SDeviceInfo& device, const SDeviceInterface& interface);
  bool getParentDevice(SDeviceInfo& parent, const SDeviceInfo& child);
  // A device by its instance: its sysfs folder.
  bool openDevice(SDeviceInfo& device, const String& instance);
  // The property as a registry value: texts are zero-terminated UTF-16,
  // lists of texts end with an empty one.
  bool getRegistryProperty(P<IMemoryBlock>& buffer, uint32_t& type, const SDeviceInfo& device, uint32_t property);
  // The text of a REG_SZ property; empty when missing or of another type.
  String getRegistryPropertyString(const SDeviceInfo& device, uint32_t property);
  // The storage facts of the disk behind a device (the device itself when
  // it is a disk, the disk of a partition otherwise).
  SStorageFacts getStorageFacts(const SDeviceInfo& device);

  bool isValid() const { return valid; }

private:
  std::vector<SDeviceInterface> listInterfaces() const;
  bool propertyText(const SDeviceInfo& device, uint32_t property, std::vector<std::string>& texts);

  std::string sysfsRoot;
  bool valid = false;
};

// Windows' text of a device's location from its sysfs name: SCSI addresses
// "host:channel:target:lun" become "Bus Number c, Target Id t, LUN l", PCI
// addresses "domain:bus:device.function" "PCI bus b, device d, function f";
// other names stay as they are.
String deviceLocationText(const std::string& subsystem, const std::string& name);

} // namespace veko::win32
