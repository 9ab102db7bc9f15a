#include "veko/gui/format/mng/MngSupport.h"

#include <cstdlib>

#include "veko/gui/image/ImageBlocks.h"

namespace veko::gui::format::mng {

namespace {

thread_local CMngAllocations* openTracker = nullptr;

} // namespace

CMngAllocations::~CMngAllocations() {
  for (void* block : blocks) std::free(block);
}

CMngAllocations::CScope::CScope(CMngAllocations& tracker) : previous(openTracker) { openTracker = &tracker; }

CMngAllocations::CScope::~CScope() { openTracker = previous; }

void* CMngAllocations::adoptWatchedBlock() {
  if (!watched || adopted) return nullptr;
  blocks.erase(watched);
  if (!watchedReleased) adopted = watched;
  void* block = watched;
  watched = nullptr;
  return block;
}

bool isDisplayableMngSize(uint32_t width, uint32_t height) {
  return width > 0 && height > 0 && withinImagePixelLimit(width, height);
}

size_t maxMngBlockSize() {
  // Eight bytes a pixel (16-bit RGBA), a little more for the row filters.
  return static_cast<size_t>(getImagePixelLimit()) * 8 + (size_t{1} << 20);
}

mng_ptr MNG_DECL allocateZeroed(mng_size_t size) {
  if (size > maxMngBlockSize()) return nullptr;
  void* block = std::calloc(1, size);
  if (block && openTracker) {
    try {
      openTracker->blocks.insert(block);
    } catch (...) {
      // Unnoted, the block could not be freed for libmng: it gets none.
      std::free(block);
      return nullptr;
    }
    if (size == openTracker->watchedSize && !openTracker->watched) {
      openTracker->watched = block;
      openTracker->watchedSize = 0;
    }
  }
  return block;
}

void MNG_DECL releaseMemory(mng_ptr memory, mng_size_t) {
  if (openTracker) {
    if (memory && memory == openTracker->adopted) {
      openTracker->adopted = nullptr;
      return;
    }
    // Kept for the caller; the tracker frees it if nobody adopts it.
    if (memory && memory == openTracker->watched) {
      openTracker->watchedReleased = true;
      return;
    }
    openTracker->blocks.erase(memory);
  }
  std::free(memory);
}

mng_bool MNG_DECL ignoreTrace(mng_handle, mng_int32, mng_int32, mng_pchar) { return MNG_TRUE; }

mng_bool MNG_DECL answerTrue(mng_handle) { return MNG_TRUE; }

} // namespace veko::gui::format::mng
