#pragma once

#include <initializer_list>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/containers/IEnum.h"

namespace veko {
class IInStream;
class IURI;
class IValueList;
} // namespace veko

namespace veko::gui {

class IImage;

// A codec that turns bytes into images. Options are a value list or null
// (the SVG loader reads "width" and "height"); the flag is passed through
// and no loader of the system reads it. The try forms answer null for data
// that is not for this loader, the load forms throw.
class IImageLoader : public virtual IBase {
public:
  virtual P<IImage> tryLoadImage(IInStream& stream, IValueList* options = nullptr, bool flag = false) = 0;
  virtual P<IImage> tryLoadImage(IURI& uri, IValueList* options = nullptr, bool flag = false) = 0;
  virtual P<IImage> loadImage(IInStream& stream, IValueList* options = nullptr, bool flag = false) = 0;
  virtual P<IImage> loadImage(IURI& uri, IValueList* options = nullptr, bool flag = false) = 0;
  // The extensions the loader handles, each a string with its dot (".svg").
  virtual P<IEnum> getExtensions() = 0;
};

// A new enumeration of extension strings, for getExtensions.
P<IEnum> extensionList(std::initializer_list<const char*> extensions);

// Whether the URI's extension is one of the loader's, ignoring case.
bool hasLoaderExtension(IImageLoader& loader, const IURI& uri);

} // namespace veko::gui
