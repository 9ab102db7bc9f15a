#pragma once

#include "veko/base/CObject.h"
#include "veko/gui/format/mng/CMNGAnimationContext.h"
#include "veko/gui/image/CRGBAImage.h"
#include "veko/gui/imaging/IAnimationState.h"

namespace veko::gui::format::mng {

class CMNGAnimation;

// A playback position: the animation (whose bytes libmng reads) and the
// display that shows it.
class CMNGAnimationState : public CObject, public virtual IAnimationState {
public:
  explicit CMNGAnimationState(CMNGAnimation* animation);
  ~CMNGAnimationState() override;

  P<IAnimation> getAnimation() override;
  void restart() override;
  bool advance() override;
  int64_t getDelay() override;
  void draw(IDraw& target, const SPoint& position, const CRect* source = nullptr, int32_t flag = 0) override;
  P<IImage> getImage() override;

  // The display's canvas, which the display then forgets.
  P<CRGBAImage> takeImage();
  // The display in use (for tests and diagnostics).
  P<CMNGAnimationContext> getContext() const { return context; }

private:
  P<CMNGAnimation> animation;
  P<CMNGAnimationContext> context;
};

} // namespace veko::gui::format::mng
