#include "veko/gui/format/mng/CMNGAnimationState.h"

#include "veko/gui/format/mng/CMNGAnimation.h"
#include "veko/gui/format/mng/CMNGAnimationContext.h"

namespace veko::gui::format::mng {

CMNGAnimationState::CMNGAnimationState(CMNGAnimation* a) : animation(a), context(a->getContext()) {}

CMNGAnimationState::~CMNGAnimationState() = default;

P<IAnimation> CMNGAnimationState::getAnimation() { return animation; }

void CMNGAnimationState::restart() { context = animation->getContext(); }

bool CMNGAnimationState::advance() { return context->advance(); }

int64_t CMNGAnimationState::getDelay() { return context->getDelay(); }

P<IImage> CMNGAnimationState::getImage() { return context->getCanvas(); }

P<CRGBAImage> CMNGAnimationState::takeImage() { return context->takeCanvas(); }

} // namespace veko::gui::format::mng
