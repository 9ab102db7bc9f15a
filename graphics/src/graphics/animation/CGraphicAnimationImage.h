#pragma once

#include <cstdint>
#include <functional>

#include "graphics/animation/IAnimationElement.h"
#include "graphics/model/CGraphicElement.h"

namespace graphics {
class CSkinManager;
}

namespace graphics::animation {

// Milliseconds of a monotonic clock, as 32 bits that wrap.
uint32_t tickCount();

// An element that shows an animation in its rectangle, turned and mirrored
// with it, advancing frames by the clock while it is painted.
class CGraphicAnimationImage : public CGraphicElement, public virtual IAnimationElement {
public:
  static veko::P<CGraphicAnimationImage> create();
  CGraphicAnimationImage();
  ~CGraphicAnimationImage() override;

  void paint(CPaintContext& context) override;
  int getCursorId() override { return -1; }
  bool isEmpty() override { return !animation; }
  wxString getEditHint() override;
  veko::P<CGraphicElement> clone() override;
  void assign(veko::IBase* other) override;
  GraphicElementType getType() override { return GraphicTypeAnimation; }
  wxString getTypeName() override { return "animation-image"; }
  void clearContent() override { animation = nullptr; }
  void writeXml(wxXmlNode* node, IResourceOutputStore* store) override;
  void readXml(wxXmlNode* node, IResourceInputStore* store) override;

  virtual void setAnimation(IAnimation* newAnimation) { animation = newAnimation; }
  virtual void writeAnimationXml(wxXmlNode* node, IResourceOutputStore* store);
  virtual void paintAnimation(TEffectGraphicsContext& context, const CRectD& rect);

  void stopAnimation() override;
  void startAnimation() override;
  bool isAnimating() override { return animating; }
  bool hasAnimation() override { return bool(animation); }
  bool isHovered() override { return CGraphicBase::isHovered(); }
  veko::P<IAnimation> getAnimation() override { return animation; }

  // Where the element reads the time (tests give their own clock).
  void setClock(std::function<uint32_t()> clock) { this->clock = std::move(clock); }

private:
  void paintFrame(CPaintContext& context, TEffectGraphicsContext& graphics, const CRectD& frame);

  veko::P<IAnimation> animation;
  uint32_t lastTick = 0;
  bool animating = false;
  veko::P<CSkinManager> skinManager;
  std::function<uint32_t()> clock = &tickCount;
};

// Makes "animation-image" a built-in name of the element factory.
void registerAnimationElement();

} // namespace graphics::animation
