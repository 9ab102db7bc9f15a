#pragma once

#include <cstdint>

#include "veko/base/CObject.h"

namespace veko {
class IOutStream;
}

namespace veko::gui {
class IImage;
}

namespace veko::gui::format::mng {

// Writes an image as a JNG file: the colour channels and the alpha channel
// each as a baseline JPEG stream (libjpeg), in the chunks JHDR, JDAA, JDAT
// and IEND (libmng). Alpha is always written. Failures are CMNGError, and
// nothing reaches the stream before the whole file is ready.
class CJNGSaver : public CObject {
public:
  CJNGSaver() = default;

  void save(IImage& image, IOutStream& stream);

  // The JPEG quality of the colour channels; alpha is written at 90.
  int32_t getQuality() const { return quality; }

private:
  int32_t quality = 90;
};

} // namespace veko::gui::format::mng
