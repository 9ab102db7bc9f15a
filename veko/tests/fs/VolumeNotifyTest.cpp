/*
 * Checks how changes of the mount table travel to volume listeners. Another thread posts a set of
 * changes to CFileSystem, the message waits in the queue of the test's thread, and dispatching
 * that queue runs the callbacks there. Listeners write to a log which the tests compare with the
 * expected order. The last test makes a real mount in a forked child, so that the watcher itself
 * is covered.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "FsTestSupport.h"
#include "veko/win32/fs/CFileSystem.h"
#include "veko/win32/messages/MessageQueue.h"

namespace veko::test {
namespace {

using Log = std::vector<std::string>;

// Logs an arrival as "name + path" and a removal as "name - path". The log is held by reference
// and must outlive the recorder; it needs no lock because callbacks run on the thread that
// dispatches.
class Recorder : public CObject, public virtual IFileSystemVolumeListener {
public:
  Recorder(Log& l, const char* n) : log(l), name(n) {}
  void onVolumeArrived(IFileSystem&, const IURI& root) override { log.push_back(name + " + " + pathOf(root)); }
  void onVolumeRemoved(IFileSystem&, const IURI& root) override { log.push_back(name + " - " + pathOf(root)); }

private:
  Log& log;
  std::string name;
};

class Thrower : public CObject, public virtual IFileSystemVolumeListener {
public:
  void onVolumeArrived(IFileSystem&, const IURI&) override { throw CError(u8("listener fault")); }
  void onVolumeRemoved(IFileSystem&, const IURI&) override { throw CError(u8("listener fault")); }
};

// Dispatches what the calling thread's queue holds.
void dispatchPending() {
  // The last argument of peekMessage takes the message off the queue, so the loop ends when the
  // queue is empty. It does not wait for messages still to come.
  win32::SMessage message;
  while (win32::messages::peekMessage(message, {}, true)) win32::messages::dispatchMessage(message);
}

class VolumeNotifyTest : public TempFolderTest {
protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // A table with a single root mount, read in place of the system's own.
    writeFile(at("mountinfo"), "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n");
  }
  // Posts from another thread, as the watcher does.
  static void postFromAnotherThread(win32::CFileSystem& fs, const win32::SVolumeChanges& changes) {
    std::thread poster([&] { fs.postVolumeChanges(changes); });
    // Joining here means the post is complete before the caller goes on, and the captured
    // references stay valid for the thread.
    poster.join();
  }
};

TEST_F(VolumeNotifyTest, ChangesReachListenersNewestFirstOnTheWindowThread) {
  auto fs = makeP<win32::CFileSystem>(at("mountinfo"));
  Log log;
  auto first = makeP<Recorder>(log, "first");
  auto second = makeP<Recorder>(log, "second");
  fs->addVolumeListener(first.get());
  fs->addVolumeListenerOwned(second.get());

  win32::SVolumeChanges changes;
  changes.removed = {"/media/old/"};
  changes.arrived = {"/media/a/", "/media/b/"};
  postFromAnotherThread(*fs, changes);
  EXPECT_TRUE(log.empty());  // nothing until the window's thread dispatches
  dispatchPending();
  // Removals come before arrivals. Each path goes to both listeners, newest first, before the next
  // path begins.
  EXPECT_EQ(log, (Log{"second - /media/old/", "first - /media/old/", "second + /media/a/", "first + /media/a/",
                      "second + /media/b/", "first + /media/b/"}));
  fs->removeVolumeListener(first.get());
  fs->removeVolumeListener(second.get());
}

TEST_F(VolumeNotifyTest, RemovedListenersHearNothingAndAFailingListenerStopsNoOne) {
  auto fs = makeP<win32::CFileSystem>(at("mountinfo"));
  Log log;
  auto kept = makeP<Recorder>(log, "kept");
  auto gone = makeP<Recorder>(log, "gone");
  auto thrower = makeP<Thrower>();
  fs->addVolumeListener(kept.get());
  fs->addVolumeListener(gone.get());
  // Added last, the thrower is called first, so the entry from "kept" shows that its exception did
  // not end the round.
  fs->addVolumeListener(thrower.get());
  fs->removeVolumeListener(gone.get());
  win32::SVolumeChanges changes;
  changes.arrived = {"/media/usb/"};
  postFromAnotherThread(*fs, changes);
  dispatchPending();
  EXPECT_EQ(log, (Log{"kept + /media/usb/"}));

  // With no listener left, changes are dropped.
  fs->removeVolumeListener(kept.get());
  fs->removeVolumeListener(thrower.get());
  postFromAnotherThread(*fs, changes);
  dispatchPending();
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(VolumeNotifyTest, ForeignDeviceMessagesAreIgnored) {
  auto fs = makeP<win32::CFileSystem>(at("mountinfo"));
  Log log;
  auto listener = makeP<Recorder>(log, "l");
  fs->addVolumeListener(listener.get());
  // The value 12345 belongs to no change the file system posted, so the message must be dropped
  // without using it as one.
  fs->onMessage(win32::WM_DEVICECHANGE, win32::CFileSystem::DBT_DEVICEARRIVAL, 12345);
  fs->onMessage(win32::WM_TIMER, 1, 0);
  EXPECT_TRUE(log.empty());
  fs->removeVolumeListener(listener.get());
}

TEST_F(VolumeNotifyTest, WithoutListenersNothingIsPosted) {
  auto fs = makeP<win32::CFileSystem>(at("mountinfo"));
  win32::SVolumeChanges changes;
  changes.arrived = {"/media/usb/"};
  fs->postVolumeChanges(changes);
  win32::SMessage message;
  // Passing false only looks at the queue and would leave a message in it.
  EXPECT_FALSE(win32::messages::peekMessage(message, {}, false));
}

TEST_F(VolumeNotifyTest, WatcherStartsAndStopsWithTheRealMountTable) {
  Log log;
  auto listener = makeP<Recorder>(log, "l");
  {
    // The inner scope destroys the file system, and its watcher with it, while the listener and
    // the log still exist.
    win32::CFileSystem fs;
    fs.addVolumeListener(listener.get());
    fs.removeVolumeListener(listener.get());
  }
  dispatchPending();
  EXPECT_TRUE(log.empty());
}

// Writes the text with a single write(), as the kernel demands for the ID maps. Without O_CREAT a
// missing file is a failure.
bool writeText(const char* path, const std::string& text) {
  int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// In a child process with mount and user namespaces of its own: mounts a
// file system and takes it away again, and expects the listener to hear
// of both. Exit codes: 0 passed, 77 namespaces unavailable, others failed.
int mountAndUnmountInPrivateNamespace(const std::string& mountPoint) {
  // The IDs must be read before unshare(); in the new user namespace they are unmapped until the
  // maps are written.
  uid_t uid = ::getuid();
  gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return 77;
  // An unprivileged process may write gid_map only after setgroups is denied. Each map makes the
  // caller's ID appear as 0, for a range of one.
  if (!writeText("/proc/self/setgroups", "deny") || !writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
    return 77;
  // Private propagation keeps the mount below from spreading to other namespaces, and keeps
  // outside mounts from adding entries to the log.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;

  Log log;
  auto listener = makeP<Recorder>(log, "l");
  auto fs = makeP<win32::CFileSystem>();
  // The listener has to be in place before the mount, or the arrival could pass unnoticed.
  fs->addVolumeListener(listener.get());
  if (::mount("none", mountPoint.c_str(), "tmpfs", 0, nullptr) != 0) return 77;
  // Waits for a total number of log entries, not for new ones, so the second call asks for 2. It
  // gives up after 2000 rounds of 5 ms, about ten seconds.
  auto waitFor = [&](size_t count) {
    // A safety bound only: the change arrives as soon as the watcher wakes.
    for (int i = 0; i < 2000 && log.size() < count; ++i) {
      dispatchPending();
      if (log.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return log.size() >= count;
  };
  if (!waitFor(1)) return 1;
  if (::umount(mountPoint.c_str()) != 0) return 2;
  if (!waitFor(2)) return 3;
  fs->removeVolumeListener(listener.get());
  return log == Log{"l + " + mountPoint + "/", "l - " + mountPoint + "/"} ? 0 : 4;
}

TEST_F(VolumeNotifyTest, RealMountTableChangesReachListeners) {
  ASSERT_EQ(::mkdir(at("point").c_str(), 0755), 0);
  std::string point = at("point");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child has only the forking thread, as unshare() with CLONE_NEWUSER requires. _exit() skips
  // the exit handlers and buffered output inherited from the test process.
  if (child == 0) ::_exit(mountAndUnmountInPrivateNamespace(point));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace veko::test
