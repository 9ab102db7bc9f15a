#pragma once

#include "veko/base/CObject.h"
#include "veko/gui/imaging/IImageLoader.h"

namespace veko::gui::format::svg {

// Renders SVG documents into R, G, B, A images through librsvg at 96 DPI.
// The document's own size in pixels is fitted into the integer options
// "width" and "height" (each defaulting to, and a value of 0 or less
// falling back to, the natural size), keeping its aspect ratio; an image
// beyond the image pixel limit (getImagePixelLimit) raises CError, so a
// large drawing renders only at a size its caller gives. Text that is no
// SVG, or a document that draws nothing, raises CError "could not parse svg
// image". The try forms read only streams and URIs named ".svg" and answer
// null for every CException.
class CSvgLoader : public CObject, public virtual IImageLoader {
public:
  P<IImage> tryLoadImage(IInStream& stream, IValueList* options = nullptr, bool flag = false) override;
  P<IImage> tryLoadImage(IURI& uri, IValueList* options = nullptr, bool flag = false) override;
  P<IImage> loadImage(IInStream& stream, IValueList* options = nullptr, bool flag = false) override;
  P<IImage> loadImage(IURI& uri, IValueList* options = nullptr, bool flag = false) override;
  // ".svg"
  P<IEnum> getExtensions() override;
};

} // namespace veko::gui::format::svg
