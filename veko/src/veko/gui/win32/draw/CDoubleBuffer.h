#pragma once

#include "veko/gui/win32/draw/CDIBDraw.h"

namespace veko::gui::win32 {

// A memory surface that stands in for an area of a target while it is
// painted and is then copied to the target in one step. Painting code draws
// in the target's logical coordinates; the pixels land at the buffer's
// top-left. Between passes the buffer is reset: initial state, opaque black.
class CDoubleBuffer : public CDIBDraw {
public:
  CDoubleBuffer(int32_t width, int32_t height);
  ~CDoubleBuffer() override;

  static P<CDoubleBuffer> create(int32_t width, int32_t height);

  SSize getMaxSize() const { return {bufferWidth, bufferHeight}; }
  void reset();
  // Takes the target's clip as the area (the whole size when the clip is
  // empty), limited to the buffer, and the target's font, colour and opacity.
  void beginPaint(IDraw* target, const SSize& size);
  void blitTo(IDraw* target);
  const CRect& getArea() const { return area; }

private:
  int32_t bufferWidth;
  int32_t bufferHeight;
  P<IDrawState> initialState;
  CRect area;
};

} // namespace veko::gui::win32
