// PNG, JNG and MNG through libmng: any bytes give an image, null or an error
// of the system's family; a still image has its header's size; sized and
// unsized streams agree; an animation plays to its end or stops with an
// error. Canvases beyond 4 megapixels are left out: they only take memory.
#include "FuzzSupport.h"
#include "veko/errors/CException.h"
#include "veko/gui/format/mng/CMNGLoader.h"
#include "veko/gui/image/IImage.h"
#include "veko/gui/imaging/IAnimation.h"
#include "veko/gui/imaging/IAnimationState.h"

using namespace veko;
using gui::format::mng::CMNGLoader;

namespace {

constexpr int64_t MaxPixels = 4 << 20;
constexpr int MaxFrames = 200;

std::string outcome(CMNGLoader& loader, IInStream& stream) {
  try {
    P<gui::IImage> image = loader.tryLoadImage(stream);
    if (!image) return "null";
    int32_t width = 0;
    int32_t height = 0;
    image->getSize(width, height);
    return "image " + std::to_string(width) + "x" + std::to_string(height);
  } catch (const CException& e) {
    return "error " + e.getMessage().toStdString();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  const std::string bytes = fuzz::bytesOf(data, size);
  P<CMNGLoader> loader = makeP<CMNGLoader>();
  P<gui::IAnimation> animation = loader->tryLoadAnimation(*fuzz::memoryStreamOf(bytes));
  if (!animation) {
    fuzz::require(!loader->tryLoadImage(*fuzz::memoryStreamOf(bytes)), "no animation, no image");
    return 0;
  }
  int32_t width = 0;
  int32_t height = 0;
  animation->getSize(width, height);
  fuzz::require(width >= 0 && height >= 0, "a header's size is not negative");
  if (int64_t{width} * height > MaxPixels) return 0;

  std::string sized = outcome(*loader, *fuzz::memoryStreamOf(bytes));
  fuzz::require(sized == outcome(*loader, *fuzz::unsizedStreamOf(bytes)), "sized and unsized streams agree");
  if (sized.rfind("image ", 0) == 0) {
    fuzz::require(sized == "image " + std::to_string(width) + "x" + std::to_string(height),
                  "a still image has its header's size");
  }
  try {
    P<gui::IAnimationState> state = animation->createState();
    for (int frame = 0; frame < MaxFrames && state->advance(); ++frame) {
      fuzz::require(state->getDelay() >= -1, "a delay is -1 or more");
    }
  } catch (const CException&) {
    // A broken file stops its display with an error.
  }
  return 0;
}
