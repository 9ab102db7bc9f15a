#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class IIcon;
class IURI;

// Turns icon URIs into icons. The schemes: "winsysicon:<index>" (an entry
// of the system image list of small icons), "winresicon:<module>,<index>"
// (an icon of a module file; a negative index is a resource id),
// "iconfile" (an icon file with the icon index as fragment),
// "embeddedresourceicon:<Base64 of the pixels>", "winHandle:/<handle>"
// and "winModRes:[//<module>]/<name>" (a handle or a module resource of
// this process); any other scheme names an icon file.
class IIconFactory : public virtual IBase {
public:
  // Throws CError "Error loading icon '%URI%'." when nothing loads.
  virtual P<IIcon> loadIcon(const IURI& uri, int32_t width, int32_t height) = 0;
  // Null when nothing loads. A "winsysicon" index that is no number throws
  // CParseError; "embeddedresourceicon" pixel data cut short throws
  // CEndOfStreamError.
  virtual P<IIcon> tryLoadIcon(const IURI& uri, int32_t width, int32_t height) = 0;
  // One of the standard icons: 1 is the icon of a file type without one of
  // its own, 2 that of programs; an unknown id gives "winresicon:shell32,-1".
  virtual P<IURI> getStandardIconURI(int32_t id) = 0;
  // An "embeddedresourceicon" URI of `rows` rows of |stride| / 4 pixels
  // (bytes blue, green, red, alpha), row i at pixels + i * stride.
  virtual P<IURI> makeIconURI(const void* pixels, int32_t stride, int32_t rows) = 0;
};

// The process-wide icon factory.
P<IIconFactory> getIconFactory();

} // namespace veko
