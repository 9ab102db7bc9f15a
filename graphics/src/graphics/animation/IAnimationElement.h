#pragma once

#include "graphics/animation/IAnimation.h"

namespace graphics::animation {

// How the editor starts and stops an element's animation.
class IAnimationElement : public virtual veko::IBase {
public:
  virtual void stopAnimation() = 0;
  virtual void startAnimation() = 0;
  virtual bool isAnimating() = 0;
  virtual bool hasAnimation() = 0;
  virtual bool isHovered() = 0;
  virtual veko::P<IAnimation> getAnimation() = 0;
};

} // namespace graphics::animation
