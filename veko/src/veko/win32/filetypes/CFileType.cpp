/*
 * Holds the data of one file type. The icon comes from one of two sources: a system icon index of
 * 0 or more hides any icon URI that was set.
 */
#include "veko/win32/filetypes/CFileType.h"

#include "veko/containers/CArray.h"
#include "veko/uri/IURI.h"
#include "veko/win32/filetypes/IShellAssociations.h"
#include "veko/win32/icons/IconURIs.h"

namespace veko::win32 {

CFileType::CFileType() : displayName(String::fromLiteral("")), applicationName(String::fromLiteral("")),
                         extensions(CArray::create(10)) {}

// Delegates first, so the extension list exists; it stays empty until the caller adds to it.
CFileType::CFileType(const SShellFileInfo& info) : CFileType() {
  displayName = info.typeName;
  systemIconIndex = info.iconIndex;
}

CFileType::~CFileType() = default;

P<IURI> CFileType::getIconURI() {
  if (systemIconIndex >= 0) return makeSystemIconURI(systemIconIndex);
  return iconURI;
}

P<IConstEnum> CFileType::getExtensions() { return extensions->getConstEnum(); }

// Null clears the icon.
void CFileType::setIconURI(const IURI* uri) { iconURI = uri ? uri->clone() : P<IURI>(); }

void CFileType::addExtension(const String& extension) { extensions->add(extension.get()); }

void CFileType::setApplicationURI(const IURI* uri) { applicationURI = uri ? uri->clone() : P<IURI>(); }

} // namespace veko::win32
