/*
 * Holds a format's extensions as an array of strings and answers whether a given one is among
 * them, ignoring case and a missing leading dot.
 */
#include "playlist/model/CPlaylistFileTypeBase.h"

#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/text/IString.h"

namespace playlist {

using veko::String;

CPlaylistFileTypeBase::CPlaylistFileTypeBase(const String& name, std::initializer_list<const char*> list)
    : displayName(name), extensions(veko::CArray::create(10)) {
  for (const char* extension : list) extensions->add(String::fromLatin1(extension).get());
}

veko::P<veko::IConstEnum> CPlaylistFileTypeBase::getExtensions() { return extensions->getConstEnum(); }

bool CPlaylistFileTypeBase::isExtensionSupported(const String& extension) {
  String wanted = extension.isNull() ? String::emptyUTF8() : extension;
  // Only the asked text is adjusted, so the constructor's list must carry the dots: "m3u8" becomes
  // ".m3u8", empty text becomes ".". The length test comes first to keep charAt off empty text.
  if (wanted.getLength() == 0 || wanted.charAt(0) != '.') wanted = wanted.prependChars(".");
  for (int32_t i = 0; i < extensions->getCount(); ++i) {
    veko::IString* known = veko::castTo<veko::IString>(extensions->getAt(i));
    if (known && wanted->equalsIgnoreCase(*known)) return true;
  }
  return false;
}

} // namespace playlist
