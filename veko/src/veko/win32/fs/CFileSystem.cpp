/*
 * Serves local files, folders and volumes through URIs, turning each URI into a native path before
 * calling POSIX functions or the local-file helpers. A "shellid" URI is first resolved to a path
 * where one is needed, while other schemes are mostly refused. Delete methods return false for a
 * missing entry and throw for other failures. Volume news crosses threads: the watcher compares
 * mount tables, stores each change under a number in a pending map, and posts that number to the
 * message window, whose handler collects the change and tells the listeners. One mutex guards
 * listeners and window, and a separate lock guards the pending map.
 */
#include "veko/win32/fs/CFileSystem.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "veko/base/Cast.h"
#include "veko/containers/CConstArray.h"
#include "veko/errors/CException.h"
#include "veko/files/IFileInformation.h"
#include "veko/files/IFileObject.h"
#include "veko/files/IFileObjectCursor.h"
#include "veko/streams/IStreamFactory.h"
#include "veko/sync/IMutex.h"
#include "veko/text/Localize.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/CPathes.h"
#include "veko/win32/PlatformHelpers.h"
#include "veko/threads/CThreadStopList.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/files/LocalFiles.h"
#include "veko/win32/files/Trash.h"
#include "veko/win32/fs/CFileInformation.h"
#include "veko/win32/fs/CFileSystemFileObject.h"
#include "veko/win32/fs/CFileSystemFolderCursor.h"
#include "veko/win32/fs/CFileSystemVolume.h"
#include "veko/win32/fs/FileURIs.h"
#include "veko/win32/shell/CItemIDList.h"
#include "veko/win32/singletons/Creators.h"

namespace veko::win32 {

namespace {

// createFolder reports this code when the native path has no '/' at all, so that no level could be
// split off.
constexpr uint32_t InvalidName = 123;

// The delete methods use this to tell "nothing was there", which returns false, from a real
// failure, which throws.
bool isMissing(uint32_t code) { return code == ErrorFileNotFound || code == ErrorPathNotFound; }

// stat follows links, so a link to a folder counts as a folder here, unlike in deletePath, where
// lstat looks at the link itself. The empty path is never a folder.
bool isFolderPath(const String& path) {
  struct stat info;
  return !path.isEmpty() && ::stat(path.toStdString().c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

String replaced(String message, const char16_t* placeholder, const String& value) {
  return message.replace(String(placeholder), value);
}

// The whole file from its start (the mount table is read afresh each time).
std::string rereadWholeFile(int fd) {
  std::string content;
  // The descriptor stays open between reads, so its offset must go back to the start or the second
  // read would find only the end of the file.
  if (::lseek(fd, 0, SEEK_SET) < 0) return content;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal that interrupts the read is no end of file, so the read is tried again. End of file
    // or another error ends the loop with what was read so far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  return content;
}

// Hands a copy's progress to the caller's listener and stops it once the
// file system is being destroyed.
class CCancellableProgress : public CObject, public virtual ICopyProgressListener {
public:
  CCancellableProgress(ICopyProgressListener* l, const std::atomic<bool>& c) : listener(l), cancel(c) {}
  bool onProgress(int64_t done, int64_t total) override {
    // The flag is tested on both sides of the listener's call: once it is set the listener is not
    // called again, and if it gets set during the call the copy still stops at this step.
    return !cancel.load() && listener->onProgress(done, total) && !cancel.load();
  }

private:
  P<ICopyProgressListener> listener;
  // Refers to the file system's own flag, so this object must not be used after the file system is
  // gone.
  const std::atomic<bool>& cancel;
};

// Every file system keeps a path converter of its own, not the singleton.
P<CPathes> ownPathes() {
  P<CPathes> pathes;
  return createCPathes(pathes);
}

} // namespace

// The table under /proc/self shows the mounts as this process sees them, in its own mount
// namespace.
CFileSystem::CFileSystem() : CFileSystem(std::string("/proc/self/mountinfo")) {}

CFileSystem::CFileSystem(const std::string& mountInfoPath, const std::string& sysfsRoot)
    : volumeManager(makeP<CVolumeManager>(mountInfoPath, sysfsRoot)), mutex(createMutex()), pathes(ownPathes()) {}

CFileSystem::~CFileSystem() {
  // The order matters. Copies are told to stop first, then the watcher is joined while the window
  // and mutex it uses in postVolumeChanges still exist. Only then is this object taken off the
  // window, so that no message reaches a half-destroyed listener, and the members are released
  // with the mutex last.
  cancelCopies = true;
  CThreadStopList::removeBeforeDestruction(this);
  stopWatcher();
  if (window) window->removeListener(this);
  pathes = nullptr;
  window = nullptr;
  listeners.clear();
  mutex = nullptr;
}

bool CFileSystem::supportsURI(const IURI& uri) {
  return isFileSchemeURI(uri) || uri.isScheme(String::fromLatin1("shellid"));
}

bool CFileSystem::supportsVolumeID(const String& volumeId) { return volumeId.startsWith(String(VolumeIDPrefix)); }

// Works on the text alone and never touches the disk. "C:\dir" gives "C:" and then "C:/", and
// "/home/x" gives "/". A relative path such as "dir" matches no form and throws.
String CFileSystem::deriveVolumeRoot(const String& path) {
  String root;
  int32_t length = path.getLength();
  if (length >= 2 && path.charAt(0) == '\\' && path.charAt(1) == '\\') {
    // \\server\share\dir: cut before the separator after the share.
    CharPosition share = path.find(String(u"\\"), 2);
    // In "\\server\share\dir" the search from 2 finds the separator at 8 and the next one at 14,
    // so the root is the first 14 characters, "\\server\share". With no share, or nothing after
    // it, the whole path is the root.
    CharPosition end = share.index >= 0 ? path.find(String(u"\\"), share.index + 1) : share;
    root = share.index >= 0 && end.index >= 0 ? path.substring(0, end.index) : path;
  } else if (length >= 2 && path.charAt(1) == ':') {
    root = path.substring(0, 2);
  } else if (length >= 1 && path.charAt(0) == '/') {
    // A POSIX path lies below the one root of all mounts.
    root = String::fromLatin1("/");
  } else {
    throw CURITypeNotSupportedError();
  }
  // The added separator is '/' even after a UNC or drive root. A root that already ends with
  // either kind is left alone, so "/" does not become "//".
  if (!root.endsWith(String(u"\\")) && !root.endsWith(String(u"/"))) root = root + "/";
  return root;
}

// The mount table decides first, as it knows mounts deeper than the top. Only when it gives no
// root is one derived from the form of the path.
P<IFileSystemVolume> CFileSystem::getVolumeOfURI(const IURI& uri) {
  P<IURI> resolved = resolveToFileURI(uri);
  String path = getURIDisplayText(*resolved, false);
  String root = volumeManager->getVolumePathName(path);
  if (root.isEmpty()) root = deriveVolumeRoot(path);
  P<CFileSystemVolume> volume;
  createCFileSystemVolume(volume, root, volumeManager.get());
  return volume;
}

P<IFileSystemVolume> CFileSystem::getVolume(const String& volumeId) {
  if (!supportsVolumeID(volumeId)) throw CInvalidVolumeIDError(volumeId);
  P<CFileSystemVolume> volume;
  createCFileSystemVolume(volume, volumeId, volumeManager.get());
  return volume;
}

P<IConstArray> CFileSystem::getVolumeIDs(const String& scheme) {
  P<IConstArray> result = CConstArray::create();
  // An empty scheme asks for the volumes of any scheme. A scheme other than "file" gets an empty
  // array, not an error.
  if (!scheme.isEmpty() && !scheme.equals("file")) return result;
  for (const String& root : volumeManager->getVolumeNames()) result->add((String(VolumeIDPrefix) + root).get());
  return result;
}

void CFileSystem::addListener(IFileSystemVolumeListener* listener, bool owned) {
  CMutexLock lock(mutex);
  listeners.add(listener, owned);
  // The first listener creates the window and the watcher, and both then stay until destruction,
  // even if all listeners are removed. The watcher may start posting at once, but
  // postVolumeChanges waits for this mutex before it reads the window.
  if (!window) {
    CMessageWindow::create(window);
    window->addListener(this);
    startWatcher();
  }
}

void CFileSystem::addVolumeListener(IFileSystemVolumeListener* listener) { addListener(listener, false); }

void CFileSystem::addVolumeListenerOwned(IFileSystemVolumeListener* listener) { addListener(listener, true); }

void CFileSystem::removeVolumeListener(IFileSystemVolumeListener* listener) {
  CMutexLock lock(mutex);
  listeners.remove(listener);
}

int64_t CFileSystem::getAvailableSpace(const IURI& uri) {
  P<IFileSystemVolume> volume = getVolumeOfURI(uri);
  return checkedCastTo<IWin32FileSystemVolume>(volume.get())->getAvailableSpace();
}

P<IConstArray> CFileSystem::getRootURIs() {
  P<IConstArray> result = CConstArray::create();
  result->add(itemIDListToShellURI(static_cast<const ITEMIDLIST*>(nullptr), true).get());
  return result;
}

// Returns one URI per level, the shell root first and the item itself last, so a list of three
// items gives four URIs.
P<IConstArray> CFileSystem::getPathFromRoot(const IURI& uri) {
  P<CItemIDList> list;
  if (isFileSchemeURI(uri)) list = parseShellPath(pathes->uriToNativePath(uri, false));
  else if (uri.isScheme(String::fromLatin1("shellid"))) list = shellURIToItemIDList(uri);
  else throw CURITypeNotSupportedError();

  P<IConstArray> result = CConstArray::create();
  result->add(itemIDListToShellURI(static_cast<const ITEMIDLIST*>(nullptr), true).get());
  P<CItemIDList> soFar = createEmptyCItemIDList();
  // An item of size zero ends an item ID list. A null list skips the loop, and the result is then
  // the root alone.
  for (const SHITEMID* item = list->isNull() ? nullptr : list->getFirstItem(); item && getItemSize(item) != 0;
       item = list->getNextItem(item)) {
    // The prefix grows by one item on each round, so each step names the full way from the root
    // down to that level and not just the single item.
    soFar->appendItem(item);
    P<IURI> step = itemIDListToShellURI(*soFar, true);
    try {
      step = resolveToFileURI(*step);
    } catch (const CException&) {
      // An item without a path (a virtual folder) stays a "shellid" URI.
    }
    result->add(step.get());
  }
  return result;
}

P<IFileObjectCursor> CFileSystem::getFolderCursor(const IURI& folder, const String& filter) {
  P<IURI> resolved = resolveToFileURI(folder);
  P<CFileSystemFolderCursor> cursor;
  createCFileSystemFolderCursor(cursor, *resolved, filter);
  return cursor;
}

P<IFileObjectCursor> CFileSystem::getBrowseCursor(const IURI& folder) { return createShellFolderCursor(folder); }

// Decided by the scheme alone: a "shellid" URI counts as virtual even when its item has a path on
// disk.
bool CFileSystem::isVirtual(const IURI& uri) { return !isFileSchemeURI(uri); }

P<IFileObject> CFileSystem::getFileObject(const IURI& uri) {
  // A "file" object reads its entry as it is made and throws CFileNotFoundError when there is
  // none, which shellDeleteUndoable relies on. Any other URI is read as an item ID list.
  if (isFileSchemeURI(uri)) {
    P<CFileSystemFileObject> object;
    createCFileSystemFileObject(object, uri);
    return object;
  }
  P<CItemIDList> list = shellURIToItemIDList(uri);
  return createShellFileObject(*list);
}

P<IURI> CFileSystem::getIconURI() { return createOwnIcon(); }

P<IStreamFactory> CFileSystem::getStreamFactory(const IURI&) { return nullptr; }

P<IFileInformation> CFileSystem::getFileInformation(const IURI& uri) {
  P<CFileInformation> information;
  createCFileInformation(information, uri);
  return information;
}

P<IURI> CFileSystem::resolveToFileURI(const IURI& uri) {
  if (uri.isScheme(String::fromLatin1("shellid"))) {
    P<CItemIDList> list = shellURIToItemIDList(uri);
    P<CItemIDList> parent, last;
    list->split(parent, last);
    // A list without a parent is the top of the shell namespace. It always counts as a folder, and
    // its path is asked for with the empty list.
    bool folder = parent ? uri.isFolder() : true;
    String path = getShellItemPath(parent ? *list : *createEmptyCItemIDList());
    // The trailing separator marks the path as a folder's, so that the resulting URI names a
    // folder too. Either kind of separator is accepted as already present.
    if (folder && !path.endsWith(String(u"/")) && !path.endsWith(String(u"\\"))) path = path + "/";
    return getPathes()->nativePathToURI(path);
  }
  if (isFileSchemeURI(uri)) return uri.clone();
  throw CURITypeNotSupportedError();
}

// Copies go through a temporary file beside the destination that replaces
// it only when complete: a failed or cancelled copy leaves the destination
// as it was and no partial file.
void CFileSystem::copyFile(const IURI& source, const IURI& destination, bool overwrite,
                           ICopyProgressListener* listener) {
  // Both ends must name files. A folder URI is refused here, before any path is converted or
  // anything on disk is touched.
  if (source.isEmpty() || destination.isEmpty() || source.isFolder() || destination.isFolder())
    throw CInvalidArgError(String(), String());
  if (!isFileSchemeURI(source) || !isFileSchemeURI(destination))
    throw CMethodNotImplementedError(String(u"CFileSystem::copyFile"));
  String sourcePath = pathes->uriToNativePath(source, false);
  String destinationPath = pathes->uriToNativePath(destination, false);
  if (sourcePath.isEmpty() || destinationPath.isEmpty()) throw CInvalidArgError(String(), String());

  P<CCancellableProgress> progress;
  // Without a listener no wrapper is made and the copy gets a null progress pointer, so the
  // wrapper can call its listener without a null check.
  if (listener) progress = makeP<CCancellableProgress>(listener, cancelCopies);
  bool cancelled = false;
  uint32_t code =
      copyLocalFile(sourcePath.toStdString(), destinationPath.toStdString(), overwrite, progress.get(), cancelled);
  if (code == 0) return;
  String message = localize("veko.CFileSystem.CopyFileFailed", "Error copying file '%SRC%' to '%DEST%' (%MSG%).");
  message = replaced(message, u"%SRC%", textOfURI(source));
  message = replaced(message, u"%DEST%", textOfURI(destination));
  message = replaced(message, u"%MSG%", getSystemErrorText(code));
  throw CFileError(message);
}

bool CFileSystem::deleteFile(const IURI& uri, bool useRecycleBin) {
  // A URI without a scheme is let through and converted like a "file" URI. An empty one or one of
  // another scheme returns false without an exception.
  if (uri.isEmpty() || (uri.hasScheme() && !isFileSchemeURI(uri))) return false;
  if (useRecycleBin) return shellDeleteUndoable(uri);
  return deletePath(pathes->uriToNativePath(uri, false));
}

bool CFileSystem::deleteFolder(const IURI& uri, bool useRecycleBin) {
  if (uri.isEmpty() || (uri.hasScheme() && !isFileSchemeURI(uri))) return false;
  if (useRecycleBin) return shellDeleteUndoable(uri);
  return removeFolderPath(pathes->uriToNativePath(uri, false));
}

bool CFileSystem::deleteFolderRecursive(const IURI& uri, bool useRecycleBin) {
  if (uri.isEmpty() || (uri.hasScheme() && !isFileSchemeURI(uri))) return false;
  if (useRecycleBin) return shellDeleteUndoable(uri);
  return deleteFolderTree(pathes->uriToNativePath(uri, false));
}

// Linux unlinks a read-only file as any other (the folder's permission
// decides), so no attribute needs clearing first.
bool CFileSystem::deletePath(const String& path) {
  std::string native = path.toStdString();
  struct stat info;
  // A folder is no file: Windows refuses it with "access denied".
  if (::lstat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) errno = EACCES;
  else if (!native.empty() && ::unlink(native.c_str()) == 0) return true;
  else if (native.empty()) errno = ENOENT;
  // Each way to this line has set errno: EACCES for a folder, ENOENT for an empty path, or
  // whatever the failed unlink left. It must be read before any other call can overwrite it.
  uint32_t code = errorFromErrno(errno);
  if (isMissing(code)) return false;
  String message = localize("veko.CFileSystem.DeleteFileFailed", "Error deleting the file '%FILE%' (%MSG%).");
  throw CError(replaced(replaced(message, u"%FILE%", path), u"%MSG%", getSystemErrorText(code)));
}

bool CFileSystem::removeFolderPath(const String& path) {
  std::string native = path.toStdString();
  // rmdir takes only an empty folder, so one with contents ends in the exception below.
  // deleteFolderTree is the way to remove contents as well.
  if (!native.empty() && ::rmdir(native.c_str()) == 0) return true;
  uint32_t code = native.empty() ? ErrorFileNotFound : errorFromErrno(errno);
  if (isMissing(code)) return false;
  String message = localize("veko.CFileSystem.DeleteFolderFailed", "Error deleting the folder '%FOLDER%' (%MSG%).");
  throw CError(replaced(replaced(message, u"%FOLDER%", path), u"%MSG%", getSystemErrorText(code)));
}

// The tree is walked through folder descriptors without following any
// link, so a link inside it is removed as a link and nothing outside the
// tree is ever touched.
bool CFileSystem::deleteFolderTree(const String& path) {
  std::string native = path.toStdString();
  uint32_t code = native.empty() ? ErrorFileNotFound : deleteLocalTree(native);
  if (code == 0) return true;
  if (isMissing(code)) return false;
  String message = localize("veko.CFileSystem.DeleteFolderFailed", "Error deleting the folder '%FOLDER%' (%MSG%).");
  throw CError(replaced(replaced(message, u"%FOLDER%", path), u"%MSG%", getSystemErrorText(code)));
}

bool CFileSystem::shellDeleteUndoable(const IURI& uri) {
  String path = pathes->uriToNativePath(uri, false);
  uint32_t result = moveToTrash(path.toStdString());
  if (result == 0) return true;
  // The trash reports failure with a bare code, so looking the entry up tells the cases apart: if
  // it does not exist the answer is false, as in the direct deletes, and if it is still there the
  // code goes into the exception.
  try {
    if (!getFileObject(uri)) return false;
  } catch (const CFileNotFoundError&) {
    return false;
  }
  String message = localize("veko.CFileSystem.shellDeleteUndoable", "Error deleting the file '%FILE%' (%MSG%).");
  String shellError = String::fromLatin1("shell error ") + String::fromInt64(result);
  throw CError(replaced(replaced(message, u"%FILE%", pathes->uriToNativePath(uri, true)), u"%MSG%", shellError));
}

// Never returns, and createFolder depends on that: its checks do not return after this call, and
// its last line has no value to return.
void CFileSystem::throwCreateFolderError(const String& key, const String& defaultText, const String& dir,
                                         uint32_t code) {
  String message = localize(key, defaultText);
  throw CError(replaced(replaced(message, u"%DIR%", dir), u"%MSG%", getSystemErrorText(code)));
}

bool CFileSystem::createFolder(const IURI& uri, bool failIfExists) {
  const String failed = String::fromLatin1("veko.CFileSystem.CreateFolderFailed");
  const String failedText = String::fromLatin1("Error creating the folder '%DIR%' (%MSG%).");
  if (pathes->exists(uri)) {
    String message = localize("veko.CFileSystem.CreateFolderFailed.FolderIsFile",
                              "Error creating the folder '%DIR%' - given uri is not a folder.");
    throw CError(replaced(message, u"%DIR%", textOfURI(uri)));
  }
  // An existing folder counts as success unless the caller asked for a failure, so the call can be
  // repeated without harm.
  if (isFolderPath(pathes->uriToNativePath(uri, false))) {
    if (!failIfExists) return true;
    throwCreateFolderError(String::fromLatin1("veko.CFileSystem.CreateFolderFailed.FolderExists"), failedText,
                           textOfURI(uri), ErrorAlreadyExists);
  }
  String uriText = textOfURI(uri);
  // The closing separator makes the URI a folder's and lets the test for a bare root below work by
  // counting: "/a/" has two separators, "/" only one.
  if (!uriText.endsWith(String(u"/")) && !uriText.endsWith(String(u"\\"))) uriText = uriText + "/";
  P<IURI> built = CURI::create(uriText);
  String dir = textOfURI(*built);
  std::string path = pathes->uriToNativePath(*built, false).toStdString();

  size_t firstSeparator = path.find('/');
  if (firstSeparator == std::string::npos) throwCreateFolderError(failed, failedText, dir, InvalidName);
  if (path.find('/', firstSeparator + 1) == std::string::npos) {
    // A bare root: nothing to create.
    if (!isFolderPath(String::fromUTF8(path))) return false;
    if (!failIfExists) return true;
    throwCreateFolderError(failed, failedText, dir, ErrorAlreadyExists);
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Every level from the top; only the last call decides, the others meet
  // existing parents.
  for (size_t separator = path.find('/', firstSeparator); separator != std::string::npos;
       separator = path.find('/', separator + 1)) {
    // For "/a/b/c" the separators are at 0, 2 and 4. The one at 0 is skipped, as the text before
    // it is empty, then "/a" and "/a/b" are made, and the call after the loop makes "/a/b/c".
    // Results are ignored here because a parent that could not be made also makes that last call
    // fail.
    if (separator > 0) ::mkdir(path.substr(0, separator).c_str(), 0777);
  }
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  uint32_t code = errorFromErrno(errno);
  // The folder can appear after the earlier check, for instance made by another process. That is
  // still success if existing folders are allowed and the entry really is a folder.
  if (code == ErrorAlreadyExists && !failIfExists && isFolderPath(String::fromUTF8(path))) return true;
  throwCreateFolderError(failed, failedText, dir, code);
}

void CFileSystem::onMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_DEVICECHANGE) return;
  std::pair<bool, String> change;
  {
    std::lock_guard<std::mutex> lock(pendingLock);
    // lParam is only a key into the pending map. A message whose number is not there did not come
    // from postVolumeChanges, or was already handled, and is dropped.
    auto found = pending.find(lParam);
    if (found == pending.end()) return;
    change = found->second;
    // Taken out before the event is examined, so each change is delivered at most once and the map
    // does not grow.
    pending.erase(found);
  }
  if (wParam != DBT_DEVICEARRIVAL && wParam != DBT_DEVICEREMOVECOMPLETE) return;
  {
    CMutexLock lock(mutex);
    if (listeners.getCount() == 0) return;
  }
  notifyVolumeChange(change.second, change.first);
}

void CFileSystem::notifyVolumeChange(const String& root, bool arrived) {
  if (root.isEmpty()) return;
  P<IURI> uri = getPathes()->nativePathToURI(root);
  // The listeners as they stand, taken under the mutex and told without it,
  // so one that adds or removes listeners meanwhile does not disturb the
  // walk.
  std::vector<P<IFileSystemVolumeListener>> told;
  {
    CMutexLock lock(mutex);
    // Walking down from the last index gives the newest listener first. A listener that an earlier
    // one removes during the walk is still told of this change, since it is already in the copy.
    for (int32_t i = listeners.getCount() - 1; i >= 0; --i) {
      PFrail<IFileSystemVolumeListener> entry = listeners.getAt(i);
      if (entry) told.emplace_back(entry.get());
    }
  }
  for (const P<IFileSystemVolumeListener>& listener : told) {
    // Every listener hears of the change, whatever an earlier one did.
    try {
      if (arrived) listener->onVolumeArrived(*this, *uri);
      else listener->onVolumeRemoved(*this, *uri);
    } catch (const std::exception& error) {
      outputDebugText(String::fromUTF8(std::string("volume listener failed: ") + error.what()).toTerminatedWChar().wideData());
    }
  }
}

void CFileSystem::postVolumeChanges(const SVolumeChanges& changes) {
  WindowHandle handle = NoWindow;
  {
    CMutexLock lock(mutex);
    if (window) handle = window->getHandle();
  }
  // No window means no listener was ever added. The changes are dropped here, before anything is
  // put into the pending map.
  if (handle == NoWindow) return;
  auto post = [&](const std::string& root, bool arrived) {
    LPARAM id;
    {
      std::lock_guard<std::mutex> lock(pendingLock);
      id = nextChange++;
      // Stored before the message is posted, because the window's thread may handle the message at
      // once and must find the entry.
      pending[id] = {arrived, String::fromUTF8(root)};
    }
    // If posting fails, no message will ever collect the entry, so it is taken out again. The lock
    // is not held during the post itself.
    if (!messages::postMessage(handle, WM_DEVICECHANGE, arrived ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, id)) {
      std::lock_guard<std::mutex> lock(pendingLock);
      pending.erase(id);
    }
  };
  // A root in both lists, such as one mounted anew with another device, is thus posted as removed
  // before it is posted as arrived.
  for (const std::string& root : changes.removed) post(root, false);
  for (const std::string& root : changes.arrived) post(root, true);
}

void CFileSystem::startWatcher() {
  int table = ::open(volumeManager->getMountInfoPath().c_str(), O_RDONLY | O_CLOEXEC);
  // Without a mount table there is nothing to watch; listeners then hear
  // of no change, as on a system without device notifications.
  if (table < 0) return;
  // Must exist before the thread starts, as the watcher polls it beside the mount table. It is the
  // only means of ending the endless wait.
  wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd < 0) {
    ::close(table);
    throwErrno(String());
  }
  // The table as it stands now is the base of the first comparison; read
  // here so that a change right after adding a listener is not missed.
  std::vector<SMountEntry> initial = CVolumeManager::parseMountInfo(rereadWholeFile(table));
  try {
    // The thread takes over the table descriptor and closes it when watchMounts returns, while
    // wakeFd stays with this object and is closed in stopWatcher.
    watcher = std::thread([this, table, initial = std::move(initial)]() mutable {
      watchMounts(table, std::move(initial));
      ::close(table);
    });
    // Registers the stop under this object's address, so that the list can end the thread too.
    // stopWatcher takes the entry off again.
    CThreadStopList::add(this, [](void* self) { static_cast<CFileSystem*>(self)->stopWatcher(); });
  } catch (...) {
    ::close(table);
    ::close(wakeFd);
    wakeFd = -1;
    throw;
  }
}

// Can be called repeatedly: after the first stop, or if no watcher ever started, wakeFd is -1 and
// nothing more happens. The caller must not hold the mutex, since the watcher may be waiting for
// it in postVolumeChanges and the join would then never end.
void CFileSystem::stopWatcher() {
  CThreadStopList::remove(this);
  if (wakeFd < 0) return;
  uint64_t one = 1;
  // Makes the eventfd readable, which wakes the poll. The watcher never reads it, so the signal
  // also holds if it comes while a change is being handled.
  while (::write(wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
  }
  if (watcher.joinable()) watcher.join();
  ::close(wakeFd);
  // Reset only after the join, because the watcher reads this member on every round.
  wakeFd = -1;
}

void CFileSystem::watchMounts(int table, std::vector<SMountEntry> current) {
  for (;;) {
    pollfd waits[2] = {{table, POLLPRI, 0}, {wakeFd, POLLIN, 0}};
    int ready = ::poll(waits, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Tested before the table, so a request to stop wins over a mount change that arrived in the
    // same wait.
    if (waits[1].revents != 0) return;
    // The kernel marks a changed mount table with POLLPRI and POLLERR.
    if (waits[0].revents & (POLLPRI | POLLERR)) {
      std::vector<SMountEntry> now = CVolumeManager::parseMountInfo(rereadWholeFile(table));
      SVolumeChanges changes = CVolumeManager::diffVolumes(current, now);
      // The new table becomes the base even when no volume changed, so each comparison covers only
      // what happened since the last one.
      current = std::move(now);
      if (!changes.isEmpty()) postVolumeChanges(changes);
    } else if (waits[0].revents & (POLLNVAL | POLLHUP)) {
      // These states would make every following poll return at once, so the watch ends here
      // instead of spinning.
      return;
    }
  }
}

P<CFileSystem>& createCFileSystem(P<CFileSystem>& out) { return createObject(out); }

} // namespace veko::win32
