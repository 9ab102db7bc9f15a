#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "html/js/BasicObject.h"

namespace veko::gui {
class IImage;
}

namespace html::engine {

// A page object kept alive by the page runtime until released.
using Handle = int64_t;

struct SHeader {
  veko::String name;
  veko::String value;
};

struct SFormField {
  veko::String name;
  veko::String value;
};

struct SNavigation {
  veko::String url;
  // False for a frame's navigation, and for one whose frame the engine
  // learns only from its response: that one is told again, as the top
  // page's, once its response shows it is.
  bool mainFrame = true;
  // A request for a new window (a target or window.open).
  bool newWindow = false;
  // The second telling, from the response, of a navigation told as a
  // frame's before its request was sent.
  bool fromResponse = false;
};

// FrameFinished: a load that navigateFrame started is over.
enum class ELoadEvent { Started, Redirected, Committed, Finished, FrameFinished };

struct SLoadError {
  veko::String url;
  // HTTP status of the main response (400 and above), or 0.
  int32_t status = 0;
  // The engine's own error text when no response arrived.
  veko::String message;
};

// GDK key values and modifiers; a wheel turn has keyval 0.
struct SKeyEvent {
  uint32_t keyval = 0;
  uint32_t modifiers = 0;
  bool inTextField = false;
  bool wheel = false;
  double wheelDelta = 0;
};

struct SMessage {
  // The origin (scheme://host[:port]) of the frame that posted it.
  veko::String origin;
  bool mainFrame = true;
  veko::P<js::Value> body;
};

// An exception page script did not catch.
struct SScriptError {
  veko::String url;  // the script's address; empty when unknown
  int32_t line = 0;
  int32_t character = 0;
  int32_t code = 0;
  veko::String message;
};

// What the engine reports; the engine asks its one listener.
class IEngineListener {
public:
  virtual ~IEngineListener() = default;
  // False refuses the navigation.
  virtual bool onNavigation(const SNavigation&) { return true; }
  virtual void onLoad(ELoadEvent, const veko::String& /*url*/) {}
  // False cancels: the load stops and the engine shows no error page of its own.
  virtual bool onLoadError(const SLoadError&) { return true; }
  virtual void onTitle(const veko::String&) {}
  // 0 to 1.
  virtual void onProgress(double) {}
  // The page asked to close its window; true lets the window holding the view
  // close. A listener that does not handle it keeps the window.
  virtual bool onCloseRequest() { return false; }
  // True swallows the event.
  virtual bool onKey(const SKeyEvent&) { return false; }
  virtual void onMessage(const SMessage&) {}
  // True lets page scripts go on (an engine that reports errors after the
  // fact cannot stop them).
  virtual bool onScriptError(const SScriptError&) { return true; }
  // Whether a frame of this origin may call program functions; asked for each call.
  virtual bool onPageCall(const veko::String& /*origin*/, bool /*mainFrame*/) { return false; }
};

// What the engine's view allows, from the browser flags.
struct SEngineOptions {
  // Context menus only over text fields.
  bool contextMenuInTextOnly = true;
  // Zoom pages by the screen's density.
  bool dpiAware = false;
  // No script dialogs.
  bool silent = false;
  bool dropTarget = true;
};

// Kinds of element text the DOM can read and write.
enum class EText { TagName, InnerText, InnerHTML, Id, Value, Type, Href, Target, Src, ScriptText, Title, URL,
  Domain, Language, StyleDisplay, StyleVisibility, StyleWidth, StyleHeight, StyleMaxWidth, StyleMaxHeight };
enum class ENumber { OffsetWidth, OffsetHeight, OffsetLeft, OffsetTop, ScrollWidth, ScrollHeight, ScrollLeft,
  ScrollTop, ClientWidth, ClientHeight, ClientLeft, ClientTop, Width, Height, NaturalWidth, NaturalHeight,
  StylePixelWidth, StylePixelHeight };
enum class EFlag { Checked, Disabled, Complete };
enum class EAction { Blur, Focus, Click, Select };
enum class EQuery { Children, All, ByTagName, Selector, SelectorFirst, ById, ActiveElement, Body, Head,
  DocumentElement };

// The page as the DOM wrappers see it. A failed read is nullopt; the
// wrappers turn it into their neutral results.
class IDom {
public:
  virtual ~IDom() = default;
  // 0 for the document.
  virtual std::optional<veko::String> getText(Handle element, EText what) = 0;
  virtual bool setText(Handle element, EText what, const veko::String& text) = 0;
  virtual std::optional<double> getNumber(Handle element, ENumber what) = 0;
  virtual std::optional<bool> getFlag(Handle element, EFlag what) = 0;
  virtual bool setFlag(Handle element, EFlag what, bool value) = 0;
  virtual bool act(Handle element, EAction what) = 0;
  // The attribute's value: a String, another primitive, or nullopt when unreadable.
  virtual std::optional<veko::P<js::Value>> getAttribute(Handle element, const veko::String& name) = 0;
  virtual bool setAttribute(Handle element, const veko::String& name, const veko::String& value) = 0;
  virtual bool removeAttribute(Handle element, const veko::String& name) = 0;
  virtual std::optional<std::vector<veko::String>> getAttributeNames(Handle element) = 0;
  // Each item nullopt when it could not be read; nullopt when the list could
  // not be. Every handle given out carries one count for the caller.
  virtual std::optional<std::vector<std::optional<Handle>>> query(Handle element, EQuery what,
                                                                  const veko::String& arg) = 0;
  virtual std::optional<Handle> createElement(const veko::String& tagName) = 0;
  virtual bool insertAdjacentHTML(Handle element, const veko::String& position, const veko::String& markup) = 0;
  virtual bool appendChild(Handle parent, Handle child) = 0;
  virtual bool fireEvent(Handle element, const veko::String& name) = 0;
  // The function is called with the event value as its one argument.
  virtual bool attachEvent(Handle element, const veko::String& name, const veko::P<js::Function>& handler) = 0;
  // The whole scrollable page; null on failure.
  virtual veko::P<veko::gui::IImage> snapshot(int32_t maxWidth, int32_t maxHeight) = 0;
};

// Page objects seen as script values: each operation is one step in the page.
class IPageObjects {
public:
  virtual ~IPageObjects() = default;
  virtual bool has(Handle object, const veko::String& name) = 0;
  virtual js::Handler get(Handle object, const veko::String& name) = 0;
  virtual void set(Handle object, const veko::String& name, js::Value* value) = 0;
  virtual void remove(Handle object, const veko::String& name) = 0;
  virtual std::vector<veko::String> names(Handle object) = 0;
  // With a this object (0 for none). A page exception throws js::Error.
  virtual js::Handler call(Handle function, Handle thisObject, const js::Arguments& args) = 0;
  // The page's window object.
  virtual js::Handler global() = 0;
  // Handles are counted: each value that holds one took one count.
  virtual void retainHandle(Handle object) = 0;
  virtual void releaseHandle(Handle object) = 0;
};

// One browser engine behind a view.
class IEngine : public virtual veko::IBase {
public:
  virtual void setListener(IEngineListener* listener) = 0;

  virtual void navigate(const veko::String& url, const std::vector<SHeader>& headers) = 0;
  // Posts url-encoded fields to the address.
  virtual void postForm(const veko::String& url, const std::vector<SFormField>& fields,
                        const std::vector<SHeader>& headers) = 0;
  virtual void loadHTML(const veko::String& html, const veko::String& baseUrl) = 0;
  // Loads into the page's frame of that name, a form post when there are
  // fields; false when the page has no such frame.
  virtual bool navigateFrame(const veko::String& target, const veko::String& url,
                             const std::vector<SFormField>& fields) = 0;
  virtual void stop() = 0;
  virtual void reload() = 0;
  virtual bool isLoading() = 0;
  virtual veko::String getURL() = 0;
  virtual veko::String getTitle() = 0;
  virtual void setUserAgent(const veko::String& agent) = 0;
  virtual void setOptions(const SEngineOptions& options) = 0;
  virtual veko::String getUserAgent() = 0;

  // Runs script in the top frame until it gives its result or the time-out
  // (milliseconds) passes. A page exception throws js::Error; the time-out
  // throws veko::CException.
  virtual js::Handler evaluate(const veko::String& script, int32_t timeoutMs) = 0;
  // Runs before the page's own script in each new document.
  virtual void addUserScript(const veko::String& source, bool topFrameOnly) = 0;
  virtual void removeUserScripts() = 0;
  // Runs the event loop until the condition holds or the time passes; false on time-out.
  virtual bool waitFor(const std::function<bool()>& condition, int32_t timeoutMs) = 0;

  // Freezes (true) or thaws (false) the painting of the view; one thaw ends
  // the freeze however often it was asked for.
  virtual void setPaintingFrozen(bool frozen) = 0;

  virtual IDom& dom() = 0;
  virtual IPageObjects& objects() = 0;
  // Lets go of the page and of the program values it holds (which may hold
  // the engine in turn); the engine shows nothing more afterwards.
  virtual void shutdown() = 0;
};

} // namespace html::engine
