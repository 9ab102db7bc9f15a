/*
 * Connects the path service to its win32 creator: getPathes passes that creator to the singleton
 * factory, and uriToPath asks the service with text for other schemes turned off.
 */
#include "veko/base/CGlobalObjFactory.h"
#include "veko/text/String.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/CPathes.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

P<IPathes>& win32::createPathesSingleton(P<IPathes>& out) { return createSingletonFrom(out, &createCPathes); }

P<IPathes> getPathes() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IPathes>(&key, &win32::createPathesSingleton);
}

String uriToPath(const IURI& uri) { return getPathes()->uriToNativePath(uri, false); }

} // namespace veko
