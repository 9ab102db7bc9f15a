#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/containers/TFrailArray.h"
#include "veko/files/IFileSystem.h"
#include "veko/win32/fs/CVolumeManager.h"
#include "veko/win32/messages/CMessageWindow.h"

namespace veko {
class IMutex;
}

namespace veko::win32 {

class CPathes;
class CItemIDList;

// The "osfs" file system: local files and folders named by "file" URIs,
// shell items named by "shellid" URIs, volumes named "osfs:" + mount root.
// Volume arrival and removal: a watcher thread of its own waits on
// /proc/self/mountinfo (the kernel flags every change of the mount table
// with POLLPRI), compares the volumes before and after, and posts each
// change as WM_DEVICECHANGE to the file system's message window, so the
// listeners hear of it on the thread that added the first listener.
class CFileSystem : public CObject, public virtual IFileSystem, public virtual CMessageWindow::IMessageListener {
public:
  // What WM_DEVICECHANGE carries: the event in wParam, the change's number
  // in lParam.
  static constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
  static constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;

  CFileSystem();
  // Watches and reads the mount table at `mountInfoPath`, and the device
  // tree under `sysfsRoot` (tests: a made-up machine).
  explicit CFileSystem(const std::string& mountInfoPath, const std::string& sysfsRoot = "/sys");
  ~CFileSystem() override;
  CFileSystem(const CFileSystem&) = delete;
  CFileSystem& operator=(const CFileSystem&) = delete;

  bool supportsURI(const IURI& uri) override;
  bool supportsVolumeID(const String& volumeId) override;
  P<IFileSystemVolume> getVolumeOfURI(const IURI& uri) override;
  P<IFileSystemVolume> getVolume(const String& volumeId) override;
  P<IConstArray> getVolumeIDs(const String& scheme) override;
  void addVolumeListener(IFileSystemVolumeListener* listener) override;
  void addVolumeListenerOwned(IFileSystemVolumeListener* listener) override;
  void removeVolumeListener(IFileSystemVolumeListener* listener) override;
  int64_t getAvailableSpace(const IURI& uri) override;
  P<IConstArray> getRootURIs() override;
  P<IConstArray> getPathFromRoot(const IURI& uri) override;
  P<IFileObjectCursor> getFolderCursor(const IURI& folder, const String& filter) override;
  P<IFileObjectCursor> getBrowseCursor(const IURI& folder) override;
  bool isVirtual(const IURI& uri) override;
  P<IFileObject> getFileObject(const IURI& uri) override;
  P<IURI> getIconURI() override;
  P<IStreamFactory> getStreamFactory(const IURI& uri) override;
  P<IFileInformation> getFileInformation(const IURI& uri) override;
  void copyFile(const IURI& source, const IURI& destination, bool overwrite,
                ICopyProgressListener* listener) override;
  bool deleteFile(const IURI& uri, bool useRecycleBin) override;
  bool deleteFolder(const IURI& uri, bool useRecycleBin) override;
  bool deleteFolderRecursive(const IURI& uri, bool useRecycleBin) override;
  bool createFolder(const IURI& uri, bool failIfExists) override;

  void onMessage(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // A "shellid" URI as the "file" URI of its path; a "file" URI unchanged;
  // any other throws CURITypeNotSupportedError.
  static P<IURI> resolveToFileURI(const IURI& uri);
  // The shell's icon of a file-system entry; null when there is none.
  static P<IURI> getPathIcon(const IURI& uri, bool open);
  // The volume root of a native path when the volume manager knows none:
  // "\\server\share" of a UNC path, "C:" of a drive path, "/" of an
  // absolute POSIX path, each ending with a separator; anything else throws
  // CURITypeNotSupportedError.
  static String deriveVolumeRoot(const String& path);

  // Queues the changes and posts one WM_DEVICECHANGE per root to the
  // message window (removals first). Safe from any thread; the watcher
  // thread calls it.
  void postVolumeChanges(const SVolumeChanges& changes);
  // Tells every listener, newest first, of one root (a native path).
  void notifyVolumeChange(const String& root, bool arrived);

  bool deletePath(const String& path);
  bool removeFolderPath(const String& path);
  bool deleteFolderTree(const String& path);
  bool shellDeleteUndoable(const IURI& uri);

  CVolumeManager& getVolumeManager() { return *volumeManager; }

private:
  void addListener(IFileSystemVolumeListener* listener, bool owned);
  void startWatcher();
  void stopWatcher();
  void watchMounts(int table, std::vector<SMountEntry> current);
  [[noreturn]] void throwCreateFolderError(const String& key, const String& text, const String& dir, uint32_t code);

  // The shell side: the shell namespace's objects stand behind these. Each
  // answers as a file system without a shell would until it is wired.
  //   The absolute item ID list of a native path (the desktop folder's
  //   parse).
  static P<CItemIDList> parseShellPath(const String& path);
  //   The native path of an item ID list (the empty list: the desktop).
  static String getShellItemPath(const CItemIDList& list);
  //   The file object of an item ID list (a shell item or the desktop).
  static P<IFileObject> createShellFileObject(const CItemIDList& list);
  //   The browse cursor of a folder URI of either scheme.
  static P<IFileObjectCursor> createShellFolderCursor(const IURI& folder);
  //   The file system's own icon.
  static P<IURI> createOwnIcon();

  P<CVolumeManager> volumeManager;
  P<IMutex> mutex;
  TFrailArray<IFileSystemVolumeListener> listeners;
  P<CMessageWindow> window;
  P<CPathes> pathes;
  // Set at destruction: running copies stop at their next progress step.
  std::atomic<bool> cancelCopies{false};

  // Changes on their way from the watcher to the window's thread.
  std::mutex pendingLock;
  std::map<LPARAM, std::pair<bool, String>> pending;
  LPARAM nextChange = 1;
  std::thread watcher;
  int wakeFd = -1;
};

} // namespace veko::win32
