#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/gui/Geometry.h"

namespace veko::gui {

class IAnimation;
class IDraw;
class IImage;

// One playback position of an animation. Its clock moves only when the
// caller asks for the next frame: getDelay says how long the current frame
// should stay, advance shows the next one.
class IAnimationState : public virtual IBase {
public:
  virtual P<IAnimation> getAnimation() = 0;
  // Back to the first frame.
  virtual void restart() = 0;
  // Shows the next frame; false once the display has ended.
  virtual bool advance() = 0;
  // Milliseconds the current frame asks for; -1 when none (the end).
  virtual int64_t getDelay() = 0;
  // Draws the frame on show at the position through the surface's image
  // drawing; source (when given) is the part drawn, the flag passed on.
  virtual void draw(IDraw& target, const SPoint& position, const CRect* source = nullptr, int32_t flag = 0) = 0;
  // The frame on show, an image the animation keeps drawing into.
  virtual P<IImage> getImage() = 0;
};

} // namespace veko::gui
