#include "veko/gui/format/mng/CMNGAnimationContext.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#include "veko/gui/format/mng/CMNGError.h"
#include "veko/gui/format/mng/MngChunks.h"
#include "veko/gui/format/mng/MngSupport.h"
#include "veko/gui/image/CRGBAPixelFormat.h"
#include "veko/gui/image/ImageBlocks.h"

namespace veko::gui::format::mng {

namespace {

constexpr int32_t InitialPasses = 50;
constexpr int32_t AdvancePasses = 10;
constexpr size_t MinStoreBytes = size_t{1} << 20;

// PNG and JNG signatures: \x89PNG, \x8BJNG; MNG's is \x8AMNG.
bool isStillImage(const IMemoryBlock* file) {
  if (!file || file->getSize() < 4) return false;
  const uint8_t* bytes = file->getData();
  return (bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') ||
         (bytes[0] == 0x8B && bytes[1] == 'J' && bytes[2] == 'N' && bytes[3] == 'G');
}

CMNGAnimationContext& contextOf(mng_handle handle) {
  return *static_cast<CMNGAnimationContext*>(mng_get_userdata(handle));
}

} // namespace

struct CMNGAnimationContext::SCallbacks {
  // The file's bytes belong to the animation.
  static void MNG_DECL releaseData(mng_ptr, mng_ptr, mng_size_t) {}

  static mng_bool MNG_DECL onError(mng_handle handle, mng_int32, mng_int8, mng_chunkid, mng_uint32, mng_int32,
                                   mng_int32, mng_pchar text) {
    try {
      contextOf(handle).lastError = String::fromLatin1(text ? text : "");
    } catch (...) {
      contextOf(handle).pending = std::current_exception();
    }
    return MNG_TRUE;
  }

  static mng_bool MNG_DECL onHeader(mng_handle handle, mng_uint32 width, mng_uint32 height) {
    CMNGAnimationContext& self = contextOf(handle);
    try {
      // The loader refused such headers; a context made from bytes alone
      // refuses them here, before a row of the claimed width is made.
      if (!isDisplayableMngSize(width, height)) {
        self.lastError = String::fromLatin1("the image has a zero side or exceeds the image pixel limit");
        return MNG_FALSE;
      }
      self.canvasWidth = width;
      self.canvasHeight = height;
      self.canvas = nullptr;
      self.spareLine.assign(size_t{4} * width, 0);
      if (self.takesStore(width, height)) return MNG_TRUE;
      self.canvas = createClearRGBAImage(static_cast<int32_t>(width), static_cast<int32_t>(height));
      return MNG_TRUE;
    } catch (...) {
      self.pending = std::current_exception();
      return MNG_FALSE;
    }
  }

  static mng_ptr MNG_DECL canvasLine(mng_handle handle, mng_uint32 line) {
    CMNGAnimationContext& self = contextOf(handle);
    if (!self.canvas || line >= self.canvasHeight) {
      // Kept clear, libmng's composition is a plain copy.
      std::fill(self.spareLine.begin(), self.spareLine.end(), uint8_t{0});
      return self.spareLine.data();
    }
    return self.canvas->getFirstRow() + static_cast<int64_t>(line) * self.canvas->getStride();
  }

  static mng_bool MNG_DECL refresh(mng_handle, mng_uint32, mng_uint32, mng_uint32, mng_uint32) { return MNG_TRUE; }

  static mng_uint32 MNG_DECL tickCount(mng_handle handle) { return contextOf(handle).now; }

  static mng_bool MNG_DECL setTimer(mng_handle handle, mng_uint32 delay) {
    CMNGAnimationContext& self = contextOf(handle);
    self.wake = self.now + delay;
    return MNG_TRUE;
  }

  // Everything arrives through the pushed block.
  static mng_bool MNG_DECL readData(mng_handle, mng_ptr, mng_uint32, mng_uint32p read) {
    *read = 0;
    return MNG_FALSE;
  }
};

CMNGAnimationContext::CMNGAnimationContext(IMemoryBlock* fileBytes) : file(fileBytes) {
  if (file && file->getSize() > 0 &&
      !embeddedImagesFitFrame(file->getData(), static_cast<size_t>(file->getSize())))
    throw CMNGError(String::fromLatin1("an embedded image is larger than the frame"));
  if (file && file->getSize() > 0) {
    if (const char* unsafe = unsafeMagnification(file->getData(), static_cast<size_t>(file->getSize())))
      throw CMNGError(String::fromLatin1(unsafe));
  }
  const bool plain =
      file && isPlainRgba8Still(file->getData(), static_cast<size_t>(file->getSize()), storeWidth, storeHeight);
  // Only stores far larger than libmng's row buffers are told apart by size.
  if (plain && storeHeight >= 3 && uint64_t{4} * storeWidth * storeHeight >= MinStoreBytes &&
      fitsRGBAImage(storeWidth, storeHeight) && display(true))
    return;
  display(false);
}

bool CMNGAnimationContext::takesStore(uint32_t width, uint32_t height) {
  if (!storeWanted || width != storeWidth || height != storeHeight) return false;
  storeTaken = true;
  return true;
}

bool CMNGAnimationContext::display(bool fromStore) {
  allocations = std::make_unique<CMngAllocations>();
  storeWanted = fromStore;
  storeTaken = false;
  canvas = nullptr;
  now = 1000;
  wake = 1000;
  finished = false;
  if (fromStore) allocations->watchForBlock(size_t{4} * storeWidth * storeHeight);
  CMngAllocations::CScope scope(*allocations);
  mng_handle h = createHandle(this);
  if (!h) throw std::bad_alloc();
  handle = h;
  try {
    mng_setcb_releasedata(h, &SCallbacks::releaseData);
    mng_setcb_errorproc(h, &SCallbacks::onError);
    mng_setcb_processheader(h, &SCallbacks::onHeader);
    mng_setcb_getcanvasline(h, &SCallbacks::canvasLine);
    mng_setcb_refresh(h, &SCallbacks::refresh);
    mng_setcb_gettickcount(h, &SCallbacks::tickCount);
    mng_setcb_settimer(h, &SCallbacks::setTimer);
    mng_setcb_openstream(h, &answerTrue);
    mng_setcb_closestream(h, &answerTrue);
    mng_setcb_readdata(h, &SCallbacks::readData);
    mng_set_canvasstyle(h, MNG_CANVAS_RGBA8);
    // The whole file is in memory and nobody sees a half-read frame: no
    // progressive refreshes. A PNG or JNG has one frame and nothing to
    // replay, so libmng need not keep a copy of it for playback.
    mng_set_doprogressive(h, MNG_FALSE);
    if (isStillImage(file.get())) mng_set_cacheplayback(h, MNG_FALSE);
    if (file && file->getSize() > 0) {
      check(mng_read_pushdata(h, file->getData(), static_cast<mng_size_t>(file->getSize()), MNG_TRUE));
    }
    mng_retcode result = mng_readdisplay(h);
    // Waits of 1 ms are libmng's way of going on at once.
    for (int32_t pass = 0; result == MNG_NEEDTIMERWAIT && wake - now == 1 && pass < InitialPasses; ++pass) {
      now = wake;
      result = mng_display_resume(h);
    }
    check(result);
    finished = result == MNG_NOERROR;
    if (storeTaken && !adoptStore()) {
      // Not the store this display was made for: shown the usual way.
      destroyHandle();
      return false;
    }
  } catch (...) {
    destroyHandle();
    throw;
  }
  return true;
}

bool CMNGAnimationContext::adoptStore() {
  if (!finished || !allocations->getWatchedBlock()) return false;
  auto* pixels = static_cast<uint8_t*>(allocations->adoptWatchedBlock());
  try {
    canvas = CRGBAImage::create(static_cast<int32_t>(canvasWidth), static_cast<int32_t>(canvasHeight),
                                CRGBAPixelFormat::rgba(), static_cast<int32_t>(4 * canvasWidth), pixels, true);
  } catch (...) {
    std::free(pixels);
    throw;
  }
  // A display over a clear canvas leaves clear pixels without colour. Whole
  // pixels as words, kept or cleared without a branch: vector code, seven
  // times as fast as clearing bytes after a test.
  constexpr uint32_t AlphaBits = std::endian::native == std::endian::little ? 0xFF000000u : 0xFFu;
  const size_t count = size_t{canvasWidth} * canvasHeight;
  for (size_t i = 0; i < count; ++i) {
    uint32_t pixel = 0;
    std::memcpy(&pixel, pixels + 4 * i, 4);
    pixel = (pixel & AlphaBits) != 0 ? pixel : 0;
    std::memcpy(pixels + 4 * i, &pixel, 4);
  }
  return true;
}

CMNGAnimationContext::~CMNGAnimationContext() { destroyHandle(); }

void CMNGAnimationContext::destroyHandle() {
  if (!handle) return;
  CMngAllocations::CScope scope(*allocations);
  mng_handle h = static_cast<mng_handle>(handle);
  handle = nullptr;
  mng_display_freeze(h);
  mng_cleanup(&h);
}

void CMNGAnimationContext::check(int32_t result) {
  if (pending) {
    std::exception_ptr failure = pending;
    pending = nullptr;
    std::rethrow_exception(failure);
  }
  if (result != MNG_NOERROR && result != MNG_NEEDTIMERWAIT) throw CMNGError(lastError, result);
}

bool CMNGAnimationContext::advance() {
  if (finished || !handle) return false;
  CMngAllocations::CScope scope(*allocations);
  for (int32_t pass = 1;; ++pass) {
    now = wake;
    mng_retcode result = mng_display_resume(static_cast<mng_handle>(handle));
    check(result);
    if (result == MNG_NOERROR) {
      finished = true;
      return true;
    }
    if (wake - now != 1 || pass >= AdvancePasses) return true;
  }
}

int64_t CMNGAnimationContext::getDelay() const {
  if (wake == now) return -1;
  return static_cast<int64_t>(static_cast<uint32_t>(wake - now));
}

P<CRGBAImage> CMNGAnimationContext::takeCanvas() {
  P<CRGBAImage> taken = canvas;
  canvas = nullptr;
  return taken;
}

} // namespace veko::gui::format::mng
