/*
 * Answers file-system questions about one disc. The base class gives the shared replies, many of
 * them a fixed null or false, and the derived classes turn URIs into entries and cursors. On a
 * data disc, lookups below the root go through findEntry(), which goes down name by name with
 * engine cursors. On an audio CD, the URI's scheme and form choose between the disc entry and a
 * track cursor. Listeners belong to one file system object and hear only the events passed to its
 * onDiscEvent().
 */
#include "trackwright/dyrapp/CFileSystemBase.h"

#include "trackwright/dyrapp/CAudioCDDiscTrackFileObject.h"
#include "trackwright/dyrapp/CDataDiscFileObject.h"
#include "trackwright/dyrapp/CDiscBase.h"
#include "trackwright/dyrapp/CDiscFileObject.h"
#include "trackwright/dyrapp/DiscPaths.h"
#include "veko/base/Cast.h"
#include "veko/containers/CConstArray.h"
#include "veko/containers/IConstArray.h"
#include "veko/files/IFileInformation.h"
#include "veko/files/IFileSystemVolume.h"
#include "veko/streams/IStreamFactory.h"
#include "veko/text/CStringTokenizerEnum.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"

namespace dyrapp {

namespace {
constexpr int32_t EventVolumeArrived = 3;
constexpr int32_t EventVolumeRemoved = 4;
} // namespace

CFileSystemBase::CFileSystemBase(IDisc* d) : disc(d) {}

void CFileSystemBase::onDiscEvent(int32_t event) {
  if (event != EventVolumeArrived && event != EventVolumeRemoved) return;
  // The listener calls need a URI object, although the event carries only a number.
  veko::P<veko::IURI> none = veko::CURI::create(veko::String());
  veko::walkOldestFirst(listeners, [&](veko::IFileSystemVolumeListener* listener) {
    if (event == EventVolumeArrived) listener->onVolumeArrived(*this, *none);
    else listener->onVolumeRemoved(*this, *none);
    return true;
  });
}

bool CFileSystemBase::supportsURI(const veko::IURI& uri) {
  veko::P<veko::IURI> root = disc->getUri();
  // A disc without a root URI supports no URI.
  return root && veko::getPathes()->isSameOrInside(uri, *root);
}

bool CFileSystemBase::supportsVolumeID(const veko::String&) { return true; }
veko::P<veko::IFileSystemVolume> CFileSystemBase::getVolumeOfURI(const veko::IURI&) { return nullptr; }
veko::P<veko::IFileSystemVolume> CFileSystemBase::getVolume(const veko::String&) { return nullptr; }
veko::P<veko::IConstArray> CFileSystemBase::getVolumeIDs(const veko::String&) { return nullptr; }

void CFileSystemBase::addVolumeListener(veko::IFileSystemVolumeListener* listener) { listeners.add(listener); }
void CFileSystemBase::addVolumeListenerOwned(veko::IFileSystemVolumeListener* listener) {
  listeners.addOwned(listener);
}
void CFileSystemBase::removeVolumeListener(veko::IFileSystemVolumeListener* listener) { listeners.remove(listener); }

int64_t CFileSystemBase::getAvailableSpace(const veko::IURI&) { return 0; }

// Without a root the array is empty, not null.
veko::P<veko::IConstArray> CFileSystemBase::getRootURIs() {
  veko::P<veko::IConstArray> roots = veko::CConstArray::create();
  veko::P<veko::IURI> root = disc->getUri();
  if (root) roots->add(root.get());
  return roots;
}

veko::P<veko::IConstArray> CFileSystemBase::getPathFromRoot(const veko::IURI&) { return nullptr; }

// The filter is ignored, and the virtual call lets the derived class choose the cursor.
veko::P<veko::IFileObjectCursor> CFileSystemBase::getFolderCursor(const veko::IURI& folder, const veko::String&) {
  return getBrowseCursor(folder);
}

bool CFileSystemBase::isVirtual(const veko::IURI&) { return false; }
veko::P<veko::IURI> CFileSystemBase::getIconURI() { return nullptr; }
veko::P<veko::IStreamFactory> CFileSystemBase::getStreamFactory(const veko::IURI&) { return nullptr; }
veko::P<veko::IFileInformation> CFileSystemBase::getFileInformation(const veko::IURI&) { return nullptr; }
bool CFileSystemBase::deleteFile(const veko::IURI&, bool) { return false; }
bool CFileSystemBase::deleteFolder(const veko::IURI&, bool) { return false; }
bool CFileSystemBase::deleteFolderRecursive(const veko::IURI&, bool) { return false; }
bool CFileSystemBase::createFolder(const veko::IURI&, bool) { return false; }

// ---- data discs ----

veko::P<CDataDiscFileObjectCursor> CDataDiscFileSystem::findEntry(const veko::IURI& uri, bool descend) {
  veko::P<veko::IURI> root = getDisc()->getUri();
  veko::String path = relativeDiscPath(uri, *root);
  // Cuts one leading slash; empty names left by doubled slashes are skipped in the loop.
  if (path.startsWith(veko::String::fromLatin1("/"))) path = path.substring(1, path.getLength());
  // Stands before the first entry of the root, and is itself the result when the path has no
  // names.
  veko::P<CDataDiscFileObjectCursor> cursor = veko::makeP<CDataDiscFileObjectCursor>(getDisc(), *root);
  veko::CStringTokenizerEnum components(path, u'/');
  // For "/music/live", the cursor steps through the root until "music" matches, then gives way to
  // a cursor over that folder, which steps to "live". If "live" is a folder, descend false returns
  // the cursor standing on it, and descend true returns a new one before its first entry.
  while (components.hasMore()) {
    const veko::String component = components.next();
    if (component.isEmpty()) continue;
    // Must be asked after next(), so that it tells whether names remain beyond the one being
    // matched.
    const bool last = !components.hasMore();
    bool found = false;
    while (cursor->next()) {
      // The first match in the engine's order wins: "readme" finds "README".
      if (cursor->getName().equalsIgnoreCase(component)) {
        found = true;
        break;
      }
    }
    // A name that is not there gives nothing, not the last entry looked at.
    if (!found) return nullptr;
    // A file has nothing to go down into, so it ends the walk even when names remain: "/a.txt/b"
    // gives the cursor standing on a.txt.
    if (cursor->isFile() || (last && !descend)) return cursor;
    veko::P<veko::IFileObjectCursor> child = cursor->getChildCursor();
    // getChildCursor() declares the interface type but makes a CDataDiscFileObjectCursor, so the
    // cast finds it. child holds the object until cursor has taken it over.
    cursor = veko::P<CDataDiscFileObjectCursor>(dynamic_cast<CDataDiscFileObjectCursor*>(child.get()));
  }
  return cursor;
}

veko::P<veko::IFileObjectCursor> CDataDiscFileSystem::getBrowseCursor(const veko::IURI& folder) {
  // A walk that meets a file ends on it: the cursor then stands on that file.
  return findEntry(folder, true);
}

veko::P<veko::IFileObject> CDataDiscFileSystem::getFileObject(const veko::IURI& uri) {
  veko::P<veko::IURI> root = getDisc()->getUri();
  // The root is tested first because the walk would return a cursor standing on no entry for it.
  if (root && root->equals(uri)) return veko::makeP<CDiscFileObject>(getDisc());
  // Refuses a URI outside the disc before findEntry() makes its path relative to the root.
  if (!supportsURI(uri)) return nullptr;
  // The cursor itself serves as the file object, answering for the entry it stands on.
  return findEntry(uri, false);
}

// ---- audio CDs ----

namespace {

// Both callers test the result and answer null when the disc is not an audio CD.
IAudioCDDisc* audioDisc(IDisc* disc) { return veko::castTo<IAudioCDDisc>(disc); }

} // namespace

veko::P<veko::IFileObjectCursor> CAudioCDDiscFileSystem::getBrowseCursor(const veko::IURI& folder) {
  IAudioCDDisc* disc = audioDisc(getDisc());
  if (!disc) return nullptr;
  veko::P<veko::IURI> root = disc->getUri();
  // Compared as text without regard to case. The root gets the cursor constructor without a URI;
  // another folder, or a disc with no root, passes the URI along.
  if (root && root->toString().equalsIgnoreCase(veko::CURI::create(folder)->toString()))
    return veko::makeP<CAudioCDDiscTrackFileObjectCursor>(disc);
  return veko::makeP<CAudioCDDiscTrackFileObjectCursor>(disc, folder);
}

veko::P<veko::IFileObject> CAudioCDDiscFileSystem::getFileObject(const veko::IURI& uri) {
  IAudioCDDisc* disc = audioDisc(getDisc());
  if (!disc) return nullptr;
  veko::P<veko::IURI> root = disc->getUri();
  // Under the file scheme only the exact root gives the disc entry.
  if (uri.isScheme(veko::String::fromLatin1(FileScheme))) {
    if (root && root->equals(uri)) return veko::makeP<CDiscFileObject>(disc);
    return veko::makeP<CAudioCDDiscTrackFileObjectCursor>(disc);
  }
  // For an image, the folder form of the URI is enough to mean the disc, with no comparison to the
  // root. Only this branch hands the URI to the track cursor.
  if (uri.isScheme(veko::String::fromLatin1(DiscImageScheme))) {
    if (uri.isFolder()) return veko::makeP<CDiscFileObject>(disc);
    return veko::makeP<CAudioCDDiscTrackFileObjectCursor>(disc, uri);
  }
  return veko::makeP<CAudioCDDiscTrackFileObjectCursor>(disc);
}

} // namespace dyrapp
