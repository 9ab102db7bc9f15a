#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// What a save may find at its target instead of a regular file: a link to
// a regular file (written through), and what is no regular file (a FIFO, a
// socket, a link to /dev/null), which a save refuses and leaves as it is.
namespace veko::test {

enum class SaveTargetKind { LinkToFile, Fifo, Socket, LinkToDevNull };

struct SaveTarget {
  SaveTargetKind kind;
  const char* name;
};

inline const std::vector<SaveTarget>& saveTargets() {
  static const std::vector<SaveTarget> targets = {{SaveTargetKind::LinkToFile, "link to a file"},
                                                  {SaveTargetKind::Fifo, "FIFO"},
                                                  {SaveTargetKind::Socket, "socket"},
                                                  {SaveTargetKind::LinkToDevNull, "link to /dev/null"}};
  return targets;
}

inline std::string contentOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the target at path (a link's file is path + ".target", holding
// "old"); false when the system would not. The socket is bound and closed:
// its file stays.
inline bool makeSaveTarget(SaveTargetKind kind, const std::string& path) {
  switch (kind) {
  case SaveTargetKind::LinkToFile: {
    std::string target = path + ".target";
    std::ofstream(target, std::ios::binary) << "old";
    // Relative, as links made by hand mostly are.
    return ::symlink(target.substr(target.rfind('/') + 1).c_str(), path.c_str()) == 0;
  }
  case SaveTargetKind::Fifo: return ::mkfifo(path.c_str(), 0600) == 0;
  case SaveTargetKind::Socket: {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return bound;
  }
  case SaveTargetKind::LinkToDevNull: return ::symlink("/dev/null", path.c_str()) == 0;
  }
  return false;
}

// Whether the target is as a save should leave it: a link still a link,
// its file holding `written` when it was written through (or "old" when
// the save failed), a special file still that file.
inline bool isLeftAsItShould(SaveTargetKind kind, const std::string& path, const std::string& written) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return false;
  switch (kind) {
  case SaveTargetKind::LinkToFile: return S_ISLNK(info.st_mode) && contentOfFile(path + ".target") == written;
  case SaveTargetKind::Fifo: return S_ISFIFO(info.st_mode);
  case SaveTargetKind::Socket: return S_ISSOCK(info.st_mode);
  case SaveTargetKind::LinkToDevNull: {
    char link[64] = {};
    return S_ISLNK(info.st_mode) && ::readlink(path.c_str(), link, sizeof link - 1) > 0 &&
           std::string(link) == "/dev/null";
  }
  }
  return false;
}

// Whether a save onto this kind of target is written through.
inline bool isWrittenThrough(SaveTargetKind kind) { return kind == SaveTargetKind::LinkToFile; }

// The files of the folder besides the target, a link's file and the given
// ones: what a save must not leave behind (temporary files).
inline std::vector<std::string> strayFiles(const std::string& folder, const std::vector<std::string>& expected) {
  std::vector<std::string> stray;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    bool known = false;
    for (const std::string& e : expected) known |= name == e || name == e + ".target";
    if (!known) stray.push_back(name);
  }
  return stray;
}

} // namespace veko::test
