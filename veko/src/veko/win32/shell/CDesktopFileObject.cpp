/*
 * Describes the shell's root item. The constructor asks the shell for its ID list, display name
 * and two attribute bits, and the getters answer from these stored values; icon lookups use the
 * kept list on each call.
 */
#include "veko/win32/shell/CDesktopFileObject.h"

#include "veko/errors/CException.h"
#include "veko/uri/IURI.h"
#include "veko/win32/shell/ShellNamespace.h"

namespace veko::win32 {

CDesktopFileObject::CDesktopFileObject() {
  ITEMIDLIST* raw = nullptr;
  const String failure = String::fromLiteral(u"Error obtaining information about the shell's root item.");
  if (failed(getSpecialFolderLocation(CSIDL_DESKTOP, &raw)) || !raw) throw CError(failure);
  // Takes over the raw list without a copy, ahead of the later steps that can fail: if one throws,
  // the member frees the list.
  idList = makeP<CItemIDList>(raw, false);
  name = String::fromLiteral(u"");
  uint32_t found = SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR;
  String shown;
  if (!getDesktopInformation(shown, found)) throw CError(failure);
  name = shown;
  hasSubfolders = (found & SFGAO_HASSUBFOLDER) != 0;
  holdsFiles = (found & SFGAO_FILESYSANCESTOR) != 0;
  uri = itemIDListToShellURI(*idList, true);
}

void CDesktopFileObject::setCreationTime(int64_t) { throw CReadOnlyError(String::fromLiteral(u"desktop")); }

void CDesktopFileObject::setAttributes(int) { throw CReadOnlyError(String::fromLiteral(u"desktop")); }

// A lookup that fails with a CException gives null, so callers must expect no icon.
P<IURI> CDesktopFileObject::getIconURI(bool open) {
  try {
    return getItemIconURI(idList->get(), open);
  } catch (const CException&) {
    return nullptr;
  }
}

String CDesktopFileObject::getTypeName() { return String::fromLiteral(u""); }

P<CDesktopFileObject>& createCDesktopFileObject(P<CDesktopFileObject>& out) {
  out = makeP<CDesktopFileObject>();
  return out;
}

} // namespace veko::win32
