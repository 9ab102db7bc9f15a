#pragma once

#include "html/dom/IHtmlEvent.h"
#include "veko/base/CObject.h"

namespace html {

// A mouse event as the page reported it, read once.
class CMouseEvent : public veko::CObject, public virtual IHtmlMouseEvent {
public:
  // domButton: the page's button number (0 main, 1 middle, 2 secondary).
  CMouseEvent(const veko::String& type, Point screen, Point client, int32_t domButton);

  veko::String getType() override { return type; }
  Point getScreenPosition() override { return screen; }
  Point getClientPosition() override { return client; }
  // 1 left, 2 middle, 3 right, 0 for anything else.
  int32_t getButton() override;

  // The event types that count as mouse events.
  static bool isMouseType(const veko::String& type);

private:
  veko::String type;
  Point screen;
  Point client;
  int32_t domButton;
};

} // namespace html
