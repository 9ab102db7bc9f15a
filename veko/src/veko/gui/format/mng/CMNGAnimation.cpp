/*
 * Loads an animation file into one memory block and hands out displays of it. First libmng reads
 * just far enough to report the header, while callbacks keep the bytes it takes and record the
 * canvas size; readRest then appends what is left in the stream. The callbacks reach the animation
 * through the handle's user data, so source and file must be set before mng_read. Displays need a
 * successful load, since a failed one leaves no file.
 */
#include "veko/gui/format/mng/CMNGAnimation.h"

#include <algorithm>
#include <climits>

#include "veko/errors/CException.h"
#include "veko/gui/format/mng/CMNGAnimationContext.h"
#include "veko/gui/format/mng/CMNGAnimationState.h"
#include "veko/gui/format/mng/MngSupport.h"
#include "veko/gui/image/ImageBlocks.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/IInStream.h"

namespace veko::gui::format::mng {

namespace {

// The user data must be exactly a CMNGAnimation pointer, as load passes to createHandle; the cast
// from void adjusts nothing for base classes.
CMNGAnimation& animationOf(mng_handle handle) { return *static_cast<CMNGAnimation*>(mng_get_userdata(handle)); }

// A memory block holds at most 2 GiB.
void checkLength(int64_t length) {
  if (length > INT32_MAX) throw CInvalidArgError(String::fromLatin1("stream"), String::fromLatin1("CMNGAnimation::load"));
}

// Grows the block to hold `length` bytes, doubling so appends stay linear.
void growTo(IMemoryBlock& block, int64_t length) {
  checkLength(length);
  if (length > block.getCapacity())
    block.setCapacity(static_cast<int32_t>(std::min<int64_t>(INT32_MAX, 2 * length)));
}

} // namespace

// libmng reads only up to the header here: the bytes it takes are kept for
// the displays, and the header's size is checked before any display exists.
struct CMNGAnimation::SLoadCallbacks {
  static mng_bool MNG_DECL readData(mng_handle handle, mng_ptr buffer, mng_uint32 wanted, mng_uint32p read) {
    CMNGAnimation& self = animationOf(handle);
    *read = 0;
    // Exceptions stop here, as they must not unwind through libmng's C frames.
    try {
      int32_t count = self.source->read(buffer, static_cast<int32_t>(std::min<mng_uint32>(wanted, INT32_MAX)));
      if (count <= 0) return MNG_FALSE;
      int64_t length = int64_t{self.file->getSize()} + count;
      growTo(*self.file, length);
      std::copy_n(static_cast<const uint8_t*>(buffer), count, self.file->getData() + self.file->getSize());
      self.file->setSize(static_cast<int32_t>(length));
      *read = static_cast<mng_uint32>(count);
      return MNG_TRUE;
    } catch (const CException&) {
      // An unreadable stream is data without a header.
      return MNG_FALSE;
    } catch (...) {
      return MNG_FALSE;
    }
  }

  static mng_bool MNG_DECL onError(mng_handle, mng_int32, mng_int8, mng_chunkid, mng_uint32, mng_int32, mng_int32,
                                   mng_pchar) {
    return MNG_TRUE;
  }

  // Answers false: libmng stops right after the header chunk.
  static mng_bool MNG_DECL onHeader(mng_handle handle, mng_uint32 width, mng_uint32 height) {
    CMNGAnimation& self = animationOf(handle);
    if (!isDisplayableMngSize(width, height)) {
      self.headerTooLarge = true;
      return MNG_FALSE;
    }
    self.headerSeen = true;
    self.width = width;
    self.height = height;
    return MNG_FALSE;
  }
};

CMNGAnimation::CMNGAnimation() = default;

CMNGAnimation::~CMNGAnimation() = default;

void CMNGAnimation::reset() {
  file = nullptr;
  sharedContext = nullptr;
  width = 0;
  height = 0;
  headerSeen = false;
  headerTooLarge = false;
  // A newly loaded file has to be probed for its frame count again.
  probe = true;
}

bool CMNGAnimation::load(IInStream& stream) {
  reset();
  CMngAllocations allocations;
  CMngAllocations::CScope scope(allocations);
  mng_handle handle = createHandle(this);
  if (!handle) return false;
  mng_setcb_openstream(handle, &answerTrue);
  mng_setcb_closestream(handle, &answerTrue);
  mng_setcb_readdata(handle, &SLoadCallbacks::readData);
  mng_setcb_errorproc(handle, &SLoadCallbacks::onError);
  mng_setcb_processheader(handle, &SLoadCallbacks::onHeader);
  source = &stream;
  file = CMemoryBlock::create();
  // The result is ignored because onHeader stops the read even on success; the two header flags
  // decide instead.
  mng_read(handle);
  source = nullptr;
  mng_cleanup(&handle);
  if (!headerSeen || headerTooLarge) {
    reset();
    return false;
  }
  // Unlike an error during the header read, which makes load return false, one here reaches the
  // caller, after the half-filled file is dropped.
  try {
    readRest(stream);
  } catch (...) {
    reset();
    throw;
  }
  return true;
}

void CMNGAnimation::readRest(IInStream& stream) {
  // What libmng took is in the block already; the rest follows it, however
  // far into the stream the load began.
  const int64_t size = stream.getSize();
  const int64_t position = stream.getPosition();
  if (size >= 0 && position >= 0 && size >= position) {
    const int64_t kept = file->getSize();
    // With 64 bytes kept and the stream at 100 of 1000, the total is 64 + 900 = 964.
    const int64_t total = kept + (size - position);
    checkLength(total);
    file->setCapacity(static_cast<int32_t>(total));
    file->setSize(static_cast<int32_t>(total));
    if (total > kept) stream.readFully(file->getData() + kept, static_cast<int32_t>(total - kept));
    return;
  }
  // No size: read to the end.
  constexpr int32_t Chunk = 64 * 1024;
  for (;;) {
    const int32_t kept = file->getSize();
    growTo(*file, int64_t{kept} + Chunk);
    // The size covers the full chunk before the read, then shrinks to what arrived, so a short
    // read leaves no gap.
    file->setSize(kept + Chunk);
    const int32_t count = stream.read(file->getData() + kept, Chunk);
    file->setSize(kept + std::max(count, 0));
    if (count <= 0) return;
  }
}

P<CMNGAnimationContext> CMNGAnimation::getContext() {
  // Runs once per load. If advance finds no further frame, the probing display still shows the
  // only one and is shared; otherwise it has moved on and is dropped, and the caller gets a fresh
  // one. Should the probe throw, the flag stays set and the next call tries again.
  if (probe) {
    P<CMNGAnimationContext> first = makeP<CMNGAnimationContext>(file.get());
    if (!first->advance()) sharedContext = first;
    probe = false;
  }
  if (sharedContext) return sharedContext;
  return makeP<CMNGAnimationContext>(file.get());
}

// Gives 0 by 0 before a load and after a failed one.
void CMNGAnimation::getSize(int32_t& w, int32_t& h) {
  w = static_cast<int32_t>(width);
  h = static_cast<int32_t>(height);
}

P<IAnimationState> CMNGAnimation::createState() { return makeP<CMNGAnimationState>(this); }

} // namespace veko::gui::format::mng
