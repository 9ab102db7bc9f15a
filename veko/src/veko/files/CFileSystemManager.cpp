/*
 * Keeps the list of registered file systems and hands each call on a URI or volume ID to one that
 * supports it, or gathers the answers of all. Copies and moves of whole files and folders are
 * built on top: a copy goes to the destination's file system first and falls back to streams, and
 * a move is a copy, a check that the destination exists, then the deletion of the source. Volume
 * events come in from the file systems and go out to the registry's own listeners. Where both
 * locks are needed, subscriptionLock is taken before lock.
 */
#include "veko/files/CFileSystemManager.h"

#include <vector>

#include "veko/containers/CConstArray.h"
#include "veko/containers/IConstArray.h"
#include "veko/containers/IEnum.h"
#include "veko/errors/CException.h"
#include "veko/files/CFileTimes.h"
#include "veko/files/IFileInformation.h"
#include "veko/files/IFileObjectCursor.h"
#include "veko/files/IFileSystemVolume.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IOutStream.h"
#include "veko/streams/IStreamManager.h"
#include "veko/sync/IMutex.h"
#include "veko/text/Localize.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/registry/LocalEntries.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

namespace {

// The stream factory's modes for the fallback copy.
constexpr int32_t ShareNone = 0;
constexpr int32_t ShareRead = 1;
constexpr int32_t CreateAlways = 2;

// The errors and stream calls below take a non-const IURI, while the registry's methods receive
// const references.
IURI* mutableURI(const IURI& uri) { return const_cast<IURI*>(&uri); }

String uriText(const IURI& uri) { return mutableURI(uri)->toString(); }

// A localised text with "%SRC%" replaced first, then "%DEST%".
String withURIs(const char* key, const char* text, const IURI& source, const IURI& destination) {
  return localize(key, text)
      .replace(String::fromLiteral(u"%SRC%"), uriText(source))
      .replace(String::fromLiteral(u"%DEST%"), uriText(destination));
}

// Judges the URIs alone, before a file system is asked. Whether the entries exist is left to the
// later steps.
void requireFileURIs(const IURI& source, const IURI& destination) {
  if (source.isEmpty() || source.isFolder() || destination.isEmpty() || destination.isFolder())
    throw CInvalidArgError(String(), String());
}

void requireFolderURIs(const IURI& source, const IURI& destination) {
  if (source.isEmpty() || !source.isFolder() || destination.isEmpty() || !destination.isFolder())
    throw CInvalidArgError(String(), String());
}

[[noreturn]] void throwFileExists(const IURI& source, const IURI& destination) {
  throw CFileError(withURIs("veko.CFileSystemManager.CopyFile.Error.FileExists",
                            "Error copying file '%SRC%' to '%DEST%'. The file already exists.", source,
                            destination));
}

// Remembers whether the caller's listener cancelled, which a file system's
// copy does not report.
class CCancelWatch : public CObject, public virtual ICopyProgressListener {
public:
  // The listener is held by plain pointer and must not be null: moveFile makes a watch only when
  // it was given a listener, and drops it on return.
  explicit CCancelWatch(ICopyProgressListener* l) : inner(l) {}
  bool onProgress(int64_t done, int64_t total) override {
    if (inner->onProgress(done, total)) return true;
    // Set before the false is passed on, so moveFile can still see the cancel after a copy that
    // returned normally.
    cancelled = true;
    return false;
  }
  ICopyProgressListener* inner;
  bool cancelled = false;
};

// One folder lies in (or is) the other: same scheme and authority, and one
// path begins with the other. Folder paths end with "/", so "/a/b/" does
// not hold "/a/bc/".
bool nested(const IURI& a, const IURI& b) {
  String first, second;
  if (win32::isLocalFileURI(a) && win32::isLocalFileURI(b)) {
    // Native paths: "file:/a/" and "file:///a/" name one folder.
    first = getPathes()->uriToNativePath(a, false);
    second = getPathes()->uriToNativePath(b, false);
    // Without the closing slash "/a/b" would count as holding "/a/bc".
    if (!first.endsWith(String::fromLiteral(u"/"))) first = first + u"/";
    if (!second.endsWith(String::fromLiteral(u"/"))) second = second + u"/";
  } else {
    if (a.hasScheme() != b.hasScheme() || (a.hasScheme() && !a.isScheme(b.getScheme()))) return false;
    if (a.hasAuthority() != b.hasAuthority() || (a.hasAuthority() && !a.getAuthority().equals(b.getAuthority())))
      return false;
    first = a.getPath();
    second = b.getPath();
  }
  // An empty text is a prefix of any other and would make unrelated folders look nested.
  if (first.isEmpty() || second.isEmpty()) return false;
  // Both directions lose data in a move. With "/a/" to "/a/b/" the copy lands in the tree that is
  // deleted afterwards; with "/a/b/" to "/a/" an overwrite deletes the source along with the old
  // destination before anything is copied.
  return first.startsWith(second) || second.startsWith(first);
}

} // namespace

CFileSystemManager::CFileSystemManager() : lock(createMutex()), subscriptionLock(createMutex()) {
  // Room for the first ten without regrowing, not a limit.
  fileSystems.reserve(10);
}

CFileSystemManager::~CFileSystemManager() {
  // The file systems hold the registry without a reference.
  if (listeners.getCount() > 0) {
    // The registry is subscribed to its file systems while it has listeners, so with none there is
    // nothing to undo. Left subscribed, a file system would later call a destroyed object.
    for (auto it = fileSystems.rbegin(); it != fileSystems.rend(); ++it) (*it)->removeVolumeListener(this);
  }
  listeners.clear();
}

// ---- routing ----

CFileSystemManager::FileSystems CFileSystemManager::snapshot() {
  CMutexLock guard(lock);
  // The copy is made before the guard releases the lock. Its pointers keep each file system alive
  // for the caller, even if it is unregistered meanwhile.
  return fileSystems;
}

// With A and B registered in that order and both supporting the URI, this gives B and findForward
// gives A.
P<IFileSystem> CFileSystemManager::findBackward(const IURI& uri) {
  FileSystems systems = snapshot();
  for (auto it = systems.rbegin(); it != systems.rend(); ++it)
    if ((*it)->supportsURI(uri)) return *it;
  return nullptr;
}

P<IFileSystem> CFileSystemManager::findForward(const IURI& uri) {
  // The temporary list lives until the loop ends, so iterating over the call's result is sound.
  for (const P<IFileSystem>& system : snapshot())
    if (system->supportsURI(uri)) return system;
  return nullptr;
}

P<IFileSystem> CFileSystemManager::requireBackward(const IURI& uri) {
  if (P<IFileSystem> system = findBackward(uri)) return system;
  throw CURITypeNotSupportedError(mutableURI(uri));
}

P<IFileSystem> CFileSystemManager::requireForward(const IURI& uri) {
  if (P<IFileSystem> system = findForward(uri)) return system;
  throw CURITypeNotSupportedError(mutableURI(uri));
}

bool CFileSystemManager::supportsURI(const IURI& uri) { return static_cast<bool>(findBackward(uri)); }

bool CFileSystemManager::supportsVolumeID(const String& volumeId) {
  FileSystems systems = snapshot();
  for (auto it = systems.rbegin(); it != systems.rend(); ++it)
    if ((*it)->supportsVolumeID(volumeId)) return true;
  return false;
}

P<IFileSystemVolume> CFileSystemManager::getVolumeOfURI(const IURI& uri) {
  return requireBackward(uri)->getVolumeOfURI(uri);
}

P<IFileSystemVolume> CFileSystemManager::getVolume(const String& volumeId) {
  FileSystems systems = snapshot();
  for (auto it = systems.rbegin(); it != systems.rend(); ++it)
    if ((*it)->supportsVolumeID(volumeId)) return (*it)->getVolume(volumeId);
  throw CInvalidVolumeIDError(volumeId);
}

P<IConstArray> CFileSystemManager::getVolumeIDs(const String& scheme) {
  P<IConstArray> all = CConstArray::create();
  // A file system that answers null adds nothing, and the others are still asked.
  for (const P<IFileSystem>& system : snapshot()) {
    if (P<IConstArray> ids = system->getVolumeIDs(scheme)) all->addAll(*ids->getEnum());
  }
  return all;
}

int64_t CFileSystemManager::getAvailableSpace(const IURI& uri) {
  return requireBackward(uri)->getAvailableSpace(uri);
}

P<IConstArray> CFileSystemManager::getRootURIs() {
  P<IConstArray> all = CConstArray::create();
  for (const P<IFileSystem>& system : snapshot()) {
    if (P<IConstArray> roots = system->getRootURIs()) all->addAll(*roots->getEnum());
  }
  return all;
}

P<IConstArray> CFileSystemManager::getPathFromRoot(const IURI& uri) {
  return requireBackward(uri)->getPathFromRoot(uri);
}

P<IFileObjectCursor> CFileSystemManager::getFolderCursor(const IURI& folder, const String& filter) {
  return requireBackward(folder)->getFolderCursor(folder, filter);
}

P<IFileObjectCursor> CFileSystemManager::getBrowseCursor(const IURI& folder) {
  return requireBackward(folder)->getBrowseCursor(folder);
}

bool CFileSystemManager::isVirtual(const IURI& uri) { return requireForward(uri)->isVirtual(uri); }

P<IFileObject> CFileSystemManager::getFileObject(const IURI& uri) {
  return requireBackward(uri)->getFileObject(uri);
}

P<IURI> CFileSystemManager::getIconURI() { return nullptr; }

P<IStreamFactory> CFileSystemManager::getStreamFactory(const IURI&) { return nullptr; }

P<IFileInformation> CFileSystemManager::getFileInformation(const IURI& uri) {
  return requireForward(uri)->getFileInformation(uri);
}

bool CFileSystemManager::deleteFile(const IURI& uri, bool useRecycleBin) {
  // A URI that no file system supports gives false here and in the two folder deletions, where
  // createFolder throws.
  P<IFileSystem> system = findForward(uri);
  return system && system->deleteFile(uri, useRecycleBin);
}

bool CFileSystemManager::deleteFolder(const IURI& uri, bool useRecycleBin) {
  P<IFileSystem> system = findForward(uri);
  return system && system->deleteFolder(uri, useRecycleBin);
}

bool CFileSystemManager::deleteFolderRecursive(const IURI& uri, bool useRecycleBin) {
  P<IFileSystem> system = findForward(uri);
  return system && system->deleteFolderRecursive(uri, useRecycleBin);
}

bool CFileSystemManager::createFolder(const IURI& uri, bool failIfExists) {
  return requireForward(uri)->createFolder(uri, failIfExists);
}

// ---- registration and volume events ----

void CFileSystemManager::addFileSystem(IFileSystem* fileSystem) {
  if (!fileSystem) return;
  // Held until the subscription below is done. Otherwise the last listener could leave between
  // reading `listening` and subscribing, and the new file system would stay subscribed to a
  // registry without listeners, which the destructor then does not undo.
  CMutexLock subscribing(subscriptionLock);
  bool listening;
  {
    CMutexLock guard(lock);
    fileSystems.emplace_back(fileSystem);
    listening = listeners.getCount() > 0;
  }
  // Called after `lock` is released, because an event raised by the file system goes through
  // tellListeners, which takes that lock.
  if (listening) fileSystem->addVolumeListener(this);
}

void CFileSystemManager::removeFileSystem(IFileSystem* fileSystem) {
  CMutexLock subscribing(subscriptionLock);
  // Keeps the file system alive after its entry is erased, so it can still be told to drop the
  // registry. It stays null when the pointer was not registered, and then nothing happens.
  P<IFileSystem> removed;
  {
    CMutexLock guard(lock);
    for (auto it = fileSystems.begin(); it != fileSystems.end(); ++it) {
      if (it->get() == fileSystem) {
        removed = *it;
        fileSystems.erase(it);
        break;
      }
    }
  }
  if (removed) removed->removeVolumeListener(this);
}

void CFileSystemManager::addListener(IFileSystemVolumeListener* listener, bool owned) {
  if (!listener) return;
  CMutexLock subscribing(subscriptionLock);
  FileSystems systems;
  {
    CMutexLock guard(lock);
    listeners.add(listener, owned);
    // The first listener makes the registry subscribe. From the second on, the file systems
    // already report to it.
    if (listeners.getCount() != 1) return;
    systems = fileSystems;
  }
  for (auto it = systems.rbegin(); it != systems.rend(); ++it) (*it)->addVolumeListener(this);
}

void CFileSystemManager::addVolumeListener(IFileSystemVolumeListener* listener) { addListener(listener, false); }

void CFileSystemManager::addVolumeListenerOwned(IFileSystemVolumeListener* listener) { addListener(listener, true); }

void CFileSystemManager::removeVolumeListener(IFileSystemVolumeListener* listener) {
  CMutexLock subscribing(subscriptionLock);
  FileSystems systems;
  {
    CMutexLock guard(lock);
    // Mirrors addListener: the registry unsubscribes when the last listener leaves. An unknown
    // listener changes nothing, even when the list is already empty.
    if (!listeners.remove(listener) || listeners.getCount() != 0) return;
    systems = fileSystems;
  }
  for (auto it = systems.rbegin(); it != systems.rend(); ++it) (*it)->removeVolumeListener(this);
}

// Neither lock is held while the listeners run, so one of them may add or remove listeners from
// its callback. Such a change takes effect from the next event, as this one works on its own copy.
void CFileSystemManager::tellListeners(const IURI& root, bool arrived) {
  std::vector<PFrail<IFileSystemVolumeListener>> told;
  {
    CMutexLock guard(lock);
    for (int32_t i = listeners.getCount() - 1; i >= 0; --i) told.push_back(listeners.getAt(i));
  }
  for (const PFrail<IFileSystemVolumeListener>& listener : told) {
    // The frail pointers do not hold the listeners, so one may be gone by the time its turn comes.
    if (!listener) continue;
    if (arrived) listener->onVolumeArrived(*this, root);
    else listener->onVolumeRemoved(*this, root);
  }
}

void CFileSystemManager::onVolumeArrived(IFileSystem&, const IURI& root) { tellListeners(root, true); }

void CFileSystemManager::onVolumeRemoved(IFileSystem&, const IURI& root) { tellListeners(root, false); }

// ---- whole files ----

P<IFileObject> CFileSystemManager::lookUp(const IURI& uri) {
  try {
    return getFileObject(uri);
  } catch (const CError&) {
    // How a file system reports a missing entry is its own; every error
    // counts as no entry.
    return nullptr;
  }
}

int64_t CFileSystemManager::getFileSize(const IURI& uri) {
  P<IFileObject> entry = uri.isEmpty() || uri.isFolder() ? nullptr : lookUp(uri);
  // The entry's own kind counts too: a URI written like a file's that leads to a folder is
  // refused.
  if (!entry || entry->isFolder()) throw CFileNotFoundError(mutableURI(uri));
  return entry->getSize();
}

P<IFileTimes> CFileSystemManager::getFileTimes(const IURI& uri) {
  P<IFileObject> entry = uri.isEmpty() || uri.isFolder() ? nullptr : lookUp(uri);
  if (!entry) throw CFileNotFoundError(mutableURI(uri));
  // The entry's times are in microseconds and CFileTimes takes milliseconds, so 1500999 becomes
  // 1500. The last argument asks for local dates.
  return makeP<CFileTimes>(entry->getCreationTime() / 1000, entry->getLastAccessTime() / 1000,
                           entry->getLastWriteTime() / 1000, false);
}

bool CFileSystemManager::fileExists(const IURI& uri) {
  if (uri.isEmpty() || uri.isFolder()) return false;
  P<IFileObject> entry = lookUp(uri);
  // Both the URI's form and the entry found must say file. folderExists asks the same of folders,
  // so a folder named without its closing slash is found by neither.
  return entry && entry->isFile();
}

bool CFileSystemManager::folderExists(const IURI& uri) {
  if (uri.isEmpty() || !uri.isFolder()) return false;
  P<IFileObject> entry = lookUp(uri);
  return entry && entry->isFolder();
}

bool CFileSystemManager::copyStreams(IInStream& in, IOutStream& out, ICopyProgressListener* listener,
                                     int32_t bufferSize) {
  std::vector<uint8_t> buffer(static_cast<size_t>(bufferSize > 0 ? bufferSize : CopyBufferSize));
  int64_t total = in.getSize();
  // An input already at its end is a complete copy: nothing is written and the listener hears
  // nothing.
  if (in.isEOF()) return true;
  for (;;) {
    int32_t count = in.read(buffer.data(), static_cast<int32_t>(buffer.size()));
    // With full reads, 150000 bytes through a 65536-byte buffer are reported as 65536, 131072 and
    // 150000. A cancel at the last report still gives false, and the block just read is not
    // written, so callers must treat the output as incomplete.
    if (listener && !listener->onProgress(in.getPosition(), total)) return false;
    if (count > 0) out.write(buffer.data(), count);
    // A read of nothing happens only at the end.
    if (count <= 0 || in.isEOF()) return true;
  }
}

void CFileSystemManager::copyFile(const IURI& source, const IURI& destination, bool overwrite,
                                  ICopyProgressListener* listener) {
  requireFileURIs(source, destination);
  // The destination's file system copies, whatever the source's is.
  if (P<IFileSystem> system = findBackward(destination)) {
    try {
      // Any error but the one caught below ends the copy and reaches the caller; the streams are
      // not tried after a real failure.
      system->copyFile(source, destination, overwrite, listener);
      return;
    } catch (const CMethodNotImplementedError&) {
      // It has no copy of its own: copy the streams.
    }
  }
  // The result is dropped: a cancelled copy is no error to the caller, which is why moveFile
  // watches its listener.
  copyThroughStreams(source, destination, overwrite, listener);
}

bool CFileSystemManager::copyThroughStreams(const IURI& source, const IURI& destination, bool overwrite,
                                            ICopyProgressListener* listener) {
  // Spares a whole copy when the name is already taken. For local destinations the move into place
  // checks again.
  if (!overwrite && fileExists(destination)) throwFileExists(source, destination);

  if (win32::isLocalFileURI(destination)) {
    // In the destination's own folder, so that putting it into place can be a rename.
    P<IURI> temp = win32::createTempFileBeside(destination);
    bool complete = false;
    try {
      P<IOutStream> out = createOutStream(*temp, ShareNone, CreateAlways, false);
      P<IInStream> in = openStream(*mutableURI(source), ShareRead);
      complete = copyStreams(*in, *out, listener, CopyBufferSize);
      in->close();
      // Closed before the move, so an error in finishing the file is thrown while the old
      // destination is still untouched.
      out->close();
      if (complete && !win32::moveTempFileIntoPlace(*temp, destination, overwrite)) {
        // The destination appeared while the copy ran.
        throwFileExists(source, destination);
      }
    } catch (...) {
      // Also reached by the throw just above. Both stream pointers belong to the try block and are
      // already released here.
      win32::removeLocalFile(*temp);
      throw;
    }
    if (!complete) win32::removeLocalFile(*temp);
    return complete;
  }

  // Elsewhere there is no rename to rely on. The destination is made only
  // once the source has opened, so a source that cannot be read leaves it
  // as it was; an unfinished destination is deleted.
  P<IInStream> in = openStream(*mutableURI(source), ShareRead);
  P<IOutStream> out = createOutStream(*mutableURI(destination), ShareNone, CreateAlways, false);
  bool complete = false;
  try {
    complete = copyStreams(*in, *out, listener, CopyBufferSize);
    in->close();
    out->close();
  } catch (...) {
    // The copy's own error is the one to report.
    try {
      out->close();
      deleteFile(destination, false);
    } catch (const CError&) {
    }
    // Rethrows the copy's error, not one from the cleanup: the inner handler has ended, so the
    // outer exception is current again.
    throw;
  }
  // After a cancel here an overwritten destination is gone as well, as its old content was given
  // up when the stream was created.
  if (!complete) deleteFile(destination, false);
  return complete;
}

void CFileSystemManager::checkMoveTargets(const IURI& source, const IURI& destination, bool folders) {
  // Copying onto itself (or a folder into its own tree) and then deleting
  // the source would destroy what was to be moved.
  bool same = source.equals(destination) || win32::isSameLocalEntry(source, destination);
  if (folders && (same || nested(source, destination))) {
    throw CFileError(withURIs("veko.CFileSystemManager.MoveFolderFailed", "Error moving folder '%SRC%' to '%DEST%'.",
                              source, destination));
  }
  // A file moved onto itself is refused even with overwrite set.
  if (!folders && same) throwFileExists(source, destination);
}

bool CFileSystemManager::moveFile(const IURI& source, const IURI& destination, bool overwrite,
                                  ICopyProgressListener* listener) {
  requireFileURIs(source, destination);
  checkMoveTargets(source, destination, false);
  P<CCancelWatch> watch = listener ? makeP<CCancelWatch>(listener) : nullptr;
  // A failed copy throws from here, so the source is not touched.
  copyFile(source, destination, overwrite, watch.get());
  // An overwritten destination exists even after a cancelled copy: the
  // source goes only after a complete one.
  if (watch && watch->cancelled) return false;
  if (!fileExists(destination)) return false;
  // False here means the copy is in place but the source could not be deleted, so both exist.
  return deleteFile(source, true);
}

bool CFileSystemManager::moveFile(const IURI& source, const IURI& destination, bool overwrite) {
  return moveFile(source, destination, overwrite, nullptr);
}

bool CFileSystemManager::moveFolder(const IURI& source, const IURI& destination, bool overwrite) {
  requireFolderURIs(source, destination);
  // Must come before copyFolderTree, whose overwrite deletes the destination first.
  checkMoveTargets(source, destination, true);
  copyFolderTree(source, destination, overwrite);
  if (!folderExists(destination)) return false;
  return deleteFolderRecursive(source, true);
}

// Makes one folder and leaves its content to copyFolderEntries, which calls back here for each
// subfolder.
void CFileSystemManager::copyFolderTree(const IURI& source, const IURI& destination, bool overwrite) {
  requireFolderURIs(source, destination);
  // The result is not looked at: if the folder survives the deletion, the next check finds it and
  // throws, so old and new content are not mixed.
  if (overwrite && folderExists(destination)) deleteFolderRecursive(destination, false);
  if (folderExists(destination)) {
    throw CFileError(withURIs("veko.CFileSystemManager.MoveFolderFailed.FolderExists",
                              "Error moving folder '%SRC%' to '%DEST%'. The folder already exists.", source,
                              destination));
  }
  createFolder(destination, false);
  if (!folderExists(destination)) {
    throw CFileError(withURIs("veko.CFileSystemManager.MoveFolderFailed.CreateFolder",
                              "Error moving folder '%SRC%' to '%DEST%'. Could not create the folder.", source,
                              destination));
  }
  try {
    copyFolderEntries(source, destination, overwrite);
  } catch (...) {
    // The folder was made here: a failed copy leaves no partial tree.
    try {
      // When a subfolder fails, each level removes its own folder on the way out, up to the
      // topmost destination.
      deleteFolderRecursive(destination, false);
    } catch (const CError&) {
      // The copy's own error is the one to report.
    }
    throw;
  }
}

void CFileSystemManager::copyFolderEntries(const IURI& source, const IURI& destination, bool overwrite) {
  P<IFileObjectCursor> cursor = getFolderCursor(source, String::fromLiteral(u""));
  bool failed = false;
  while (!failed && cursor && cursor->next()) {
    P<IURI> entry = cursor->getURI();
    P<IURI> target = entry->clone();
    target->relativize(source);
    target->resolve(destination);
    if (win32::isLocalSymbolicLink(*entry)) {
      // A link is copied as a link: following it could copy (and the move
      // then delete) what lies outside the tree.
      try {
        win32::copyLocalSymbolicLink(*entry, *target, overwrite);
      } catch (const CError&) {
        failed = true;
      }
    } else if (cursor->isFolder()) {
      copyFolderTree(*entry, *target, overwrite);
    } else {
      try {
        copyFile(*entry, *target, overwrite, nullptr);
      } catch (const CError&) {
        // Ends the loop at the first failure; the error thrown below names the two folders instead
        // of the entry. An error from a subfolder skips this and passes through unchanged.
        failed = true;
      }
    }
  }
  // Throwing is what makes copyFolderTree remove the partial copy and keeps moveFolder from
  // deleting the source.
  if (failed) {
    throw CFileError(withURIs("veko.CFileSystemManager.MoveFolderFailed", "Error moving folder '%SRC%' to '%DEST%'.",
                              source, destination));
  }
}

P<CFileSystemManager>& createCFileSystemManager(P<CFileSystemManager>& out) { return createObject(out); }

} // namespace veko
