/*
 * Builds disc contents through engine projects. Each project fetches a virtual disc when
 * constructed and wraps it as a data or audio disc, and the data project makes its changes through
 * that wrapper's handle. The project handle is released only if owned, while a fetched disc handle
 * is released by whoever takes it: askDisc() or the disc wrapper. When the engine refuses to give
 * a disc, make a folder or add a file, its last error is thrown.
 */
#include "trackwright/dyrapp/CProjectBase.h"

#include "trackwright/dyrapp/CDYRAPPException.h"
#include "trackwright/dyrapp/CFileSystemBase.h"
#include "trackwright/dyrapp/DiscPaths.h"
#include "trackwright/dyrapp/DyraEngine.h"
#include "veko/text/CStringTokenizerEnum.h"
#include "veko/uri/CURI.h"

namespace dyrapp {

namespace {

veko::P<veko::IURI> rootURI(const char* scheme, const char* path) {
  return veko::CURI::create(veko::String::fromLatin1(scheme), veko::String::fromLatin1(path), veko::String());
}

// Asks one component question of a fresh virtual disc, which it releases.
bool askDisc(uint32_t disc, decltype(&DYRA_DiscIsEmpty) question) {
  const int32_t answer = question(disc);
  // Released only after the question, which needs the disc handle.
  engine().release(disc);
  return answer == 1;
}

} // namespace

// With o false, the project handle is left for its holder to release.
CProjectBase::CProjectBase(uint32_t h, bool o) : handle(h), owned(o) {}

CProjectBase::~CProjectBase() {
  if (owned && handle) engine().release(handle);
}

// The handle returned is the caller's to release or to wrap, and is never 0.
uint32_t CProjectBase::fetchVirtualDisc() {
  const uint32_t disc = engine().projectGetVirtualDisc(handle);
  if (!disc) throw CDYRAPPException();
  return disc;
}

bool CProjectBase::hasDataComponent() { return askDisc(fetchVirtualDisc(), engine().discHasDataComponent); }

bool CProjectBase::hasAudioComponent() { return askDisc(fetchVirtualDisc(), engine().discHasAudioComponent); }

// ---- data discs ----

CDataDiscProject::CDataDiscProject(uint32_t h, bool o) : CProjectBase(h, o) {
  // This is the disc's handle, not the project handle of the same name in the base. If the fetch
  // throws, the finished base is still destroyed, so an owned project handle is released.
  const uint32_t handle = fetchVirtualDisc();
  disc = veko::makeP<CDataDisc>(handle, *rootURI(VirtualDiscScheme, "/"));
}

veko::P<IFileSystem> CDataDiscProject::getFileSystem() { return veko::makeP<CDataDiscFileSystem>(disc.get()); }

veko::P<IDisc> CDataDiscProject::getDisc() { return disc; }

void CDataDiscProject::setTitle(const veko::String& title) {
  engine().discDataSetTitle(disc->getHandle(), CWideText(title).get());
}

bool CDataDiscProject::folderExists(const veko::IURI& folder) { return folderExistsAt(discPathOf(folder)); }

bool CDataDiscProject::folderExistsAt(const veko::String& discPath) {
  return engine().discDataFolderExists(disc->getHandle(), CWideText(discPath).get()) == 1;
}

// Makes missing levels from the top down. For "/a/b/c" with only a present, prefix runs through
// "a", "a/b" and "a/b/c", and the last two are created. A refusal throws at once and leaves the
// levels already made.
void CDataDiscProject::createFolder(const veko::IURI& folder) {
  veko::CStringTokenizerEnum components(discPathOf(folder), u'/');
  veko::String prefix;
  while (components.hasMore()) {
    veko::String component = components.next();
    // "/a//b" names a/b: an empty level would have the engine make a
    // folder without a name.
    if (component.isEmpty()) continue;
    prefix = prefix.isEmpty() ? component : prefix + "/" + component;
    // Skipping levels that exist lets the call be repeated for the same folder.
    if (folderExistsAt(prefix)) continue;
    if (engine().discDataCreateFolder(disc->getHandle(), CWideText(prefix).get()) != 1) throw CDYRAPPException();
  }
}

void CDataDiscProject::addFile(const veko::IURI& source, const veko::IURI& destination, bool createFolders) {
  if (createFolders) {
    veko::P<veko::IURI> parent = destination.getParent();
    // A destination without a parent needs no folder.
    if (parent && !folderExists(*parent)) createFolder(*parent);
  }
  const veko::String from = discPathOf(source);
  const veko::String to = discPathOf(destination);
  // Folders made above remain when the engine refuses the file.
  if (engine().discDataAddFile(disc->getHandle(), CWideText(from).get(), CWideText(to).get()) != 1)
    throw CDYRAPPException();
}

// ---- audio CDs ----

CAudioCDDiscProject::CAudioCDDiscProject(uint32_t h, bool o) : CProjectBase(h, o) {
  // As with data discs, a throw here still releases an owned project handle through the base.
  const uint32_t handle = fetchVirtualDisc();
  disc = veko::makeP<CAudioCDDisc>(handle, *rootURI(VirtualAudioCDScheme, ""));
}

veko::P<IFileSystem> CAudioCDDiscProject::getFileSystem() { return disc ? disc->getFileSystem() : nullptr; }

veko::P<IDisc> CAudioCDDiscProject::getDisc() { return disc; }

} // namespace dyrapp
