/*
 * Turns the kernel's mount table and sysfs into answers about volumes in Windows terms. The
 * table's text passes through readMounts and parseMountInfo into entries; findMount picks the
 * entry that holds a path, and getBlockDevice leads from it to a device number. From there
 * storageFactsOf finds the disk in the device tree and readStorageFacts reads its sysfs folder.
 * The object holds two paths and no cached table, so successive calls may see different mounts.
 * Mount points are compared without a closing slash but handed out with one.
 */
#include "veko/win32/fs/CVolumeManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

#include "veko/errors/CException.h"
#include "veko/text/Localize.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/info/CDeviceManager.h"
#include "veko/win32/info/SystemFiles.h"

namespace veko::win32 {

namespace {

// Tells a path that exists but is no mount point from one that does not exist; getVolumeName
// reports it.
constexpr uint32_t NotAReparsePoint = 4390;

// Kernel interfaces that the mount table lists beside real storage.
const char* const pseudoFileSystems[] = {
    "proc",      "sysfs",      "devtmpfs",  "devpts",      "cgroup",     "cgroup2",    "mqueue",
    "debugfs",   "tracefs",    "securityfs", "pstore",     "bpf",        "configfs",   "fusectl",
    "hugetlbfs", "binfmt_misc", "autofs",   "efivarfs",    "selinuxfs",  "rpc_pipefs", "nsfs",
    "nfsd",      "ramfs",
};

// Names must match in full, which is why FUSE variants such as "fuse.sshfs" have entries of their
// own. A type missing here is judged by the later tests in getDriveType.
const char* const remoteFileSystems[] = {
    "nfs",   "nfs4",  "cifs",      "smb3",       "smbfs",     "ncpfs",    "afs", "9p",
    "ceph",  "lustre", "glusterfs", "fuse.sshfs", "sshfs",    "davfs",    "fuse.davfs2",
    "fuse.glusterfs",  "fuse.rclone", "fuse.s3fs",
};

const char* const opticalFileSystems[] = {"iso9660", "udf"};
// tmpfs is not among the pseudo file systems, so a tmpfs on "/run" is a volume, while one on
// "/dev/shm" is ruled out by its place.
const char* const memoryFileSystems[] = {"tmpfs"};

template <size_t N>
bool isOneOf(const std::string& value, const char* const (&table)[N]) {
  for (const char* entry : table)
    if (value == entry) return true;
  return false;
}

// The slash in the comparison keeps "/devices" from counting as under "/dev".
bool isAtOrUnder(const std::string& path, const char* folder) {
  std::string f = folder;
  return path == f || path.compare(0, f.size() + 1, f + "/") == 0;
}

// The mount table writes space, tab, newline and back-slash as \ooo.
std::string decodeOctalEscapes(std::string_view field) {
  auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    // All three octal digits must be present; a cut-off or malformed escape is copied as it
    // stands.
    if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
        isOctal(field[i + 2]) && isOctal(field[i + 3])) {
      // "\040" gives 0 << 6 | 4 << 3 | 0 = 32, a space.
      out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// The fields are views into the line, so the text behind it must outlive them. Runs of spaces make
// no empty fields.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// Accepts plain decimal digits up to UINT32_MAX and leaves the value untouched on failure.
bool parseNumber(std::string_view text, uint32_t& value) {
  if (text.empty()) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    // Checked after each digit, so v is at most UINT32_MAX before the next multiplication and the
    // 64-bit sum cannot wrap.
    if (v > UINT32_MAX) return false;
  }
  value = static_cast<uint32_t>(v);
  return true;
}

std::string withSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// "/" keeps its slash, since stripping it would leave an empty path.
std::string withoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The absolute path with links of its existing part resolved; the missing
// tail is kept as given.
std::string resolveExisting(const std::string& path) {
  // Cuts components off the end until realpath succeeds. With "/link" pointing to "/data",
  // "/link/new/file" fails twice, the tail grows to "/new/file", and the result is
  // "/data/new/file".
  std::string head = withoutSlash(path);
  std::string tail;
  for (;;) {
    if (char* real = ::realpath(head.c_str(), nullptr)) {
      std::string result = real;
      std::free(real);
      // When just "/" is left of the existing part, the tail already starts with a slash and
      // stands alone; joining them would give "//new".
      return result == "/" ? (tail.empty() ? result : tail) : result + tail;
    }
    size_t slash = head.rfind('/');
    // Nothing more can be cut off here, so the path comes back unresolved, which also ends the
    // loop.
    if (head == "/" || slash == std::string::npos) return withoutSlash(path);
    tail = head.substr(slash) + tail;
    head = slash == 0 ? "/" : head.substr(0, slash);
  }
}

// The SCSI unit serial number page: a four-byte header, then the text.
std::string serialOfVpdPage(const std::string& page) {
  if (page.size() < 4) return std::string();
  // The length byte is capped by the bytes really read, and strnlen stops earlier at a NUL, so the
  // text stays inside the page.
  size_t length = std::min<size_t>(static_cast<unsigned char>(page[3]), page.size() - 4);
  return trimWhiteSpace(std::string(page.data() + 4, strnlen(page.data() + 4, length)));
}

// The serial number in udev's record of a block device ("major:minor").
std::string udevSerial(const std::string& deviceNumber) {
  std::istringstream record(readSystemFile("/run/udev/data/b" + deviceNumber));
  std::string line, serial;
  while (std::getline(record, line)) {
    // The short serial wins at once, while the longer ID_SERIAL is kept in case no short one
    // follows. 18 and 12 are the lengths of the two prefixes.
    if (line.rfind("E:ID_SERIAL_SHORT=", 0) == 0) return trimWhiteSpace(line.substr(18));
    if (line.rfind("E:ID_SERIAL=", 0) == 0) serial = trimWhiteSpace(line.substr(12));
  }
  return serial;
}

// Returns empty for a path directly under "/", which lets upward walks end.
std::string parentFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// udev's escapes in /dev/disk/by-label names: "\x20" for a space.
String decodeUdevName(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    // Both digits are checked first, so std::stoi below cannot throw.
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
      out += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += name[i];
    }
  }
  // Converted after all bytes are joined, because a character of several UTF-8 bytes may arrive as
  // several escapes.
  return String::fromUTF8(out);
}

// Upper-case digits give -1, so callers lower the character first.
int lowerHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Strips spaces alone; tabs and control characters stay.
std::string trimSpaces(const std::string& text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(' ');
  return text.substr(start, end - start + 1);
}

} // namespace

CVolumeManager::CVolumeManager() : mountInfoPath("/proc/self/mountinfo"), sysfsRoot("/sys") {}

CVolumeManager::CVolumeManager(const std::string& path, const std::string& sysfs)
    : mountInfoPath(path), sysfsRoot(sysfs) {}

// Resolves a link such as "/sys/dev/block/8:1" to the device's real folder. Empty means that sysfs
// has no such block device.
std::string CVolumeManager::getSysfsFolder(uint32_t major, uint32_t minor) const {
  std::string link = sysfsRoot + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
  char* real = ::realpath(link.c_str(), nullptr);
  if (!real) return std::string();
  std::string result = real;
  std::free(real);
  return result;
}

std::vector<SMountEntry> CVolumeManager::parseMountInfo(std::string_view text) {
  std::vector<SMountEntry> entries;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // The last line may lack its newline; pos then moves past the end and the loop stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    std::vector<std::string_view> fields = splitFields(line);
    // id parent major:minor root mount-point options [optional...] - type source super-options
    if (fields.size() < 9) continue;
    // The number of optional fields varies, so the "-" is searched for from index 6. In "36 35 8:1
    // / /mnt/a rw shared:1 - ext4 /dev/sda1 rw" it stands at 7, with the type at 8 and the source
    // at 9.
    size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-") ++separator;
    if (separator + 2 >= fields.size()) continue;
    SMountEntry entry;
    uint32_t id = 0, parent = 0;
    size_t colon = fields[2].find(':');
    // A line with any malformed number is skipped whole; the entry is local to this turn, so
    // half-filled values do not leak out.
    if (!parseNumber(fields[0], id) || !parseNumber(fields[1], parent) || colon == std::string_view::npos ||
        !parseNumber(fields[2].substr(0, colon), entry.major) || !parseNumber(fields[2].substr(colon + 1), entry.minor))
      continue;
    entry.mountId = static_cast<int32_t>(id);
    entry.parentId = static_cast<int32_t>(parent);
    entry.root = decodeOctalEscapes(fields[3]);
    entry.mountPoint = decodeOctalEscapes(fields[4]);
    entry.fsType = decodeOctalEscapes(fields[separator + 1]);
    entry.source = decodeOctalEscapes(fields[separator + 2]);
    // findMount compares absolute paths, so other mount points could not be matched.
    if (entry.mountPoint.empty() || entry.mountPoint[0] != '/') continue;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Judges by type and by place. It filters the volume list and the change reports, but findMount
// does not use it, so a path under "/proc" still finds its mount.
bool CVolumeManager::isVolume(const SMountEntry& entry) {
  if (isOneOf(entry.fsType, pseudoFileSystems)) return false;
  return !isAtOrUnder(entry.mountPoint, "/proc") && !isAtOrUnder(entry.mountPoint, "/sys") &&
         !isAtOrUnder(entry.mountPoint, "/dev");
}

SVolumeChanges CVolumeManager::diffVolumes(const std::vector<SMountEntry>& before,
                                           const std::vector<SMountEntry>& after) {
  // A mount is the same volume while its point, device and folder stay;
  // a remount that only changes options is no change.
  auto keyOf = [](const SMountEntry& e) {
    // NUL cannot occur in a path, so it keeps the joined parts of the key from running into each
    // other.
    return e.mountPoint + '\0' + std::to_string(e.major) + ':' + std::to_string(e.minor) + '\0' + e.root;
  };
  // Multisets, because the same mount can be stacked on itself. With two equal entries before and
  // one after, the first uses up the match and the second is reported as removed.
  std::multiset<std::string> oldKeys, newKeys;
  for (const SMountEntry& e : before)
    if (isVolume(e)) oldKeys.insert(keyOf(e));
  for (const SMountEntry& e : after)
    if (isVolume(e)) newKeys.insert(keyOf(e));
  SVolumeChanges changes;
  std::multiset<std::string> unmatched = newKeys;
  for (const SMountEntry& e : before) {
    if (!isVolume(e)) continue;
    // Erasing through the iterator takes out one copy; erasing by key would drop all equal ones
    // and break the count.
    auto found = unmatched.find(keyOf(e));
    if (found == unmatched.end()) changes.removed.push_back(withSlash(e.mountPoint));
    else unmatched.erase(found);
  }
  // The same matching the other way round: entries of the new table that use up no old key have
  // arrived.
  unmatched = oldKeys;
  for (const SMountEntry& e : after) {
    if (!isVolume(e)) continue;
    auto found = unmatched.find(keyOf(e));
    if (found == unmatched.end()) changes.arrived.push_back(withSlash(e.mountPoint));
    else unmatched.erase(found);
  }
  return changes;
}

// Gives readable text for a drive's raw serial, decoding it if the whole of it passes as swapped
// hexadecimal and otherwise keeping it as it is.
String CVolumeManager::decodeSerialNumber(const std::string& raw) {
  std::string text = trimSpaces(raw);
  size_t skip = 0;
  while (skip < text.size() && static_cast<unsigned char>(text[skip]) < 32) ++skip;
  text = text.substr(skip);
  if (text.empty()) return String::emptyUTF8();
  // Hexadecimal pairs, byte-swapped per 16-bit word, as some drives report.
  std::string decoded;
  // Each group of four digits encodes two characters, so any other length is plain text. It also
  // keeps the index i + 3 in range.
  bool ok = text.size() % 4 == 0;
  auto pair = [&](size_t at, char& out) {
    int high = lowerHexDigit(static_cast<char>(std::tolower(static_cast<unsigned char>(text[at]))));
    int low = lowerHexDigit(static_cast<char>(std::tolower(static_cast<unsigned char>(text[at + 1]))));
    if (high < 0 || low < 0) return false;
    int value = high * 16 + low;
    // Requiring printable ASCII protects plain numeric serials: in "12345678" the pair "12" is 18,
    // below 32, so the text stays undecoded.
    if (value < 32 || value > 126) return false;
    out = static_cast<char>(value);
    return true;
  };
  for (size_t i = 0; ok && i < text.size(); i += 4) {
    char first = 0, second = 0;
    // The second pair comes first: "3157" reads 0x57 'W', then 0x31 '1', giving "W1". A single bad
    // pair discards all that was decoded.
    ok = pair(i + 2, first) && pair(i, second);
    decoded += first;
    decoded += second;
  }
  return String::fromUTF8(trimSpaces(ok ? decoded : text));
}

std::vector<SMountEntry> CVolumeManager::readMounts() const {
  return parseMountInfo(readSystemFile(mountInfoPath));
}

String CVolumeManager::normalizeRoot(const String& root) {
  // An empty root stays empty; adding a slash would turn "no root" into "/", the root file system.
  if (root.isEmpty() || root.endsWith(String::fromLatin1("/"))) return root;
  return root + "/";
}

// Finds the mount with the longest mount point that contains the path, and leaves the output
// untouched when there is none.
bool CVolumeManager::findMount(const std::string& path, SMountEntry& mount) const {
  if (path.empty() || path[0] != '/') return false;
  // Links are resolved before comparing, so a linked path belongs to the mount of its target, and
  // a path yet to be created to that of its nearest existing folder.
  std::string resolved = resolveExisting(path);
  size_t bestLength = 0;
  bool found = false;
  for (const SMountEntry& e : readMounts()) {
    const std::string& point = e.mountPoint;
    // "/" needs its own test, as appending a slash would give "//". For other points the added
    // slash keeps "/mnt/ab" out of "/mnt/a".
    bool inside = point == "/" || resolved == point || resolved.compare(0, point.size() + 1, point + "/") == 0;
    // The later of two mounts on one point hides the earlier.
    if (inside && (!found || point.size() >= bestLength)) {
      mount = e;
      // For "/mnt/usb/x" the entry "/" scores 1 and "/mnt/usb" scores 8, so the latter wins
      // whatever their order in the table.
      bestLength = point.size();
      found = true;
    }
  }
  return found;
}

String CVolumeManager::getVolumePathName(const String& path) const {
  SMountEntry mount;
  if (!findMount(path.toStdString(), mount)) return String::emptyUTF8();
  return String::fromUTF8(withSlash(mount.mountPoint));
}

// Needs the exact mount point and resolves no links, unlike getVolumePathName, which accepts any
// path inside a mount.
String CVolumeManager::getVolumeName(const String& root, uint32_t* lastError) const {
  std::string point = withoutSlash(root.toStdString());
  if (!point.empty()) {
    for (const SMountEntry& e : readMounts())
      if (e.mountPoint == point) return String::fromUTF8(withSlash(point));
  }
  // Written on failure alone, so a caller should set its variable beforehand.
  if (lastError) {
    struct stat info;
    *lastError = point.empty() || ::stat(point.c_str(), &info) != 0 ? ErrorPathNotFound : NotAReparsePoint;
  }
  return String::emptyUTF8();
}

std::vector<String> CVolumeManager::getVolumePathNames(const String& volumeName) const {
  std::string point = withoutSlash(volumeName.toStdString());
  // One snapshot serves both loops, and named points into it, so the vector must not change in
  // between.
  std::vector<SMountEntry> mounts = readMounts();
  const SMountEntry* named = nullptr;
  for (const SMountEntry& e : mounts)
    if (e.mountPoint == point) named = &e;
  std::vector<String> result;
  if (!named) return result;
  std::set<std::string> seen;
  for (const SMountEntry& e : mounts) {
    // Same device and same folder within it: this takes in bind mounts of the whole volume and
    // leaves out mounts of another subfolder.
    if (e.major == named->major && e.minor == named->minor && e.root == named->root &&
        seen.insert(e.mountPoint).second)
      result.push_back(String::fromUTF8(withSlash(e.mountPoint)));
  }
  return result;
}

std::vector<String> CVolumeManager::getVolumeNames() const {
  std::vector<String> result;
  // Mounts stacked on one point give one name, placed where the first appears in the table.
  std::set<std::string> seen;
  for (const SMountEntry& e : readMounts())
    if (isVolume(e) && seen.insert(e.mountPoint).second) result.push_back(String::fromUTF8(withSlash(e.mountPoint)));
  return result;
}

bool CVolumeManager::getBlockDevice(const SMountEntry& mount, uint32_t& major, uint32_t& minor) const {
  struct stat info;
  // The source node is tried first because a btrfs mount carries an anonymous number while its
  // source still names the real device. st_rdev is the number of the node itself, not of the file
  // system it lies on.
  if (mount.source.compare(0, 5, "/dev/") == 0 && ::stat(mount.source.c_str(), &info) == 0 && S_ISBLK(info.st_mode)) {
    major = ::major(info.st_rdev);
    minor = ::minor(info.st_rdev);
    return true;
  }
  // Device numbers of major 0 are anonymous (tmpfs, overlays, btrfs
  // sub-volumes): no disk behind them that sysfs knows.
  if (mount.major != 0 && !getSysfsFolder(mount.major, mount.minor).empty()) {
    major = mount.major;
    minor = mount.minor;
    return true;
  }
  return false;
}

String CVolumeManager::getVolumeLabel(const String& root) const {
  std::string path = root.toStdString();
  struct stat info;
  // A path that does not exist throws, but a volume without a block device or a label gives an
  // empty text.
  if (path.empty() || ::stat(path.c_str(), &info) != 0) throwErrno(String());
  SMountEntry mount;
  uint32_t major = 0, minor = 0;
  if (!findMount(path, mount) || !getBlockDevice(mount, major, minor)) return String::emptyUTF8();
  DIR* labels = ::opendir("/dev/disk/by-label");
  if (!labels) return String::emptyUTF8();
  String label = String::emptyUTF8();
  while (dirent* entry = ::readdir(labels)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat device;
    // stat follows the link to the device node, and the numbers are compared because one device
    // can have several node names.
    if (::stat(("/dev/disk/by-label/" + name).c_str(), &device) == 0 && S_ISBLK(device.st_mode) &&
        ::major(device.st_rdev) == major && ::minor(device.st_rdev) == minor) {
      label = decodeUdevName(name);
      break;
    }
  }
  ::closedir(labels);
  return label;
}

void CVolumeManager::getDiskSpace(const String& root, int64_t* available, int64_t* free) const {
  struct statvfs info;
  std::string path = normalizeRoot(root).toStdString();
  if (path.empty()) {
    // No system call has failed here, so errno is set by hand for throwErrno to report.
    errno = ENOENT;
    throwErrno(String());
  }
  if (::statvfs(path.c_str(), &info) != 0) throwErrno(String());
  // f_bavail is what ordinary users may take and f_bfree includes the reserve. Both count units of
  // f_frsize, and the casts make the product 64-bit.
  if (available) *available = static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
  if (free) *free = static_cast<int64_t>(info.f_bfree) * static_cast<int64_t>(info.f_frsize);
}

int32_t CVolumeManager::getDriveType(const String& path) const {
  std::string text = trimSpaces(path.toStdString());
  if (text.empty()) return DriveUnknown;
  SMountEntry mount;
  // Reached by relative text, or when the table holds no entry for the path.
  if (!findMount(text, mount)) return DriveNoRootDir;
  // The file system type decides first; the device is looked up just for types in none of these
  // tables, which spares the walk through the device tree.
  if (isOneOf(mount.fsType, remoteFileSystems)) return DriveRemote;
  if (isOneOf(mount.fsType, opticalFileSystems)) return DriveCDROM;
  if (isOneOf(mount.fsType, memoryFileSystems)) return DriveRAMDisk;
  return storageFactsOf(mount).removableMedia ? DriveRemovable : DriveFixed;
}

// Does not return; getStorageDescriptor relies on that when it goes on without a mount.
void CVolumeManager::throwStorageError(const String& drive, const String& message) {
  throw CError(localize("veko.CVolumeManager.GetStoragePropertiesFailed",
                        "Error getting the storage properties for drive letter '%DRIVE%' (%MSG%).")
                   .replace(String(u"%DRIVE%"), drive)
                   .replace(String(u"%MSG%"), message));
}

std::string CVolumeManager::getVolumeDevice(const String& path) const {
  SMountEntry mount;
  uint32_t major = 0, minor = 0;
  if (!findMount(path.toStdString(), mount) || !getBlockDevice(mount, major, minor)) return std::string();
  // Written as sysfs names block devices, for example "8:1".
  return std::to_string(major) + ":" + std::to_string(minor);
}

// Throws for a path that is empty, relative or on no mount, where getDriveType would return a
// code.
SStorageFacts CVolumeManager::getStorageDescriptor(const String& path) const {
  std::string text = trimSpaces(path.toStdString());
  if (text.empty() || text[0] != '/') throwStorageError(path, String::fromLatin1("Invalid drive letter"));
  SMountEntry mount;
  if (!findMount(text, mount)) throwStorageError(path, getSystemErrorText(ErrorPathNotFound));
  return storageFactsOf(mount);
}

SStorageFacts CVolumeManager::storageFactsOf(const SMountEntry& mount) const {
  uint32_t major = 0, minor = 0;
  if (!getBlockDevice(mount, major, minor)) return SStorageFacts();
  // The volume's device in the device tree; a partition's facts are its
  // disk's.
  CDeviceManager devices(&VolumeInterfaceClass, *this);
  SDeviceInfo volume, disk;
  if (!devices.findVolumeDevice(volume, String::fromUTF8(std::to_string(major) + ":" + std::to_string(minor))))
    return SStorageFacts();
  // The kernel puts a "partition" file in a partition's folder, so "sda1" moves up to "sda", while
  // an unpartitioned disk is used directly.
  if (!systemEntryExists(volume.sysfsPath + "/partition")) disk = volume;
  else if (!devices.getParentDevice(disk, volume)) return SStorageFacts();
  return readStorageFacts(disk.sysfsPath);
}

SStorageFacts CVolumeManager::readStorageFacts(const std::string& diskFolder) const {
  SStorageFacts facts;
  facts.removableMedia = readSystemValue(diskFolder + "/removable") == "1";
  // The bus is the first one that the walk up the device tree meets.
  std::string devices = sysfsRoot + "/devices";
  // Starts above the disk and stops at the first known bus or at the devices folder itself. A zero
  // busType means that none has been found yet.
  for (std::string p = parentFolder(diskFolder); p.size() > devices.size() && !facts.busType; p = parentFolder(p)) {
    std::string subsystem = linkTargetName(p + "/subsystem");
    if (subsystem == "usb") facts.busType = StorageBusUsb;
    else if (subsystem == "firewire") facts.busType = StorageBus1394;
    else if (subsystem == "nvme") facts.busType = StorageBusNvme;
    else if (subsystem == "mmc") facts.busType = readSystemValue(p + "/type") == "MMC" ? StorageBusMmc : StorageBusSd;
    else if (lastPathComponent(p).rfind("rport-", 0) == 0) facts.busType = StorageBusFibre;
  }
  if (!facts.busType && diskFolder.find("/ata") != std::string::npos) facts.busType = StorageBusSata;
  // Tested last because USB and SATA disks also appear through the SCSI layer and would otherwise
  // all be taken for SCSI.
  if (!facts.busType && systemEntryExists(diskFolder + "/device/scsi_level")) facts.busType = StorageBusScsi;

  // Sources are tried in turn, each just when the one before gave nothing: the device's own
  // attribute, the SCSI page, then udev's record.
  facts.serialNumber = readSystemValue(diskFolder + "/device/serial");
  if (facts.serialNumber.empty()) facts.serialNumber = serialOfVpdPage(readSystemFile(diskFolder + "/device/vpd_pg80"));
  // udev's records describe this machine's devices, not a view of another.
  if (facts.serialNumber.empty() && sysfsRoot == "/sys") facts.serialNumber = udevSerial(readSystemValue(diskFolder + "/dev"));
  return facts;
}

// Covers disks on hot-plug buses whose own removable flag is 0, such as an external USB hard disk.
bool isRemovableBus(int32_t busType) {
  return busType == StorageBus1394 || busType == StorageBusFibre || busType == StorageBusUsb ||
         busType == StorageBusSd || busType == StorageBusMmc;
}

bool CVolumeManager::isRemovable(const String& path) const {
  SStorageFacts facts = getStorageDescriptor(path);
  // Wider than the drive type: a USB hard disk with fixed media is removable here, though
  // getDriveType calls it DriveFixed.
  if (facts.removableMedia || isRemovableBus(facts.busType)) return true;
  return getDriveType(path) == DriveRemovable;
}

String CVolumeManager::getSerialNumber(const String& path) const {
  return decodeSerialNumber(getStorageDescriptor(path).serialNumber);
}

} // namespace veko::win32
