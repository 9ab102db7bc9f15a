#include "veko/base/CGlobalObjFactory.h"
#include "veko/text/String.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/CPathes.h"

namespace veko {

static P<IPathes>& makePathes(P<IPathes>& out) {
  out = P<IPathes>(new win32::CPathes(), adoptRef);
  return out;
}

P<IPathes> getPathes() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IPathes>(&key, &makePathes);
}

String uriToPath(const IURI& uri) { return getPathes()->uriToNativePath(uri, false); }

} // namespace veko
