/*
 * Declares the script values that stand for page elements and events. The carried objects are only
 * forward declared, so users of this header need not include their interfaces. A mouse event has
 * no field of its own: it hands its pointer to the general event class and casts it back when
 * asked.
 */
#pragma once

#include "html/js/Value.h"

namespace html {
class IHtmlElement;
class IHtmlEvent;
class IHtmlMouseEvent;
} // namespace html

namespace html::js {

// Carries an element of the page; no members of its own.
class DomElement : public veko::CObject, public virtual Value {
public:
  explicit DomElement(const veko::P<IHtmlElement>& element);
  ~DomElement() override;
  const veko::P<IHtmlElement>& getElement() const noexcept { return element; }
  // Compares the carried elements by address, not the wrappers.
  bool equals(Value* other) override;

private:
  veko::P<IHtmlElement> element;
};

class HtmlEvent : public veko::CObject, public virtual Value {
public:
  explicit HtmlEvent(const veko::P<IHtmlEvent>& event);
  ~HtmlEvent() override;
  const veko::P<IHtmlEvent>& getEvent() const noexcept { return event; }
  bool equals(Value* other) override;

private:
  veko::P<IHtmlEvent> event;
};

class HtmlMouseEvent : public HtmlEvent {
public:
  explicit HtmlMouseEvent(const veko::P<IHtmlMouseEvent>& event);
  veko::P<IHtmlMouseEvent> getMouseEvent() const;
  bool equals(Value* other) override;
};

void newDomElement(veko::P<Value>& out, const veko::P<IHtmlElement>& element);
void newHtmlMouseEvent(veko::P<Value>& out, const veko::P<IHtmlMouseEvent>& event);

} // namespace html::js
