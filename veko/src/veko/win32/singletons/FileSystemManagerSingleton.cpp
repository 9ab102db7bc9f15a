/*
 * Builds a file system manager that already holds one file system, and gives that creator to the
 * global object factory, which hands out the singleton.
 */
#include "veko/base/CGlobalObjFactory.h"
#include "veko/files/CFileSystemManager.h"
#include "veko/win32/fs/CFileSystem.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

namespace win32 {

// The registry starts with the platform's osfs file system.
P<IFileSystemManager>& createFileSystemManagerSingleton(P<IFileSystemManager>& out) {
  out = nullptr;
  P<CFileSystemManager> manager;
  createCFileSystemManager(manager);
  P<CFileSystem> fileSystem;
  createCFileSystem(fileSystem);
  // Added before out is set, so an exception here leaves out null.
  manager->addFileSystem(fileSystem.get());
  out = manager;
  return out;
}

} // namespace win32

P<IFileSystemManager> getFileSystemManager() {
  // Static, so every call passes the same slot address.
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IFileSystemManager>(&key, &win32::createFileSystemManagerSingleton);
}

} // namespace veko
