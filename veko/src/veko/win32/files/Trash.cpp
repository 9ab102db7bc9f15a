#include "veko/win32/files/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "veko/win32/NativePaths.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/files/LocalFiles.h"
#include "veko/win32/files/XdgFolders.h"
#include "veko/win32/fs/CVolumeManager.h"

namespace veko::win32 {

namespace {

// Creates the folder and any missing parents, each private to the user.
bool makeTrashFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    std::string part = slash == std::string::npos ? path : path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder of ours that we may write into: a real folder (no link) owned
// by the user, made when missing.
bool isOwnFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

// The trashinfo Path value: a URI path, each byte outside the unreserved
// set and "/" escaped.
std::string escapePath(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The trash for an entry on device `device` below mount root `top`: the
// administrator's "$top/.Trash/$uid" when "$top/.Trash" is a sticky folder
// that is no link, else "$top/.Trash-$uid".
std::string findTopTrash(const std::string& top, dev_t device) {
  std::string base = top == "/" ? std::string() : withoutTrailingSlashes(top);
  std::string uid = std::to_string(::getuid());
  struct stat info;
  std::string shared = base + "/.Trash";
  if (::lstat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) &&
      info.st_dev == device) {
    std::string mine = shared + "/" + uid;
    if (isOwnFolder(mine)) return mine;
  }
  std::string own = base + "/.Trash-" + uid;
  if (isOwnFolder(own) && ::lstat(own.c_str(), &info) == 0 && info.st_dev == device) return own;
  return std::string();
}

} // namespace

std::string getHomeTrashFolder() { return getXdgBaseFolder("XDG_DATA_HOME", ".local/share") + "/Trash"; }

uint32_t moveToTrash(const std::string& givenPath) {
  std::string path = withoutTrailingSlashes(givenPath);
  struct stat entry;
  if (path.empty() || ::lstat(path.c_str(), &entry) != 0) return path.empty() ? 2 : errorFromLastErrno();
  // The entry's folder resolved, the entry itself not: a link goes to the
  // trash as a link.
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  if (name == "." || name == ".." || name.empty()) return ErrorAccessDenied;
  char* real = ::realpath(folder.c_str(), nullptr);
  if (!real) return errorFromLastErrno();
  std::string parent = real;
  std::free(real);
  std::string absolute = (parent == "/" ? "" : parent) + "/" + name;

  // The home trash when it lies on the entry's file system; else the trash
  // at the top of that file system. Entries are only ever renamed.
  std::string trash = getHomeTrashFolder();
  std::string recordedPath = absolute;
  struct stat trashInfo;
  if (!makeTrashFolders(trash) || ::stat(trash.c_str(), &trashInfo) != 0 || trashInfo.st_dev != entry.st_dev) {
    std::string top = CVolumeManager().getVolumePathName(String::fromUTF8(parent)).toStdString();
    if (top.empty()) return ErrorNotSameDevice;
    trash = findTopTrash(top, entry.st_dev);
    if (trash.empty()) return ErrorNotSameDevice;
    // Top trashes record paths relative to the top folder.
    std::string base = withoutTrailingSlashes(top);
    recordedPath = base == "/" ? absolute.substr(1) : absolute.substr(base.size() + 1);
  }
  std::string files = trash + "/files";
  std::string infos = trash + "/info";
  if (!isOwnFolder(files) || !isOwnFolder(infos)) return ErrorAccessDenied;

  char date[32];
  std::time_t now = std::time(nullptr);
  struct tm local;
  ::localtime_r(&now, &local);
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  std::string record = "[Trash Info]\nPath=" + escapePath(recordedPath) + "\nDeletionDate=" + date + "\n";

  for (int attempt = 1; attempt < 10000; ++attempt) {
    std::string trashName = attempt == 1 ? name : name + "." + std::to_string(attempt);
    std::string infoPath = infos + "/" + trashName + ".trashinfo";
    // The record claims the name: made exclusively, so two deletions of
    // equal names never share one.
    int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errorFromLastErrno();
    }
    bool written = writeAll(fd, record.data(), record.size()) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written) {
      uint32_t code = errorFromLastErrno();
      ::unlink(infoPath.c_str());
      return code;
    }
    std::string target = files + "/" + trashName;
    uint32_t code = renameNoReplace(path, target);
    if (code == 0) return 0;
    ::unlink(infoPath.c_str());
    if (code != ErrorAlreadyExists) return code;
  }
  return ErrorAccessDenied;
}

} // namespace veko::win32
