#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/gui/format/mng/CMNGAnimationContext.h"
#include "veko/gui/imaging/IAnimation.h"
#include "veko/memory/IMemoryBlock.h"

namespace veko {
class IInStream;
}

namespace veko::gui::format::mng {

// A PNG, JNG or MNG file in memory with the frame size of its header.
// States of a file with a single frame share one display; every state of a
// real animation gets a display of its own from the first frame.
class CMNGAnimation : public CObject, public virtual IAnimation {
public:
  CMNGAnimation();
  ~CMNGAnimation() override;

  // Reads the stream from where it stands to its end; false, leaving the
  // animation empty, when libmng finds no header or the header's canvas is
  // larger than an image can be. Stream errors pass through.
  bool load(IInStream& stream);
  void reset();
  // A display showing the first frame: the shared one of a single-frame
  // file, else a new one. CMNGError for libmng failures.
  P<CMNGAnimationContext> getContext();

  void getSize(int32_t& width, int32_t& height) override;
  bool getFlag() override { return false; }
  P<IAnimationState> createState() override;

private:
  struct SLoadCallbacks;
  friend struct SLoadCallbacks;

  void readRest(IInStream& stream);

  uint32_t width = 0;
  uint32_t height = 0;
  bool headerSeen = false;
  bool headerTooLarge = false;
  // Held only while a load runs.
  IInStream* source = nullptr;
  P<IMemoryBlock> file;
  bool probe = true;
  P<CMNGAnimationContext> sharedContext;
};

} // namespace veko::gui::format::mng
