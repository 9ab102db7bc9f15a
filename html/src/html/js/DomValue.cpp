/*
 * Wraps page elements and events as script values. Each wrapper keeps a counted pointer to what it
 * carries, and two wrappers are equal when they carry the same object, so a fresh wrapper for the
 * same element still compares equal.
 */
#include "html/js/DomValue.h"

#include "html/dom/IHtmlElement.h"
#include "html/dom/IHtmlEvent.h"
#include "veko/base/Cast.h"

namespace html::js {

DomElement::DomElement(const veko::P<IHtmlElement>& element) : element(element) {}
DomElement::~DomElement() = default;

bool DomElement::equals(Value* other) {
  auto* e = veko::castTo<DomElement>(other);
  return e && e->element.get() == element.get();
}

HtmlEvent::HtmlEvent(const veko::P<IHtmlEvent>& event) : event(event) {}
HtmlEvent::~HtmlEvent() = default;

bool HtmlEvent::equals(Value* other) {
  auto* e = veko::castTo<HtmlEvent>(other);
  return e && e->event.get() == event.get();
}

HtmlMouseEvent::HtmlMouseEvent(const veko::P<IHtmlMouseEvent>& event) : HtmlEvent(veko::P<IHtmlEvent>(event)) {}

veko::P<IHtmlMouseEvent> HtmlMouseEvent::getMouseEvent() const {
  // The base class stores only the general event pointer, so the mouse interface is found again by
  // a cast at each call.
  return veko::castTo<IHtmlMouseEvent>(getEvent().get());
}

bool HtmlMouseEvent::equals(Value* other) {
  return HtmlEvent::equals(other) && veko::castTo<HtmlMouseEvent>(other) != nullptr;
}

void newDomElement(veko::P<Value>& out, const veko::P<IHtmlElement>& element) {
  // adoptRef takes over the new object's first reference instead of adding one.
  out = veko::P<Value>(new DomElement(element), veko::adoptRef);
}

void newHtmlMouseEvent(veko::P<Value>& out, const veko::P<IHtmlMouseEvent>& event) {
  out = veko::P<Value>(new HtmlMouseEvent(event), veko::adoptRef);
}

} // namespace html::js
