#pragma once

#include <cstdint>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/containers/TFrailArray.h"
#include "veko/files/IFileSystemManager.h"

namespace veko {

class IMutex;
class IInStream;
class IOutStream;

// The file-system registry. A call on a URI goes to one registered file
// system: "backward" calls ask from the last registered to the first and
// take the first that supports the URI (the later registration wins), the
// others ask from the first to the last. Calls on every volume gather the
// answers of all of them in registration order.
//
// The lock guards only the lists: each call copies the list under it and
// calls into the file systems and listeners without it, so one slow file
// system (a network share, a portal) never holds back the others.
//
// Volume events of the file systems reach the registry's own listeners,
// newest first, with the registry as the file system; the registry listens
// to its file systems only while it has listeners of its own.
class CFileSystemManager : public CObject,
                           public virtual IFileSystemManager,
                           public virtual IFileSystemVolumeListener {
public:
  // The buffer of the stream copy.
  static constexpr int32_t CopyBufferSize = 65536;

  CFileSystemManager();
  ~CFileSystemManager() override;
  CFileSystemManager(const CFileSystemManager&) = delete;
  CFileSystemManager& operator=(const CFileSystemManager&) = delete;

  // IFileSystem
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
  // Null: the registry has no icon of its own.
  P<IURI> getIconURI() override;
  // Null: the stream registry opens what the registry's file systems hold.
  P<IStreamFactory> getStreamFactory(const IURI& uri) override;
  P<IFileInformation> getFileInformation(const IURI& uri) override;
  // The file system that supports the destination copies; when it has no
  // copy of its own (or none supports it), the streams are copied here.
  // Local destinations are written under a temporary name and renamed
  // into place when complete, so a failed or cancelled copy leaves the old
  // destination (or none) and no partial file.
  void copyFile(const IURI& source, const IURI& destination, bool overwrite,
                ICopyProgressListener* listener) override;
  bool deleteFile(const IURI& uri, bool useRecycleBin) override;
  bool deleteFolder(const IURI& uri, bool useRecycleBin) override;
  bool deleteFolderRecursive(const IURI& uri, bool useRecycleBin) override;
  bool createFolder(const IURI& uri, bool failIfExists) override;

  // IFileSystemManager
  void addFileSystem(IFileSystem* fileSystem) override;
  void removeFileSystem(IFileSystem* fileSystem) override;
  int64_t getFileSize(const IURI& uri) override;
  P<IFileTimes> getFileTimes(const IURI& uri) override;
  bool fileExists(const IURI& uri) override;
  bool folderExists(const IURI& uri) override;
  bool moveFile(const IURI& source, const IURI& destination, bool overwrite,
                ICopyProgressListener* listener) override;
  bool moveFile(const IURI& source, const IURI& destination, bool overwrite) override;
  // Copies the tree, then deletes the source tree (to the recycle bin where
  // there is one). Symbolic links inside are copied as links, never
  // followed out of the tree.
  bool moveFolder(const IURI& source, const IURI& destination, bool overwrite) override;

  // IFileSystemVolumeListener
  void onVolumeArrived(IFileSystem& fileSystem, const IURI& root) override;
  void onVolumeRemoved(IFileSystem& fileSystem, const IURI& root) override;

  // Copies the rest of `in` to `out` through a buffer of bufferSize bytes
  // (CopyBufferSize when 0 or less). The listener hears (position after
  // each read, total size or -1) before the bytes are written; false from
  // it stops at once. True when the input's end was reached.
  static bool copyStreams(IInStream& in, IOutStream& out, ICopyProgressListener* listener, int32_t bufferSize);

private:
  using FileSystems = std::vector<P<IFileSystem>>;

  FileSystems snapshot();
  // Null when no file system supports the URI.
  P<IFileSystem> findBackward(const IURI& uri);
  P<IFileSystem> findForward(const IURI& uri);
  // CURITypeNotSupportedError when no file system supports the URI.
  P<IFileSystem> requireBackward(const IURI& uri);
  P<IFileSystem> requireForward(const IURI& uri);
  void addListener(IFileSystemVolumeListener* listener, bool owned);
  void tellListeners(const IURI& root, bool arrived);
  // False when the listener cancelled.
  bool copyThroughStreams(const IURI& source, const IURI& destination, bool overwrite,
                          ICopyProgressListener* listener);
  void copyFolderTree(const IURI& source, const IURI& destination, bool overwrite);
  void copyFolderEntries(const IURI& source, const IURI& destination, bool overwrite);
  // Moves that would destroy their own source are refused.
  void checkMoveTargets(const IURI& source, const IURI& destination, bool folders);
  P<IFileObject> lookUp(const IURI& uri);

  P<IMutex> lock;
  // Serialises subscribing to and unsubscribing from the file systems,
  // which happen outside `lock`.
  P<IMutex> subscriptionLock;
  FileSystems fileSystems;
  TFrailArray<IFileSystemVolumeListener> listeners;
};

} // namespace veko
