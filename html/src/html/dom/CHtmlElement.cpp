/*
 * Gives the program objects for page elements, each holding one counted engine handle and passing
 * reads, writes and actions to the engine's DOM with it. createHtmlElement chooses the class by
 * tag name and passes the handle's count to the wrapper, whose destructor gives it back;
 * wrapElements does this for the result of a query. Failed reads end in a fallback value, while
 * attribute changes the engine refuses throw. A style object takes its own count on the element's
 * handle, so it can outlive the wrapper it came from.
 */
#include "html/dom/CHtmlElement.h"

#include "html/js/Primitive.h"
#include "veko/base/Cast.h"
#include "veko/containers/CVectorList.h"
#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"

namespace html {

using engine::EAction;
using engine::EFlag;
using engine::ENumber;
using engine::EQuery;
using engine::EText;

namespace {

// The opening quote comes with before and middle, the closing one is added here: name "id" and
// value "x" give "Fail to set attribute 'id' with 'x'". A null middle drops b as well, for
// messages with a single name.
veko::String quoted(const char* before, const veko::String& a, const char* middle, const veko::String& b) {
  veko::String message = veko::String(before).append(a);
  if (middle) message = message.appendChars(middle).append(b);
  return message.appendChars("'");
}

[[noreturn]] void throwSetFailed(const veko::String& name, const veko::String& value) {
  throw veko::CException(quoted("Fail to set attribute '", name, "' with '", value), veko::String());
}

veko::P<veko::IURI> uriOf(const std::optional<veko::String>& text) {
  // Only a missing text gives null; an empty one is still handed to CURI::create.
  if (!text) return nullptr;
  return veko::CURI::create(*text);
}

const char* positionName(int32_t position) {
  switch (position) {
    case IHtmlElement::BeforeBegin: return "beforebegin";
    case IHtmlElement::BeforeEnd: return "beforeend";
    case IHtmlElement::AfterEnd: return "afterend";
    // Any number not listed above ends here too, so an unknown position inserts at the start of
    // the element instead of failing.
    default: return "afterbegin";
  }
}

} // namespace

// Takes over the count the handle already carries and adds none, unlike CHtmlStyle. A caller that
// goes on using the handle by itself needs a count of its own.
CHtmlElement::CHtmlElement(engine::IEngine* engine, engine::Handle handle) : engine(engine), handle(handle) {}

// The engine pointer is a member and so is still held while this body runs; the handle must be
// released through the engine that gave it.
CHtmlElement::~CHtmlElement() { engine->objects().releaseHandle(handle); }

// The fallback stands in only for a failed read; an empty text is returned as it is.
veko::String CHtmlElement::text(EText what, const veko::String& fallback) {
  auto value = dom().getText(handle, what);
  return value ? *value : fallback;
}

// Both or nothing: if either number is missing the result is {0, 0}, which can't be told from a
// real zero size or position. The casts cut any fraction, so 12.7 would become 12.
Size CHtmlElement::pair(ENumber first, ENumber second) {
  auto a = dom().getNumber(handle, first);
  auto b = dom().getNumber(handle, second);
  if (!a || !b) return {0, 0};
  return {static_cast<int32_t>(*a), static_cast<int32_t>(*b)};
}

// A flag that can't be read counts as false.
bool CHtmlElement::flag(EFlag what) { return dom().getFlag(handle, what).value_or(false); }

void CHtmlElement::blur() { dom().act(handle, EAction::Blur); }
void CHtmlElement::focus() { dom().act(handle, EAction::Focus); }

veko::P<IHtmlStyle> CHtmlElement::getStyle() {
  // The style gets the same handle and retains it in its constructor, so this element keeps its
  // own count.
  return veko::P<IHtmlStyle>(new CHtmlStyle(engine.get(), handle), veko::adoptRef);
}

void CHtmlElement::insertAdjacentHTML(int32_t position, const veko::String& markup) {
  dom().insertAdjacentHTML(handle, veko::String(positionName(position)), markup);
}

veko::P<veko::IList<veko::IString>> CHtmlElement::getAttributeNames() {
  auto list = veko::CVectorList<veko::IString>::create();
  // A failed read gives an empty list, not null.
  if (auto names = dom().getAttributeNames(handle)) {
    for (const auto& name : *names) list->add(name.ptr());
  }
  return list;
}

bool CHtmlElement::hasAttribute(const veko::String& name) {
  auto value = dom().getAttribute(handle, name);
  // Absent can show in several ways: no answer, a null pointer, or the script values null and
  // undefined. An attribute with empty text counts as present.
  return value && *value && !veko::castTo<js::Null>(value->get()) && !veko::castTo<js::Undefined>(value->get());
}

veko::String CHtmlElement::getAttribute(const veko::String& name, const veko::String& defaultValue) {
  auto value = dom().getAttribute(handle, name);
  if (!value) return defaultValue;
  // Only a script string is handed back. A number or boolean yields the default, so hasAttribute
  // may be true while this still returns defaultValue.
  auto* text = veko::castTo<js::String>(value->get());
  return text ? text->getText() : defaultValue;
}

void CHtmlElement::removeAttribute(const veko::String& name) {
  if (!dom().removeAttribute(handle, name))
    throw veko::CException(quoted("Fail to remove attribute '", name, nullptr, veko::String()), veko::String());
}

void CHtmlElement::setAttribute(const veko::String& name, const veko::String& value) {
  if (!dom().setAttribute(handle, name, value)) throwSetFailed(name, value);
}

void CHtmlElement::setBooleanAttribute(const veko::String& name, bool value) {
  // Present means true: "false" written as text would still count as set.
  bool done = value ? dom().setAttribute(handle, name, veko::String()) : dom().removeAttribute(handle, name);
  // The message names the boolean asked for, not the empty text that was written or the removal
  // that was tried.
  if (!done) throwSetFailed(name, veko::String(value ? "true" : "false"));
}

veko::P<IHtmlElement> CHtmlElement::querySelector(const veko::String& selector) {
  auto found = dom().query(handle, EQuery::SelectorFirst, selector);
  // No answer, an empty one and an empty first entry all mean "no match" and give null.
  if (!found || found->empty() || !found->front()) return nullptr;
  return createHtmlElement(engine.get(), *found->front());
}

veko::P<ElementList> CHtmlElement::querySelectorAll(const veko::String& selector) {
  return wrapElements(engine.get(), dom().query(handle, EQuery::Selector, selector), EMissing::EmptyAll);
}

void CHtmlElement::appendChild(IHtmlElement* child) {
  auto* other = veko::castTo<CHtmlElement>(child);
  // A handle has meaning only in the engine that gave it, so a child of another engine, or one
  // that is not a CHtmlElement, is ignored without an error.
  if (!other || other->engine.get() != engine.get()) return;
  // The child's wrapper keeps its handle and count and can be used afterwards.
  dom().appendChild(handle, other->handle);
}

veko::String CHtmlElement::getTagName() { return text(EText::TagName); }
void CHtmlElement::setInnerText(const veko::String& t) { dom().setText(handle, EText::InnerText, t); }
veko::String CHtmlElement::getInnerText() { return text(EText::InnerText); }
void CHtmlElement::setInnerHTML(const veko::String& markup) { dom().setText(handle, EText::InnerHTML, markup); }
veko::String CHtmlElement::getInnerHTML() { return text(EText::InnerHTML); }
veko::String CHtmlElement::getId() { return text(EText::Id); }
void CHtmlElement::setId(const veko::String& id) { dom().setText(handle, EText::Id, id); }

Size CHtmlElement::getOffsetSize() {
  // The second value is read only after the first: a failure leaves -1.
  Size size{-1, -1};
  // With a width of 80 and no height the result is {80, -1}; without a width the height is not
  // asked for and both stay -1. The pair method would give {0, 0} in either case.
  if (auto width = dom().getNumber(handle, ENumber::OffsetWidth)) {
    size.first = static_cast<int32_t>(*width);
    if (auto height = dom().getNumber(handle, ENumber::OffsetHeight)) size.second = static_cast<int32_t>(*height);
  }
  return size;
}

Size CHtmlElement::getOffsetPosition() {
  // Same order as getOffsetSize. Here -1 may also be a real offset, since an element can lie left
  // of or above its offset parent, so it doesn't prove a failure.
  Size position{-1, -1};
  if (auto left = dom().getNumber(handle, ENumber::OffsetLeft)) {
    position.first = static_cast<int32_t>(*left);
    if (auto top = dom().getNumber(handle, ENumber::OffsetTop)) position.second = static_cast<int32_t>(*top);
  }
  return position;
}

Size CHtmlElement::getScrollSize() { return pair(ENumber::ScrollWidth, ENumber::ScrollHeight); }
Size CHtmlElement::getScrollPosition() { return pair(ENumber::ScrollLeft, ENumber::ScrollTop); }
Size CHtmlElement::getClientSize() { return pair(ENumber::ClientWidth, ENumber::ClientHeight); }
Size CHtmlElement::getClientPosition() { return pair(ENumber::ClientLeft, ENumber::ClientTop); }

veko::P<ElementList> CHtmlElement::getChildren() {
  return wrapElements(engine.get(), dom().query(handle, EQuery::Children, veko::String()), EMissing::EmptyAll);
}

// Looks at direct children only, not at deeper descendants, and ignores the case of the tag. As
// getChildren returns an empty list when one child can't be wrapped, this one is then empty as
// well.
veko::P<ElementList> CHtmlElement::getChildrenByTagName(const veko::String& tagName) {
  auto list = veko::CVectorList<IHtmlElement>::create();
  auto children = getChildren();
  for (auto it = children->begin(); it != children->end(); ++it) {
    veko::P<IHtmlElement> child = *it;
    if (child->getTagName().equalsIgnoreCase(tagName)) list->add(child);
  }
  return list;
}

void CHtmlElement::fireEvent(const veko::String& name) { dom().fireEvent(handle, name); }

void CHtmlElement::attachEvent(const veko::String& name, NativeHandler handler) {
  // The handler is moved into a script function object, the form in which the engine takes it.
  veko::P<js::Function> function = js::makeFunction(std::move(handler));
  dom().attachEvent(handle, name, function);
}

bool CHtmlInputElement::isChecked() { return flag(EFlag::Checked); }
// Goes through the attribute, so a refusal throws; isChecked reads the engine's flag instead.
void CHtmlInputElement::setChecked(bool checked) { setBooleanAttribute(veko::String("checked"), checked); }
void CHtmlInputElement::setDisabled(bool disabled) { dom().setFlag(handle, EFlag::Disabled, disabled); }
bool CHtmlInputElement::isDisabled() { return flag(EFlag::Disabled); }
// "text" is what HTML takes for an input without a type; here it replaces only a type that can't
// be read.
veko::String CHtmlInputElement::getType() { return text(EText::Type, veko::String("text")); }
void CHtmlInputElement::setType(const veko::String& type) { dom().setText(handle, EText::Type, type); }

veko::String CHtmlInputElement::getValue() {
  // The field's current value comes first, even when it is empty; the attribute is asked only when
  // that read fails.
  if (auto value = dom().getText(handle, EText::Value)) return *value;
  return getAttribute(veko::String("value"), veko::String());
}

void CHtmlInputElement::setValue(const veko::String& value) { dom().setText(handle, EText::Value, value); }
void CHtmlInputElement::click() { dom().act(handle, EAction::Click); }
void CHtmlInputElement::select() { dom().act(handle, EAction::Select); }

void CHtmlButtonElement::setDisabled(bool disabled) { dom().setFlag(handle, EFlag::Disabled, disabled); }
bool CHtmlButtonElement::isDisabled() { return flag(EFlag::Disabled); }

veko::P<veko::IURI> CHtmlAnchorElement::getHref() { return uriOf(dom().getText(handle, EText::Href)); }
void CHtmlAnchorElement::setHref(const veko::IURI& uri) {
  dom().setText(handle, EText::Href, const_cast<veko::IURI&>(uri).toString());
}
veko::String CHtmlAnchorElement::getTarget() { return text(EText::Target); }
void CHtmlAnchorElement::setTarget(const veko::String& target) { dom().setText(handle, EText::Target, target); }

void CHtmlTextAreaElement::setDisabled(bool disabled) { dom().setFlag(handle, EFlag::Disabled, disabled); }
bool CHtmlTextAreaElement::isDisabled() { return flag(EFlag::Disabled); }
veko::String CHtmlTextAreaElement::getType() { return text(EText::Type, veko::String("text")); }
veko::String CHtmlTextAreaElement::getValue() { return text(EText::Value); }
void CHtmlTextAreaElement::setValue(const veko::String& value) { dom().setText(handle, EText::Value, value); }
void CHtmlTextAreaElement::select() { dom().act(handle, EAction::Select); }

void CHtmlScriptElement::setText(const veko::String& t) { dom().setText(handle, EText::ScriptText, t); }
veko::String CHtmlScriptElement::getText() { return text(EText::ScriptText); }
void CHtmlScriptElement::setType(const veko::String& type) { dom().setText(handle, EText::Type, type); }
veko::String CHtmlScriptElement::getType() { return text(EText::Type); }

void CHtmlImageElement::setSrc(const veko::IURI& uri) {
  dom().setText(handle, EText::Src, const_cast<veko::IURI&>(uri).toString());
}
veko::P<veko::IURI> CHtmlImageElement::getSrc() { return uriOf(dom().getText(handle, EText::Src)); }
Size CHtmlImageElement::getSize() { return pair(ENumber::Width, ENumber::Height); }

Size CHtmlImageElement::getNaturalSize() {
  auto width = dom().getNumber(handle, ENumber::NaturalWidth);
  auto height = dom().getNumber(handle, ENumber::NaturalHeight);
  // Unless both natural sides are known the displayed size is used, never a mix of the two; that
  // in turn is {0, 0} when it can't be read.
  if (!width || !height) return getSize();
  return {static_cast<int32_t>(*width), static_cast<int32_t>(*height)};
}

bool CHtmlImageElement::isComplete() { return flag(EFlag::Complete); }

CHtmlStyle::CHtmlStyle(engine::IEngine* engine, engine::Handle element) : engine(engine), element(element) {
  // The element wrapper releases its own count when it goes, so without this one the style could
  // be left with a released handle. The destructor below gives it back.
  engine->objects().retainHandle(element);
}

CHtmlStyle::~CHtmlStyle() { engine->objects().releaseHandle(element); }

veko::String CHtmlStyle::text(EText what) { return engine->dom().getText(element, what).value_or(veko::String()); }

veko::String CHtmlStyle::getDisplay() { return text(EText::StyleDisplay); }
veko::String CHtmlStyle::getVisibility() { return text(EText::StyleVisibility); }

Size CHtmlStyle::getPixelSize() {
  auto w = engine->dom().getNumber(element, ENumber::StylePixelWidth);
  auto h = engine->dom().getNumber(element, ENumber::StylePixelHeight);
  // One side alone is not reported: a width of 100 without a height gives {0, 0}.
  if (!w || !h) return {0, 0};
  return {static_cast<int32_t>(*w), static_cast<int32_t>(*h)};
}

veko::String CHtmlStyle::getWidth() { return text(EText::StyleWidth); }
veko::String CHtmlStyle::getHeight() { return text(EText::StyleHeight); }
veko::String CHtmlStyle::getMaxWidth() { return text(EText::StyleMaxWidth); }
veko::String CHtmlStyle::getMaxHeight() { return text(EText::StyleMaxHeight); }

// Owns the handle's count from the call on, whatever the outcome: it goes to the wrapper or, when
// the tag can't be read, is released here. A caller must not release the handle after a null
// result.
veko::P<IHtmlElement> createHtmlElement(engine::IEngine* engine, engine::Handle handle) {
  auto tag = engine->dom().getText(handle, EText::TagName);
  if (!tag) {
    engine->objects().releaseHandle(handle);
    return nullptr;
  }
  // Case is ignored because HTML pages report tag names in upper case and XHTML pages as written.
  // Tags not listed below get the plain CHtmlElement.
  auto is = [&](const char* name) { return tag->equalsIgnoreCase(veko::String(name)); };
  CHtmlElement* element;
  if (is("input")) element = new CHtmlInputElement(engine, handle);
  else if (is("body")) element = new CHtmlBodyElement(engine, handle);
  else if (is("button")) element = new CHtmlButtonElement(engine, handle);
  else if (is("a")) element = new CHtmlAnchorElement(engine, handle);
  else if (is("textarea")) element = new CHtmlTextAreaElement(engine, handle);
  else if (is("head")) element = new CHtmlHeadElement(engine, handle);
  else if (is("script")) element = new CHtmlScriptElement(engine, handle);
  else if (is("img")) element = new CHtmlImageElement(engine, handle);
  else element = new CHtmlElement(engine, handle);
  // The new object's first reference is taken over, not added to, so the returned pointer is its
  // sole owner.
  return veko::P<IHtmlElement>(element, veko::adoptRef);
}

// Uses up the counts of all handles passed in and always returns a list, never null. Take {5,
// none, 8}: with Skip, 5 and 8 are wrapped and the gap is left out; with EmptyAll, 5 is wrapped, 8
// is released and the result is empty.
veko::P<ElementList> wrapElements(engine::IEngine* engine,
                                  const std::optional<std::vector<std::optional<engine::Handle>>>& handles,
                                  EMissing missing) {
  auto list = veko::CVectorList<IHtmlElement>::create();
  // A query that failed as a whole looks like one without matches, under either rule.
  if (!handles) return list;
  bool broken = false;
  for (const auto& handle : *handles) {
    // Once broken is set the loop still runs to its end, because the remaining handles must be
    // released. With Skip it is never set.
    if (!handle || broken) {
      // Handles given out still carry their count.
      if (handle) engine->objects().releaseHandle(*handle);
      if (missing == EMissing::EmptyAll) broken = true;
      continue;
    }
    veko::P<IHtmlElement> element = createHtmlElement(engine, *handle);
    if (element) {
      list->add(element);
    } else if (missing == EMissing::EmptyAll) {
      // The handle itself was already released by createHtmlElement, so only the list has to be
      // given up.
      broken = true;
    }
  }
  // The wrappers made so far go with the old list and release their handles in their destructors.
  if (broken) return veko::CVectorList<IHtmlElement>::create();
  return list;
}

} // namespace html
