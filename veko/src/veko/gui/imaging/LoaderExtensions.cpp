/*
 * Helpers for image loaders: one builds the list a loader returns from getExtensions, the other
 * searches that list for a URI's extension.
 */
#include "veko/gui/imaging/IImageLoader.h"

#include "veko/containers/CArray.h"
#include "veko/text/IString.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace veko::gui {

P<IEnum> extensionList(std::initializer_list<const char*> extensions) {
  P<IArray> list = CArray::create(10);
  for (const char* extension : extensions) list->add(String::fromLatin1(extension).get());
  return IArray::getEnumOf(list);
}

bool hasLoaderExtension(IImageLoader& loader, const IURI& uri) {
  String extension = uri.getExtension();
  // Without this test, a URI lacking an extension could match a loader that lists an empty string.
  if (extension.isEmpty()) return false;
  P<IEnum> own = loader.getExtensions();
  while (own && own->hasMore()) {
    String known = nextAsString(*own);
    if (!known.isNull() && extension.equalsIgnoreCase(known)) return true;
  }
  return false;
}

} // namespace veko::gui
