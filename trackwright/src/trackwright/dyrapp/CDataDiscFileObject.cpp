/*
 * Copies data-disc entries out of engine cursors and walks folders with them. Each successful step
 * of the cursor class builds a new CDataDiscFileObject from the engine cursor's position, and the
 * cursor's own getters forward to that object, so they report a snapshot and not a live view.
 * Child cursors start from the entry the engine cursor stands on and own an engine cursor of their
 * own.
 */
#include "trackwright/dyrapp/CDataDiscFileObject.h"

#include "trackwright/dyrapp/CDYRAPPException.h"
#include "trackwright/dyrapp/CDiscBase.h"
#include "trackwright/dyrapp/DiscPaths.h"
#include "trackwright/dyrapp/DyraEngine.h"
#include "veko/files/IFileType.h"
#include "veko/files/IFileTypesManager.h"
#include "veko/system/IIconFactory.h"
#include "veko/uri/CURI.h"

namespace dyrapp {

namespace {

constexpr int32_t StockFolderIcon = 4;

veko::String text(const char16_t* wide) { return wide ? veko::String::copyWChar(wide) : veko::String(); }

// A URI with exactly this path, whatever characters the names hold.
veko::P<veko::IURI> pathReference(const veko::String& path) {
  return veko::CURI::create(veko::String(), path, veko::String());
}

// A missing URI or types manager gives null, which the callers turn into no icon or an empty type
// name.
veko::P<veko::IFileType> fileTypeOf(const veko::IURI* uri) {
  veko::P<veko::IFileTypesManager> types = veko::getFileTypesManager();
  if (!uri || !types) return nullptr;
  return types->getFileTypeOfURI(*uri);
}

} // namespace

// The cursor is read here and not kept, so the object outlives the cursor's next step and its
// release.
CDataDiscFileObject::CDataDiscFileObject(IDisc* d, uint32_t cursor) : disc(d) {
  const SDyraEngine& e = engine();
  // Only an answer of 1 counts as yes. Both flags can stay false, and getKind() then gives
  // KindUnknown.
  file = e.dataCursorIsFile(cursor) == 1;
  folder = e.dataCursorIsFolder(cursor) == 1;
  name = text(e.dataCursorGetName(cursor));
  size = e.dataCursorGetSize(cursor);
  // Integer division drops the remainder: an engine time of 1250 is stored as 12.
  accessed = e.dataCursorGetLastAccessedTime(cursor) / 100;
  modified = e.dataCursorGetLastModifiedTime(cursor) / 100;
  created = e.dataCursorGetCreatedTime(cursor) / 100;

  const veko::String discPath = text(e.dataCursorGetDiscPath(cursor));
  veko::P<veko::IURI> root = disc->getUri();
  // Without a disc path or a root the entry has no URI, and getURI() answers null.
  if (!discPath.isEmpty() && root) {
    if (root->isScheme(veko::String::fromLatin1(DiscImageScheme))) {
      // "docs/a.txt" becomes "/docs/a.txt", while a path that has its slash stays as it is. The
      // URI is then built from scheme and path alone, with nothing else taken from the root.
      veko::String path = discPath.startsWith(veko::String::fromLatin1("/")) ? discPath : "/" + discPath;
      uri = veko::CURI::create(veko::String::fromLatin1(DiscImageScheme), path, veko::String());
    } else if (root->isScheme(veko::String::fromLatin1(FileScheme)) ||
               root->isScheme(veko::String::fromLatin1(VirtualDiscScheme))) {
      uri = veko::CURI::create(*root, *pathReference(discPath));
    } else {
      // Other schemes, the virtual audio CD one among them, end here, but only for an entry that
      // has a disc path.
      throw CUnknownURIScheme(*root);
    }
  }
  // On a disc that is not virtual, source stays null.
  if (disc->isVirtual()) {
    const veko::String sourceText = text(e.dataCursorGetFileSourceURI(cursor));
    if (!sourceText.isEmpty()) source = veko::CURI::create(sourceText);
  }
}

// The file flag is tested first and wins if both are set.
int CDataDiscFileObject::getKind() { return file ? KindFile : folder ? KindFolder : KindUnknown; }

// An entry of a virtual disc takes its type from the source it was added from, unless its URI has
// the disc image scheme; then, as on a disc that is not virtual, the entry's own URI decides.
veko::P<veko::IFileType> CDataDiscFileObject::fileType() {
  if (disc->isVirtual()) {
    if (uri && uri->isScheme(veko::String::fromLatin1(DiscImageScheme))) return fileTypeOf(uri.get());
    return fileTypeOf(source.get());
  }
  return fileTypeOf(uri.get());
}

// Folders of a virtual disc get a stock icon and skip the type lookup, which could otherwise go to
// their source. The open flag is ignored.
veko::P<veko::IURI> CDataDiscFileObject::getIconURI(bool) {
  if (disc->isVirtual() && folder) {
    veko::P<veko::IIconFactory> icons = veko::getIconFactory();
    return icons ? icons->getStandardIconURI(StockFolderIcon) : nullptr;
  }
  veko::P<veko::IFileType> type = fileType();
  return type ? type->getIconURI() : nullptr;
}

veko::String CDataDiscFileObject::getTypeName() {
  if (disc->isVirtual() && folder) {
    veko::P<veko::IFileTypesManager> types = veko::getFileTypesManager();
    veko::P<veko::IFileType> type = types ? types->getFileType(veko::String::fromLatin1("Directory")) : nullptr;
    return type ? type->getDisplayName() : veko::String();
  }
  veko::P<veko::IFileType> type = fileType();
  return type ? type->getDisplayName() : veko::String();
}

// ---- cursor ----

CDataDiscFileObjectCursor::CDataDiscFileObjectCursor(IDisc* d, const veko::IURI& folder) : disc(d) {
  veko::P<veko::IURI> root = disc->getUri();
  // With no root to be relative to, the folder's own path is used.
  const veko::String path = root ? relativeDiscPath(folder, *root) : discPathOf(folder);
  // The CWideText temporary lives until the end of this statement, so its pointer holds for the
  // call and no longer.
  cursor = engine().discDataCreateCursor(disc->getHandle(), CWideText(path).get());
  // The destructor does not run after this throw, but a zero cursor leaves nothing to release.
  if (!cursor) throw CDYRAPPException(veko::String::fromLatin1("Could not create file object from uri"));
}

// Takes over the engine cursor: the destructor releases it, so the caller must not.
CDataDiscFileObjectCursor::CDataDiscFileObjectCursor(IDisc* d, uint32_t c) : disc(d), cursor(c) {}

CDataDiscFileObjectCursor::~CDataDiscFileObjectCursor() {
  if (cursor) engine().release(cursor);
}

// At the end of the folder current keeps the last entry, so callers must go by the returned value
// and not by what the getters say.
bool CDataDiscFileObjectCursor::next() {
  if (engine().dataCursorNext(cursor) != 1) return false;
  // Built in full before it replaces current: if the constructor throws, the getters still answer
  // for the entry before, though the engine cursor has moved on.
  current = veko::makeP<CDataDiscFileObject>(disc.get(), cursor);
  return true;
}

veko::P<veko::IFileObjectCursor> CDataDiscFileObjectCursor::getChildCursor() {
  const uint32_t child = engine().dataCursorCreateSubCursor(cursor);
  if (!child) throw CDYRAPPException();
  return veko::makeP<CDataDiscFileObjectCursor>(disc.get(), child);
}

// Resets the engine's position only; the getters go on answering from current until next()
// replaces it.
bool CDataDiscFileObjectCursor::reset() { return engine().dataCursorReset(cursor) == 1; }

int CDataDiscFileObjectCursor::getKind() { return current ? current->getKind() : KindUnknown; }
bool CDataDiscFileObjectCursor::isFile() { return current && current->isFile(); }
bool CDataDiscFileObjectCursor::isFolder() { return current && current->isFolder(); }
// True for files too once there is a current entry, because the entry object answers true without
// looking at its kind.
bool CDataDiscFileObjectCursor::mayHaveChildren() { return current && current->mayHaveChildren(); }
bool CDataDiscFileObjectCursor::mayHoldFiles() { return current && current->mayHoldFiles(); }
veko::String CDataDiscFileObjectCursor::getName() { return current ? current->getName() : veko::String(); }
int64_t CDataDiscFileObjectCursor::getSize() { return current ? current->getSize() : 0; }
int64_t CDataDiscFileObjectCursor::getLastAccessTime() { return current ? current->getLastAccessTime() : 0; }
int64_t CDataDiscFileObjectCursor::getLastWriteTime() { return current ? current->getLastWriteTime() : 0; }
int64_t CDataDiscFileObjectCursor::getCreationTime() { return current ? current->getCreationTime() : 0; }
// The entry object's setters have empty bodies, so this changes nothing on the disc.
void CDataDiscFileObjectCursor::setCreationTime(int64_t time) {
  if (current) current->setCreationTime(time);
}
int CDataDiscFileObjectCursor::getAttributes() { return current ? current->getAttributes() : 0; }
void CDataDiscFileObjectCursor::setAttributes(int attributes) {
  if (current) current->setAttributes(attributes);
}
veko::P<veko::IURI> CDataDiscFileObjectCursor::getURI() { return current ? current->getURI() : nullptr; }
veko::P<veko::IURI> CDataDiscFileObjectCursor::getIconURI(bool open) {
  return current ? current->getIconURI(open) : nullptr;
}
veko::String CDataDiscFileObjectCursor::getTypeName() { return current ? current->getTypeName() : veko::String(); }
veko::P<veko::IURI> CDataDiscFileObjectCursor::getSourceUri() { return current ? current->getSourceUri() : nullptr; }

} // namespace dyrapp
