/*
 * Paints an area of a target in memory: beginPaint clears the buffer and moves the origin, the
 * caller draws, and blitTo copies the pixels to the area's place in the target. The area stored by
 * beginPaint links the two calls, so a reset between them would leave blitTo an empty area.
 */
#include "veko/gui/win32/draw/CDoubleBuffer.h"

#include <algorithm>

namespace veko::gui::win32 {

CDoubleBuffer::CDoubleBuffer(int32_t width, int32_t height)
    : CDIBDraw(width, height), bufferWidth(width), bufferHeight(height) {
  initialState = saveState();
  getRGBAImage()->setOpaque(true);
}

CDoubleBuffer::~CDoubleBuffer() = default;

P<CDoubleBuffer> CDoubleBuffer::create(int32_t width, int32_t height) {
  return P<CDoubleBuffer>(new CDoubleBuffer(width, height), adoptRef);
}

void CDoubleBuffer::reset() {
  restoreState(initialState);
  area = CRect{};
  P<IRGBAImage> pixels = getRGBAImage();
  // The fill writes to the pixels behind cairo's back, so cairo's pending drawing must end first
  // and its view of the surface must be invalidated afterwards.
  cairo_surface_flush(cairo_get_target(getHDC()));
  pixels->fill(0, 1.0);
  cairo_surface_mark_dirty(cairo_get_target(getHDC()));
  pixels->setOpaque(true);
}

void CDoubleBuffer::beginPaint(IDraw* target, const SSize& size) {
  reset();
  area = target->getClip();
  if (area.width < 1 || area.height < 1) area = {0, 0, size.width, size.height};
  area.width = std::min(area.width, bufferWidth);
  area.height = std::min(area.height, bufferHeight);
  pushClip({0, 0, area.width, area.height});
  // With an area at x 100, the target's x 100 lands in buffer column 0.
  translate({-area.x, -area.y});
  setFont(target->getFont());
  setColor(target->getColor());
  setOpacity(target->getOpacity());
}

void CDoubleBuffer::blitTo(IDraw* target) {
  flush();
  const CRect source{0, 0, area.width, area.height};
  target->drawImage({area.x, area.y}, getRGBAImage().get(), &source, 0);
}

} // namespace veko::gui::win32
