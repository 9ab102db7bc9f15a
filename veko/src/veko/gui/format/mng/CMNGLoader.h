#pragma once

#include "veko/base/CObject.h"
#include "veko/gui/imaging/IAnimationLoader.h"
#include "veko/gui/imaging/IImageLoader.h"

namespace veko::gui::format::mng {

// Reads PNG, JNG and MNG data through libmng: as a still image (the first
// frame, R, G, B, A at the header's size) or as an animation. Stateless;
// options and flag are not read. Not registered with the image manager:
// its users call it directly.
class CMNGLoader : public CObject, public virtual IImageLoader, public virtual IAnimationLoader {
public:
  // Null when libmng finds no header; reads from where the stream stands.
  P<IImage> tryLoadImage(IInStream& stream, IValueList* options = nullptr, bool flag = false) override;
  // Null, without opening it, for a URI whose extension is not one of getExtensions.
  P<IImage> tryLoadImage(IURI& uri, IValueList* options = nullptr, bool flag = false) override;
  // CFileFormatNotSupportedError without a URI when the data is not for it.
  P<IImage> loadImage(IInStream& stream, IValueList* options = nullptr, bool flag = false) override;
  P<IImage> loadImage(IURI& uri, IValueList* options = nullptr, bool flag = false) override;
  // ".png", ".jng"
  P<IEnum> getExtensions() override;

  P<IAnimation> tryLoadAnimation(IInStream& stream, IValueList* options = nullptr, bool flag = false) override;
  // Opens any URI.
  P<IAnimation> tryLoadAnimation(IURI& uri, IValueList* options = nullptr, bool flag = false) override;
  P<IAnimation> loadAnimation(IInStream& stream, IValueList* options = nullptr, bool flag = false) override;
  P<IAnimation> loadAnimation(IURI& uri, IValueList* options = nullptr, bool flag = false) override;
  // ".mng", ".png", ".jng"
  P<IEnum> getAnimationExtensions() override;
};

} // namespace veko::gui::format::mng
