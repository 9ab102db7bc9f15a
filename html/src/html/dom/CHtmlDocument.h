/*
 * Declares the wrapper through which a program reads and changes the page as a whole: its title,
 * address, language, script globals and elements. Calls go straight to the engine, and elements
 * found come back as new wrappers, so two lookups of one element give different objects.
 */
#pragma once

#include "html/dom/IHtmlDocument.h"
#include "html/engine/IEngine.h"

namespace html {

// The page's document; holds nothing but the engine, so a new wrapper
// behaves like an old one.
class CHtmlDocument : public veko::CObject, public virtual IHtmlDocument {
public:
  // The page is snapshot at most this large, whatever it scrolls to.
  static constexpr int32_t MaxSnapshotSide = 8192;

  explicit CHtmlDocument(engine::IEngine* engine);

  veko::String getTitle() override;
  veko::P<veko::gui::IImage> renderToImage() override;
  void setURL(const veko::IURI& uri) override;
  veko::P<veko::IURI> getURL() override;
  void setDomain(const veko::IURI& uri) override;
  veko::P<veko::IURI> getDomain() override;
  veko::P<IHtmlElement> createElement(const veko::String& tagName) override;
  js::Handler getScript() override;
  // An empty handler when there is no script object or it lacks the name.
  js::Handler getScriptMember(const veko::String& name) override;
  void setScriptMember(const NamedValue& member) override;
  veko::P<IHtmlHeadElement> getHead() override;
  // Null also when the engine's answer is an element with a tag other than body.
  veko::P<IHtmlBodyElement> getBody() override;
  void setLanguage(const veko::String& language) override;
  veko::String getLanguage() override;
  veko::P<IHtmlElement> getActiveElement() override;
  veko::P<ElementList> getAllElements() override;
  veko::P<IHtmlElement> querySelector(const veko::String& selector) override;
  veko::P<ElementList> querySelectorAll(const veko::String& selector) override;
  veko::P<IHtmlElement> getElementById(const veko::String& id) override;
  veko::P<ElementList> getElementsByTagName(const veko::String& tagName) override;
  veko::P<IHtmlElement> getFirstElementByTagName(const veko::String& tagName) override;

private:
  // The first element of a query that can be wrapped, or null; arg stays empty for queries that
  // need no selector, id or tag.
  veko::P<IHtmlElement> single(engine::EQuery what, const veko::String& arg = veko::String());
  veko::P<engine::IEngine> engine;
};

} // namespace html
