#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/text/String.h"
#include "veko/win32/CGUID.h"
#include "veko/win32/fs/CVolumeManager.h"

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

// The Plug and Play device tree as Linux shows it in sysfs: the devices
// behind volumes, their parents and their properties. The one interface
// class with a Linux counterpart is that of volumes (the block devices of
// /sys/class/block); a manager of another class has an empty set and
// answers false or empty everywhere. The volume objects find a disk's
// location through it, and the volume manager a disk's storage facts.
class CDeviceManager : public CObject {
public:
  // Over this machine's sysfs and mount table.
  explicit CDeviceManager(const SGUID* interfaceClass);
  // Over the sysfs folder and mount table of a volume manager's view.
  CDeviceManager(const SGUID* interfaceClass, const CVolumeManager& volumes);

  // The device of a volume named by its device number ("8:1"), its device
  // file, or its root (the volume GUID path) or any path on it, which the
  // volume manager turns into the device of its mount.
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

  bool isValid() const { return valid; }

private:
  std::vector<SDeviceInterface> listInterfaces() const;
  bool propertyText(const SDeviceInfo& device, uint32_t property, std::vector<std::string>& texts);

  P<CVolumeManager> volumes;
  std::string sysfsRoot;
  bool valid = false;
};

// Windows' text of a device's location from its sysfs name: SCSI addresses
// "host:channel:target:lun" become "Bus Number c, Target Id t, LUN l", PCI
// addresses "domain:bus:device.function" "PCI bus b, device d, function f";
// other names stay as they are.
String deviceLocationText(const std::string& subsystem, const std::string& name);

} // namespace veko::win32
