#pragma once

// File systems that fail as a user's do: a small disk that is full, one
// that is read-only, and saves killed half-way. As root the test process
// mounts small tmpfs file systems in a mount namespace of its own (they go
// with the process); elsewhere a full disk is a child's file size limit
// (RLIMIT_FSIZE) and a read-only folder one without write permission.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace disktest {

namespace fs = std::filesystem;

// Run before main, while the program has one thread (unshare needs that).
inline bool enterPrivateMounts() {
  if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0) return false;
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}
inline const bool privateMounts = enterPrivateMounts();

inline int& folderCounter() {
  static int n = 0;
  return n;
}

// A fresh folder; on a tmpfs of its own of the given size where this
// process may mount one.
class SmallDisk {
public:
  explicit SmallDisk(size_t bytes) {
    path = fs::temp_directory_path() /
           ("ceddisk-" + std::to_string(::getpid()) + "-" + std::to_string(folderCounter()++));
    fs::create_directories(path);
    const std::string options = "size=" + std::to_string(bytes);
    mounted = privateMounts && ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_all, ignored);
    if (mounted) ::umount2(path.c_str(), MNT_DETACH);
    fs::remove_all(path, ignored);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool isMounted() const { return mounted; }
  std::string file(const std::string& name) const { return (path / name).string(); }

  // Leaves about room bytes free with a filler file (mounted disks only).
  void fillLeaving(size_t room) {
    struct statvfs info {};
    if (!mounted || ::statvfs(path.c_str(), &info) != 0) return;
    const size_t free = size_t(info.f_bavail) * size_t(info.f_frsize);
    if (free <= room) return;
    std::vector<char> block(free - room, 'f');
    const int fd = ::open(file(".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    size_t done = 0;
    while (done < block.size()) {
      const ssize_t n = ::write(fd, block.data() + done, block.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    ::close(fd);
  }

  // The disk turns read-only (a mounted one) or the folder unwritable.
  // False where neither holds: root writes past a folder's permissions.
  bool makeReadOnly() {
    if (mounted) return ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    if (::geteuid() == 0) return false;
    std::error_code error;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec, error);
    return !error;
  }

  // The names in the folder, the filler left out.
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(path))
      if (entry.path().filename() != ".filler") all.push_back(entry.path().filename().string());
    return all;
  }

  fs::path path;

private:
  bool mounted = false;
};

// Runs work in a child whose files may grow to at most limit bytes, as a
// disk that is full; the child's text (what work returned) comes back.
inline std::string runWithFileLimit(size_t limit, const std::function<std::string()>& work) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string text;
    try {
      std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit bound{rlim_t(limit), rlim_t(limit)};
      ::setrlimit(RLIMIT_FSIZE, &bound);
      text = work();
    } catch (...) {
      text = "the work threw";
    }
    ssize_t ignored = ::write(pipeFds[1], text.data(), text.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return text;
}

// Kills count saves, each at its own moment: child i repeats save until it
// is killed about (i * 7919 % 23) ms after it began, so the kills fall on
// every stage of a save. One child at a time, each reaped before the next.
inline void killSavesAtRandomMoments(int count, const std::function<void()>& save) {
  for (int i = 0; i < count; ++i) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      try {
        const char started = 's';
        ssize_t ignored = ::write(ready[1], &started, 1);
        (void)ignored;
        for (;;) save();
      } catch (...) {
      }
      ::_exit(1);
    }
    ::close(ready[1]);
    char started = 0;
    ssize_t got = ::read(ready[0], &started, 1);
    (void)got;
    ::close(ready[0]);
    // The moment of the kill is the point of this test: a delay, not a wait.
    ::usleep(useconds_t((i * 7919 % 23) * 1000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
  }
}

// The temporary files of our naming left beside a file.
inline std::vector<std::string> temporariesBeside(const fs::path& file) {
  std::vector<std::string> left;
  const std::string prefix = file.filename().string() + ".tmp";
  for (const auto& entry : fs::directory_iterator(file.parent_path()))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) left.push_back(entry.path().filename().string());
  return left;
}

} // namespace disktest
