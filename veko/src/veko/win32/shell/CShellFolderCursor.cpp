/*
 * Walks the children of a shell folder as a cursor that takes on one child at a time. The
 * constructor turns the folder's URI into an item list, binds it and opens the enumerator. The
 * first next() drains that enumerator into entries; later calls step through entries and
 * re-initialise the inherited entry state from the next child. A null enumerator marks a folder
 * that could not be read, so collectEntries() relies on next() having checked for it.
 */
#include "veko/win32/shell/CShellFolderCursor.h"

#include <vector>

#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/errors/CException.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"

namespace veko::win32 {

namespace {

// Folders, other items and hidden ones.
constexpr uint32_t CursorEnumFlags = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN;

P<IURI> specialFolderURI(int32_t csidl) {
  ITEMIDLIST* raw = nullptr;
  if (failed(getSpecialFolderLocation(csidl, &raw)) || !raw) return nullptr;
  CItemIDList list(raw, false);
  return itemIDListToShellURI(list, true);
}

} // namespace

CShellFolderCursor::CShellFolderCursor(const IURI& uri)
    : entries(CArray::create(10)), specialFolders(CArray::create(10)) {
  // The order here is the order in which these folders lead the walk, because collectEntries()
  // uses the same indexes.
  specialFolders->add(specialFolderURI(CSIDL_DRIVES).get());
  specialFolders->add(specialFolderURI(CSIDL_NETWORK).get());

  P<CItemIDList> list;
  if (uri.isScheme(String::fromLiteral(u"file"))) {
    P<CShellFolder> desktop;
    createCShellFolder(desktop, nullptr);
    // Parsing from the desktop gives a list that is already absolute, as the binding below needs.
    list = desktop->parseDisplayName(getPathes()->uriToNativePath(uri, false));
  } else if (uri.isScheme(String::fromLiteral(u"shellid"))) {
    list = shellURIToItemIDList(uri);
  } else {
    throw CURITypeNotSupportedError(const_cast<IURI*>(&uri));
  }
  createCShellFolder(cursorFolder, list.get());
  try {
    enumerator = cursorFolder->enumObjects(0, CursorEnumFlags);
  } catch (const CException&) {
    // A folder that cannot be read is an empty walk.
    enumerator = nullptr;
  }
}

void CShellFolderCursor::collectEntries() {
  int32_t specialCount = specialFolders->getCount();
  // One slot per special folder, filled when the enumeration meets it. A slot stays null when this
  // folder has no such child.
  std::vector<P<CItemIDList>> found(static_cast<size_t>(specialCount));
  nextIndex = 0;
  ITEMIDLIST* raw = nullptr;
  // Anything but S_OK ends the walk, an error as well as the normal end; what was found until then
  // is kept.
  while (enumerator->next(&raw) == S_OK) {
    P<CItemIDList> child = makeP<CItemIDList>(raw, false);
    raw = nullptr;
    String text = itemIDListToShellURI(*child, true)->toString();
    bool special = false;
    for (int32_t i = 0; i < specialCount; ++i) {
      auto* specialURI = castTo<IURI>(specialFolders->getAt(i));
      if (specialURI && text.equalsIgnoreCase(specialURI->toString())) {
        found[static_cast<size_t>(i)] = child;
        special = true;
      }
    }
    if (!special) entries->add(child.get());
  }
  freeShellMemory(raw);
  enumerated = true;
  // Inserting at the front from the last slot to the first keeps their order: slot 1 goes to index
  // 0, then slot 0 pushes it to index 1.
  for (int32_t i = specialCount - 1; i >= 0; --i) {
    if (found[static_cast<size_t>(i)]) entries->insert(0, found[static_cast<size_t>(i)].get());
  }
}

bool CShellFolderCursor::next() {
  if (!enumerator) return false;
  if (!enumerated) collectEntries();
  while (nextIndex < entries->getCount()) {
    // The index moves on before the child is tried, so a child that fails is not tried again.
    auto* child = dynamic_cast<CItemIDList*>(entries->getAt(nextIndex++));
    if (!child) continue;
    try {
      if (init(cursorFolder.get(), *child)) return true;
    } catch (const CException&) {
      // An entry that cannot be described (gone since the enumeration) is
      // left out.
    }
  }
  return false;
}

P<IFileObjectCursor> CShellFolderCursor::getChildCursor() {
  P<IURI> current = getURI();
  if (!current) throw CInvalidObjectStateError(String::fromLiteral(u"the cursor has no current entry"), this);
  P<CShellFolderCursor> child;
  createCShellFolderCursor(child, *current);
  return child;
}

P<CShellFolderCursor>& createCShellFolderCursor(P<CShellFolderCursor>& out, const IURI& uri) {
  out = makeP<CShellFolderCursor>(uri);
  return out;
}

} // namespace veko::win32
