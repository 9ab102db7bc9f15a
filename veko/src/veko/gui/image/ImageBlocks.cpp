/*
 * Keeps one process-wide pixel limit in an atomic and builds zero-filled 32-bit images on calloc
 * blocks, checking only the size bound, not that limit.
 */
#include "veko/gui/image/ImageBlocks.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "veko/errors/CException.h"
#include "veko/gui/image/CRGBAImage.h"
#include "veko/gui/image/CRGBAPixelFormat.h"

namespace veko::gui {

namespace {

std::atomic<int64_t> imagePixelLimit{DefaultImagePixelLimit};

} // namespace

int64_t getImagePixelLimit() { return imagePixelLimit.load(std::memory_order_relaxed); }

void setImagePixelLimit(int64_t pixels) { imagePixelLimit.store(pixels, std::memory_order_relaxed); }

P<CRGBAImage> createClearRGBAImage(int32_t width, int32_t height) {
  if (!fitsRGBAImage(width, height))
    throw CInvalidArgError(String::fromLatin1("size"), String::fromLatin1("createClearRGBAImage"));
  // An empty image skips calloc, which may return null for zero bytes and would look like
  // exhausted memory.
  if (width == 0 || height == 0) return CRGBAImage::create(width, height, CRGBAPixelFormat::rgba());
  auto* block = static_cast<uint8_t*>(std::calloc(size_t{4} * static_cast<size_t>(width), static_cast<size_t>(height)));
  if (!block) throw std::bad_alloc();
  try {
    // The size check keeps 4 * width within int32_t for any height of 1 or more.
    return CRGBAImage::create(width, height, CRGBAPixelFormat::rgba(), 4 * width, block, true);
  } catch (...) {
    // Ownership passes only when create succeeds.
    std::free(block);
    throw;
  }
}

} // namespace veko::gui
