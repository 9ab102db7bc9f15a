/*
 * Turns URIs into the slash-separated paths of the engine and builds the label shown for a disc.
 */
#include "trackwright/dyrapp/DiscPaths.h"

#include "trackwright/dyrapp/IDisc.h"
#include "veko/text/Localize.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"

namespace dyrapp {

veko::String discPathOf(const veko::IURI& uri) {
  veko::String path = uri.getPath().replace(u"\\", u"/");
  if (path.endsWith(veko::String::fromLatin1("/"))) path = path.substring(0, path.getLength() - 1);
  return path;
}

veko::String relativeDiscPath(const veko::IURI& uri, const veko::IURI& root) {
  veko::String path = discPathOf(uri);
  if (root.isScheme(veko::String::fromLatin1("file"))) {
    // Cuts by length without comparing text, so the URI must lie below the root: with root "/a/b"
    // the cut is 4 and "/a/b/c.txt" gives "/c.txt", while the root itself gives an empty path.
    const int32_t cut = discPathOf(root).getLength();
    path = cut >= path.getLength() ? veko::String() : path.substring(cut, path.getLength());
  }
  return path;
}

veko::String discDisplayName(IDisc& disc) {
  veko::String title = disc.getTitle();
  if (disc.isVirtual()) return title.isEmpty() ? veko::localize("dyrapp.disc.no_title", "[No Title]") : title;
  veko::P<veko::IURI> root = disc.getUri();
  veko::String path = root ? veko::getPathes()->uriToNativePath(*root, true) : veko::String();
  if (path.endsWith(veko::String::fromLatin1("\\"))) path = path.substring(0, path.getLength() - 1);
  // A disc that is not virtual and has neither root nor title shows as "()".
  veko::String shown = veko::String::fromLatin1("(") + path + ")";
  return title.isEmpty() ? shown : title + " " + shown;
}

} // namespace dyrapp
