// The picture reader over FreeImage, from memory: any bytes give an error
// of its own or a picture within the pixel limit, whose box is what
// getWidth and getHeight say and holds everything copyPixels writes (the
// buffer is exactly that box, so a write past it is a sanitizer report),
// with the content rectangle inside it. The first four bytes choose the
// box, fitting, enlarging, the crop and the rotation; pictures beyond 4
// megapixels are refused as the pixel limit says, they only take time.
#include <algorithm>
#include <vector>

#include "FuzzSupport.h"
#include "freeimage/CError.h"
#include "freeimage/CFreeImageFactory.h"
#include "freeimage/IFreeImageReader.h"
#include "veko/gui/image/ImageBlocks.h"

using namespace veko;

namespace {

constexpr int64_t MaxPixels = 4 << 20;
constexpr double Crops[][4] = {{0, 0, 1, 1}, {0.25, 0.5, 0.5, 0.25}, {0, 0, 2.5, 3}, {-1, 0.5, 1e300, -2}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput || size < 4) return 0;
  gui::setImagePixelLimit(MaxPixels);
  const int32_t boxWidth = data[0] % 64;
  const int32_t boxHeight = data[1] % 64;
  const bool fit = data[2] & 1;
  const bool enlarge = data[2] & 2;
  const double* crop = Crops[(data[2] >> 2) & 3];
  const std::vector<uint8_t> picture(data + 4, data + size);

  P<freeimage::IFreeImageReader> reader =
      freeimage::getFreeImageFactory()->createReader(picture.data(), static_cast<int32_t>(picture.size()));
  reader->setTargetSize(boxWidth, boxHeight, enlarge, fit);
  reader->setCrop(crop[0], crop[1], crop[2], crop[3]);
  reader->setRotation(data[3] % 5);
  reader->setMarginAlpha(data[3]);
  reader->openOnlyMetadata();
  fuzz::require(reader->getErrorText() != nullptr, "an error text is always there");
  try {
    reader->open();
  } catch (const freeimage::CError& e) {
    fuzz::require(e.getCode() == 0, "a failed open raises code 0");
    return 0;
  }
  const int32_t width = reader->getWidth();
  const int32_t height = reader->getHeight();
  fuzz::require(width >= 0 && height >= 0, "the box has no negative side");
  fuzz::require(int64_t{width} * height <= std::max<int64_t>(MaxPixels, int64_t{boxWidth} * boxHeight),
                "the box holds no more than the picture or the box asked for");
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  reader->getContentRect(left, top, right, bottom);
  fuzz::require(0 <= left && left <= right && right <= width && 0 <= top && top <= bottom && bottom <= height,
                "the content lies in the box");
  if (width > 0 && height > 0) {
    std::vector<uint8_t> box(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    reader->copyPixels(box.data(), width * 4);
  }
  reader->close();
  reader->getDateTime();
  reader->getModel();
  fuzz::require(reader->getOrientation() >= 1 && reader->getOrientation() <= 4, "an orientation code is 1 to 4");
  return 0;
}
