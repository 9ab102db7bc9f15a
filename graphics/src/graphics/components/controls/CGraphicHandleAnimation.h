#pragma once

#include "graphics/animation/IAnimationElement.h"
#include "graphics/components/controls/CGraphicHandle.h"

namespace graphics::components {

// A play or stop button over a selected animation; hidden while the
// selection is 60 view pixels or less in either direction.
class CGraphicHandleAnimation : public CGraphicHandle {
public:
  explicit CGraphicHandleAnimation(animation::IAnimationElement* animation);

  void paint(CPaintContext& context) override;
  wxString getEditHint() override;
  int32_t getControlType() override { return 0; }
  bool hitTest(int32_t x, int32_t y, CPaintContext& context) override;
  void onClick(wxWindow* editor) override;
  void layout(CPaintContext& context, CDragInfos* infos) override;

  // The picture the handle shows now.
  wxString getBitmapName();

private:
  veko::P<animation::IAnimationElement> animation;
};

} // namespace graphics::components
