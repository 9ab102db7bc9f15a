#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {

class IURI;
class IConstArray;
class IStreamFactory;
class IFileSystem;
class IFileSystemVolume;
class IFileObject;
class IFileObjectCursor;
class IFileInformation;

// Told of copy progress; false cancels the copy.
class ICopyProgressListener : public virtual IBase {
public:
  virtual bool onProgress(int64_t bytesDone, int64_t bytesTotal) = 0;
};

// Told when a volume arrives or goes away; `root` is the "file" URI of the
// volume's root folder.
class IFileSystemVolumeListener : public virtual IBase {
public:
  virtual void onVolumeArrived(IFileSystem& fileSystem, const IURI& root) = 0;
  virtual void onVolumeRemoved(IFileSystem& fileSystem, const IURI& root) = 0;
};

// A storage of files and folders named by URIs: the local file system, the
// shell namespace, disc projects, web portals. The file-system registry
// (getFileSystemManager) routes each call to one that supports the URI.
class IFileSystem : public virtual IBase {
public:
  virtual bool supportsURI(const IURI& uri) = 0;
  virtual bool supportsVolumeID(const String& volumeId) = 0;
  virtual P<IFileSystemVolume> getVolumeOfURI(const IURI& uri) = 0;
  virtual P<IFileSystemVolume> getVolume(const String& volumeId) = 0;
  // VolumeID texts (IString) of the volumes holding URIs of `scheme`
  // (every scheme when empty).
  virtual P<IConstArray> getVolumeIDs(const String& scheme) = 0;
  virtual void addVolumeListener(IFileSystemVolumeListener* listener) = 0;
  virtual void addVolumeListenerOwned(IFileSystemVolumeListener* listener) = 0;
  virtual void removeVolumeListener(IFileSystemVolumeListener* listener) = 0;
  // Bytes available to the calling user on the URI's volume.
  virtual int64_t getAvailableSpace(const IURI& uri) = 0;
  // URIs (IURI) of the root items.
  virtual P<IConstArray> getRootURIs() = 0;
  // URIs (IURI) from the root item down to `uri`.
  virtual P<IConstArray> getPathFromRoot(const IURI& uri) = 0;
  // The entries of a folder whose names match `filter` (every entry when
  // empty).
  virtual P<IFileObjectCursor> getFolderCursor(const IURI& folder, const String& filter) = 0;
  // Every item of a folder as a browser shows it.
  virtual P<IFileObjectCursor> getBrowseCursor(const IURI& folder) = 0;
  virtual bool isVirtual(const IURI& uri) = 0;
  virtual P<IFileObject> getFileObject(const IURI& uri) = 0;
  virtual P<IURI> getIconURI() = 0;
  // Null when the stream registry opens the URI.
  virtual P<IStreamFactory> getStreamFactory(const IURI& uri) = 0;
  virtual P<IFileInformation> getFileInformation(const IURI& uri) = 0;
  // Throws CMethodNotImplementedError ("IFileSystem::copyFile") unless a
  // file system copies itself; the registry then copies streams.
  virtual void copyFile(const IURI& source, const IURI& destination, bool overwrite,
                        ICopyProgressListener* listener);
  virtual bool deleteFile(const IURI& uri, bool useRecycleBin) = 0;
  virtual bool deleteFolder(const IURI& uri, bool useRecycleBin) = 0;
  virtual bool deleteFolderRecursive(const IURI& uri, bool useRecycleBin) = 0;
  // True when the folder exists afterwards.
  virtual bool createFolder(const IURI& uri, bool failIfExists) = 0;
};

} // namespace veko
