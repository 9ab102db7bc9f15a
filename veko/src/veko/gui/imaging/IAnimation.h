#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko::gui {

class IAnimationState;

// A loaded animation: the file and its frame size. Playback positions are
// states made from it.
class IAnimation : public virtual IBase {
public:
  virtual void getSize(int32_t& width, int32_t& height) = 0;
  // A flag no caller reads; the MNG animation answers false.
  virtual bool getFlag() = 0;
  virtual P<IAnimationState> createState() = 0;
};

} // namespace veko::gui
