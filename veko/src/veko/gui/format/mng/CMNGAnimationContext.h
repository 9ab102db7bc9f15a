#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/gui/image/CRGBAImage.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/text/String.h"

namespace veko::gui::format::mng {

class CMngAllocations;

// One libmng display of a whole file, rendering into an R, G, B, A canvas
// of the header's size. Its clock moves only to the wake time libmng asks
// for; waits of 1 ms are passed at once (at most 50 in a row while it is
// made, 10 per advance). libmng failures are CMNGError.
class CMNGAnimationContext : public CObject {
public:
  // Shows the first frame. The file's bytes are read in place and kept.
  explicit CMNGAnimationContext(IMemoryBlock* file);
  ~CMNGAnimationContext() override;
  CMNGAnimationContext(const CMNGAnimationContext&) = delete;
  CMNGAnimationContext& operator=(const CMNGAnimationContext&) = delete;

  // Shows the next frame; false when the display had already ended.
  bool advance();
  bool isFinished() const { return finished; }
  // wake - now in milliseconds; -1 when they are equal.
  int64_t getDelay() const;
  P<CRGBAImage> getCanvas() const { return canvas; }
  // Hands out the canvas; the context keeps no reference to it.
  P<CRGBAImage> takeCanvas();

private:
  // libmng's callbacks, with the context as user data.
  struct SCallbacks;
  friend struct SCallbacks;

  // Rethrows a callback's failure, then throws CMNGError for a result
  // other than 0 and MNG_NEEDTIMERWAIT.
  void check(int32_t result);
  void destroyHandle();
  // One libmng display of the file; with `fromStore` a plain RGBA still's
  // image is the block libmng stores its pixels in, so a load makes one
  // block of the image's size and copies nothing. False when that block was
  // not found (the handle is gone then).
  bool display(bool fromStore);
  // Whether the header's image is taken from libmng's store (no canvas).
  bool takesStore(uint32_t width, uint32_t height);
  bool adoptStore();

  // What libmng took for this display (freed last).
  std::unique_ptr<CMngAllocations> allocations;
  void* handle = nullptr;
  uint32_t now = 1000;
  uint32_t wake = 1000;
  bool finished = false;
  bool storeWanted = false;
  bool storeTaken = false;
  // A plain RGBA still's size, from its header chunk.
  uint32_t storeWidth = 0;
  uint32_t storeHeight = 0;
  uint32_t canvasWidth = 0;
  uint32_t canvasHeight = 0;
  P<CRGBAImage> canvas;
  String lastError;
  P<IMemoryBlock> file;
  // Nothing may leave a callback as an exception: a failure waits here
  // until libmng has returned.
  std::exception_ptr pending;
  // Lines libmng may still draw once the canvas was handed out.
  std::vector<uint8_t> spareLine;
};

} // namespace veko::gui::format::mng
