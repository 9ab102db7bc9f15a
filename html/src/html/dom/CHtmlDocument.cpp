/*
 * Answers questions about the whole page by asking the engine's DOM with handle 0, which here
 * means the document and not an element. Element handles that come back each carry a count, so
 * they are either wrapped, which passes the count to the wrapper, or released. Script values go
 * through the engine's objects instead. Nothing is kept between calls: title, address and elements
 * are asked for anew each time.
 */
#include "html/dom/CHtmlDocument.h"

#include "html/dom/CHtmlElement.h"
#include "veko/base/Cast.h"
#include "veko/gui/image/IImage.h"
#include "veko/uri/CURI.h"

namespace html {

using engine::EQuery;
using engine::EText;

CHtmlDocument::CHtmlDocument(engine::IEngine* engine) : engine(engine) {}

veko::String CHtmlDocument::getTitle() { return engine->dom().getText(0, EText::Title).value_or(veko::String()); }

veko::P<veko::gui::IImage> CHtmlDocument::renderToImage() {
  // A page without a body wrapper gives a null image, and the engine is not asked to draw.
  if (!getBody()) return nullptr;
  return engine->dom().snapshot(MaxSnapshotSide, MaxSnapshotSide);
}

void CHtmlDocument::setURL(const veko::IURI& uri) {
  engine->dom().setText(0, EText::URL, const_cast<veko::IURI&>(uri).toString());
}

veko::P<veko::IURI> CHtmlDocument::getURL() {
  auto text = engine->dom().getText(0, EText::URL);
  // Null means the engine gave no text; an empty text is still handed to CURI::create.
  return text ? veko::CURI::create(*text) : nullptr;
}

void CHtmlDocument::setDomain(const veko::IURI& uri) {
  engine->dom().setText(0, EText::Domain, const_cast<veko::IURI&>(uri).toString());
}

veko::P<veko::IURI> CHtmlDocument::getDomain() {
  auto text = engine->dom().getText(0, EText::Domain);
  return text ? veko::CURI::create(*text) : nullptr;
}

veko::P<IHtmlElement> CHtmlDocument::createElement(const veko::String& tagName) {
  auto handle = engine->dom().createElement(tagName);
  // The new handle's count passes to createHtmlElement, which also releases it when it can't make
  // a wrapper.
  return handle ? createHtmlElement(engine.get(), *handle) : nullptr;
}

js::Handler CHtmlDocument::getScript() {
  js::Handler global = engine->objects().global();
  return global.getValue() ? global : js::Handler();
}

js::Handler CHtmlDocument::getScriptMember(const veko::String& name) {
  js::Handler script = getScript();
  // Asking hasMember first makes an unknown name end in the empty handler below.
  if (auto object = script.toObject(); object && object->hasMember(name)) return object->getMember(name);
  return js::Handler();
}

void CHtmlDocument::setScriptMember(const NamedValue& member) {
  // A null value is ignored, so this can't be used to clear a member.
  if (!member.second) return;
  js::Handler script = getScript();
  if (!script.isObject()) return;
  js::Handler slot = script[member.first];
  slot = member.second;
}

// Wraps the first usable handle and releases those after it. For the answer {none, 7, 9} it wraps
// 7 and releases 9; if 7 can't be wrapped, first is still null and 9 gets its turn.
veko::P<IHtmlElement> CHtmlDocument::single(EQuery what, const veko::String& arg) {
  auto found = engine->dom().query(0, what, arg);
  if (!found) return nullptr;
  veko::P<IHtmlElement> first;
  for (const auto& handle : *found) {
    if (!handle) continue;
    if (!first) {
      first = createHtmlElement(engine.get(), *handle);
    } else {
      engine->objects().releaseHandle(*handle);
    }
  }
  return first;
}

veko::P<IHtmlHeadElement> CHtmlDocument::getHead() {
  // The temporary list and element last until the end of this expression, long enough for the
  // returned pointer to be made from them.
  return veko::castTo<IHtmlHeadElement>(getFirstElementByTagName(veko::String("head")).get());
}

veko::P<IHtmlBodyElement> CHtmlDocument::getBody() {
  veko::P<IHtmlElement> body = single(EQuery::Body);
  // Only a body wrapper: a button carries the marker too.
  if (!veko::castTo<CHtmlBodyElement>(body.get())) return nullptr;
  return veko::castTo<IHtmlBodyElement>(body.get());
}

void CHtmlDocument::setLanguage(const veko::String& language) {
  // The wrapper in root must live until the text is set, since its destructor releases the handle
  // used there.
  auto root = single(EQuery::DocumentElement);
  if (auto* element = veko::castTo<CHtmlElement>(root.get()))
    engine->dom().setText(element->getHandle(), EText::Language, language);
}

veko::String CHtmlDocument::getLanguage() {
  auto root = single(EQuery::DocumentElement);
  auto* element = veko::castTo<CHtmlElement>(root.get());
  if (!element) return veko::String();
  return engine->dom().getText(element->getHandle(), EText::Language).value_or(veko::String());
}

veko::P<IHtmlElement> CHtmlDocument::getActiveElement() { return single(EQuery::ActiveElement); }

veko::P<ElementList> CHtmlDocument::getAllElements() {
  return wrapElements(engine.get(), engine->dom().query(0, EQuery::All, veko::String()), EMissing::Skip);
}

veko::P<IHtmlElement> CHtmlDocument::querySelector(const veko::String& selector) {
  return single(EQuery::SelectorFirst, selector);
}

veko::P<ElementList> CHtmlDocument::querySelectorAll(const veko::String& selector) {
  // All or nothing: one element that can't be wrapped empties the list, whereas the lookups with
  // EMissing::Skip only leave it out.
  return wrapElements(engine.get(), engine->dom().query(0, EQuery::Selector, selector), EMissing::EmptyAll);
}

veko::P<IHtmlElement> CHtmlDocument::getElementById(const veko::String& id) { return single(EQuery::ById, id); }

veko::P<ElementList> CHtmlDocument::getElementsByTagName(const veko::String& tagName) {
  return wrapElements(engine.get(), engine->dom().query(0, EQuery::ByTagName, tagName), EMissing::Skip);
}

veko::P<IHtmlElement> CHtmlDocument::getFirstElementByTagName(const veko::String& tagName) {
  // Wraps every match to use just one; the other wrappers release their handles when the list
  // goes.
  auto list = getElementsByTagName(tagName);
  auto it = list->begin();
  if (it == list->end()) return nullptr;
  return *it;
}

} // namespace html
