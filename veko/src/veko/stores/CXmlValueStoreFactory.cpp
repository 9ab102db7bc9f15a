/*
 * Accepts a URI by its scheme and extension alone and answers null for others, which lets the
 * manager ask its next factory.
 */
#include "veko/stores/CXmlValueStoreFactory.h"

#include "veko/stores/CXmlValueStore.h"
#include "veko/uri/IURI.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

bool isFileURIWithExtension(IURI& uri, const char* extension) {
  return uri.hasScheme() && uri.isScheme(String::fromLiteral("file")) && uri.isExtension(String::fromLiteral(extension));
}

P<IValueStore> CXmlValueStoreFactory::createValueStore(IURI& uri, int32_t access) {
  if (!isFileURIWithExtension(uri, ".xml")) return nullptr;
  // The constructor reads the file, so its exceptions reach the caller from here.
  return makeP<CXmlValueStore>(uri, access);
}

P<CXmlValueStoreFactory>& createCXmlValueStoreFactory(P<CXmlValueStoreFactory>& out) { return createObject(out); }

} // namespace veko
