/*
 * Binds one folder of the shell namespace and answers questions about its children through the raw
 * shell folder, turning failed results into CError. The constructor either binds or throws, so the
 * other methods use shellFolder without a null check. Names and attributes are asked with the
 * child's own relative list, while icon and type lookups resolve from the desktop and therefore
 * get the folder's list and the child's list joined.
 */
#include "veko/win32/shell/CShellFolder.h"

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/uri/IURI.h"

namespace veko::win32 {

namespace {

[[noreturn]] void throwItemInformationError() {
  throw CError(String::fromLiteral(u"Error obtaining shell folder item information."));
}

} // namespace

CShellFolder::CShellFolder(const CItemIDList* list)
    : idList(list ? createCItemIDListCopy(*list) : createEmptyCItemIDList()) {
  P<IShellFolder> desktop;
  if (failed(getDesktopFolder(desktop)) || !desktop) throw CError(String::fromLiteral(u"Error binding to shell folder."));
  if (idList->isNull() || idList->isEmpty()) {
    shellFolder = desktop;
    return;
  }
  P<IBase> bound;
  HRESULT result = desktop->bindToObject(idList->get(), ShellInterfaceId::ShellFolder, bound);
  desktop = nullptr;
  // The cast comes before the check so that one test covers both a failed bind and an object that
  // is no shell folder.
  shellFolder = castTo<IShellFolder>(bound.get());
  if (failed(result) || !shellFolder) throw CError(String::fromLiteral(u"Error binding to shell folder."));
}

P<IEnumIDList> CShellFolder::enumObjects(uintptr_t, uint32_t flags) {
  P<IEnumIDList> children;
  if (failed(shellFolder->enumObjects(flags, children)) || !children) {
    throw CError(String::fromLiteral(u"Error enumerating shell folder contents."));
  }
  return children;
}

uint32_t CShellFolder::getAttributesOf(const CItemIDList& child, uint32_t mask) {
  // The shell call takes the wanted bits in this variable and leaves those that hold, so it must
  // start as the mask and not as 0.
  uint32_t attributes = mask;
  if (failed(shellFolder->getAttributesOf(child.get(), attributes))) throwItemInformationError();
  return attributes;
}

String CShellFolder::getDisplayNameOf(const CItemIDList& child, uint32_t flags) {
  String name;
  if (failed(shellFolder->getDisplayNameOf(child.get(), flags, name))) throwItemInformationError();
  return name;
}

P<CItemIDList> CShellFolder::parseDisplayName(const String& name) {
  ITEMIDLIST* list = nullptr;
  HRESULT result = shellFolder->parseDisplayName(name, &list);
  const String longPrefix = String::fromLiteral(u"\\\\?\\");
  // The name is tried as it stands first; "\\?\/data/a" is tried again as "/data/a" only when that
  // fails.
  if (failed(result) && name.startsWith(longPrefix)) {
    result = shellFolder->parseDisplayName(name.replace(longPrefix, String::fromLiteral(u"")), &list);
  }
  if (failed(result) || !list) {
    throw CError(u"Error obtaining ITEMIDLIST from path or name:" + name + u" result:" + String::fromInt(result));
  }
  return makeP<CItemIDList>(list, false);
}

P<CItemIDList> CShellFolder::absoluteListOf(const CItemIDList& child) const {
  // Appending to a copy keeps idList, which later calls use again, unchanged.
  P<CItemIDList> absolute = createCItemIDListCopy(*idList);
  absolute->append(child);
  return absolute;
}

P<IURI> CShellFolder::getIcon(const CItemIDList& child, bool open) {
  // The shell-information route: every item of this namespace has an entry
  // in the system image list, so the other two routes of the shell (an
  // icon interface of the folder, an icon location of the item) never add
  // anything here.
  try {
    return getItemIconURI(absoluteListOf(child)->get(), open);
  } catch (const CException&) {
    return nullptr;
  }
}

String CShellFolder::getTypeNameOf(const CItemIDList& child) {
  try {
    return getItemTypeName(absoluteListOf(child)->get());
  } catch (const CException&) {
    return String::fromLiteral(u"");
  }
}

P<CShellFolder>& createCShellFolder(P<CShellFolder>& out, const CItemIDList* list) {
  out = makeP<CShellFolder>(list);
  return out;
}

} // namespace veko::win32
