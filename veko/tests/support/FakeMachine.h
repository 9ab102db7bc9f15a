#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// A made-up machine for the volume and device tests: a small sysfs and a
// mount table of its disks. A SATA disk with two partitions behind a PCI
// controller, a USB stick, a disk on a Fibre Channel port, an SD card, an
// NVMe disk and a virtual block device.
namespace veko::test {

class CFakeMachine {
public:
  // Everything below `folder`: the sysfs under "sys", the mount points
  // under "mnt", the mount table in "mountinfo".
  explicit CFakeMachine(const std::filesystem::path& folder) : root(folder / "sys"), mounts(folder / "mnt") {
    namespace fs = std::filesystem;
    for (const char* s : {"pci", "scsi", "block", "usb", "mmc", "nvme"}) fs::create_directories(root / "bus" / s);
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
    sata = scsi + "/block/sda";
    block(sata, "sda", "8:0", false);
    block(sata + "/sda1", "sda1", "8:1", true);
    block(sata + "/sda2", "sda2", "8:2", true);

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

    const std::string fibre = "devices/pci0000:00/0000:03:00.0/host3/rport-3:0-2/target3:0:1/3:0:1:2";
    device("devices/pci0000:00/0000:03:00.0/host3", "scsi");
    device(fibre, "scsi");
    file(fibre + "/scsi_level", "6\n");
    block(fibre + "/block/sdd", "sdd", "8:48", false);
    block(fibre + "/block/sdd/sdd1", "sdd1", "8:49", true);

    const std::string card = "devices/platform/soc/mmc0/mmc0:aaaa";
    device(card, "mmc");
    file(card + "/type", "SD\n");
    file(card + "/serial", "0x1234abcd\n");
    block(card + "/block/mmcblk0", "mmcblk0", "179:0", false);
    block(card + "/block/mmcblk0/mmcblk0p1", "mmcblk0p1", "179:1", true);

    device("devices/pci0000:00/0000:00:1d.0/0000:02:00.0/nvme/nvme0", "nvme");
    block("devices/pci0000:00/0000:00:1d.0/0000:02:00.0/nvme/nvme0/nvme0n1", "nvme0n1", "259:0", false);

    block("devices/virtual/block/loop0", "loop0", "7:0", false);

    // Device files that no machine has: the device numbers of the table
    // name the disks.
    std::string table;
    int id = 100;
    for (const char* name : {"sda1", "sda2", "sdb", "sdb1", "sdd1", "mmcblk0p1", "nvme0n1", "loop0"}) {
      fs::create_directories(mounts / name);
      table += std::to_string(id++) + " 1 " + numberOf(name) + " / " + mountPoint(name) + " rw - ext4 /dev/fake-" +
               name + " rw\n";
    }
    std::ofstream(folder / "mountinfo") << table;
    mountInfo = (folder / "mountinfo").string();
  }

  // The mount point of a device's volume, without a trailing "/".
  std::string mountPoint(const std::string& name) const { return (mounts / name).string(); }
  // The canonical sysfs folder of a path below the sysfs root.
  std::string path(const std::string& p) const { return std::filesystem::canonical(root / p).string(); }

  std::filesystem::path root;
  std::filesystem::path mounts;
  std::string mountInfo;
  std::string sata;

private:
  static std::string numberOf(const std::string& name) {
    const std::pair<const char*, const char*> numbers[] = {{"sda1", "8:1"},        {"sda2", "8:2"},    {"sdb", "8:16"},
                                                           {"sdb1", "8:17"},       {"sdd1", "8:49"},    {"mmcblk0p1", "179:1"},
                                                           {"nvme0n1", "259:0"}, {"loop0", "7:0"}};
    for (const auto& [n, number] : numbers)
      if (name == n) return number;
    return "0:0";
  }
  void file(const std::string& path, const std::string& content) {
    std::filesystem::create_directories((root / path).parent_path());
    std::ofstream(root / path, std::ios::binary) << content;
  }
  void device(const std::string& path, const char* subsystem) {
    std::filesystem::create_directories(root / path);
    std::filesystem::create_directory_symlink(root / "bus" / subsystem, root / path / "subsystem");
  }
  void block(const std::string& path, const char* name, const char* dev, bool partition) {
    namespace fs = std::filesystem;
    device(path, "block");
    file(path + "/dev", std::string(dev) + "\n");
    if (partition) file(path + "/partition", "1\n");
    // A disk's "device" link names the device it sits on.
    fs::path owner = (root / path).parent_path().parent_path();
    if (!partition && (fs::exists(owner / "scsi_level") || fs::exists(owner / "type")))
      fs::create_directory_symlink(owner, root / path / "device");
    fs::create_directories(root / "class/block");
    fs::create_directory_symlink(root / path, root / "class/block" / name);
    fs::create_directories(root / "dev/block");
    fs::create_directory_symlink(root / path, root / "dev/block" / dev);
  }
};

} // namespace veko::test
