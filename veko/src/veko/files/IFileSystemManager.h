#pragma once

#include <cstdint>

#include "veko/base/P.h"
#include "veko/files/IFileSystem.h"

namespace veko {

class IFileTimes;

// The process-wide registry of file systems (getFileSystemManager). As an
// IFileSystem it hands each call on a URI to a registered file system that
// supports it and gathers the answers of all of them for calls on every
// volume; on top it offers whole-file and whole-folder operations that work
// across file systems.
class IFileSystemManager : public virtual IFileSystem {
public:
  virtual void addFileSystem(IFileSystem* fileSystem) = 0;
  // Removes the first entry that is this very object.
  virtual void removeFileSystem(IFileSystem* fileSystem) = 0;
  // CFileNotFoundError unless the URI names a file.
  virtual int64_t getFileSize(const IURI& uri) = 0;
  // Milliseconds (the file objects' microseconds / 1000); CFileNotFoundError
  // unless the URI, not a folder URI, names an entry.
  virtual P<IFileTimes> getFileTimes(const IURI& uri) = 0;
  // False for empty URIs and folder URIs ("/" at the end).
  virtual bool fileExists(const IURI& uri) = 0;
  // False for empty URIs and URIs that are no folder URIs.
  virtual bool folderExists(const IURI& uri) = 0;
  // Copies, then deletes the source (to the recycle bin where there is
  // one); false, with the source kept, when the copy did not complete.
  virtual bool moveFile(const IURI& source, const IURI& destination, bool overwrite,
                        ICopyProgressListener* listener) = 0;
  virtual bool moveFile(const IURI& source, const IURI& destination, bool overwrite) = 0;
  virtual bool moveFolder(const IURI& source, const IURI& destination, bool overwrite) = 0;
};

// The registry of the process, made on first use with the platform's file
// system registered.
P<IFileSystemManager> getFileSystemManager();

} // namespace veko
