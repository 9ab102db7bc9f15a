/*
 * Playback calls are forwarded to the display the animation supplies; the frame, the clock and the
 * end of playback live there, not here.
 */
#include "veko/gui/format/mng/CMNGAnimationState.h"

#include "veko/gui/format/mng/CMNGAnimation.h"
#include "veko/gui/format/mng/CMNGAnimationContext.h"
#include "veko/gui/draw/IDraw.h"

namespace veko::gui::format::mng {

CMNGAnimationState::CMNGAnimationState(CMNGAnimation* a) : animation(a), context(a->getContext()) {}

CMNGAnimationState::~CMNGAnimationState() = default;

P<IAnimation> CMNGAnimationState::getAnimation() { return animation; }

// Nothing is rewound here: playback goes back only as far as the display the animation hands out.
void CMNGAnimationState::restart() { context = animation->getContext(); }

bool CMNGAnimationState::advance() { return context->advance(); }

int64_t CMNGAnimationState::getDelay() { return context->getDelay(); }

void CMNGAnimationState::draw(IDraw& target, const SPoint& position, const CRect* source, int32_t flag) {
  P<CRGBAImage> canvas = context->getCanvas();
  // After takeImage the canvas is null, and drawing does nothing.
  if (canvas) target.drawImage(position, canvas.get(), source, flag);
}

P<IImage> CMNGAnimationState::getImage() { return context->getCanvas(); }

P<CRGBAImage> CMNGAnimationState::takeImage() { return context->takeCanvas(); }

} // namespace veko::gui::format::mng
