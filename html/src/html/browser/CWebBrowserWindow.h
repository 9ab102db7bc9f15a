#pragma once

#include <optional>

#include "html/browser/CExternalObject.h"
#include "html/browser/IWebBrowserWindow.h"
#include "html/engine/IEngine.h"
#include "veko/gui/win32/windows/CWrappedWindow.h"

namespace webbrowser {

// Key values and modifiers the key filter knows (those of GDK).
namespace keys {
inline constexpr uint32_t F5 = 0xffc2, BackSpace = 0xff08, Left = 0xff51, KpSubtract = 0xffad, KpAdd = 0xffab,
                          KpZero = 0xffb0;
inline constexpr uint32_t ControlMask = 1u << 2, AltMask = 1u << 3;
} // namespace keys

// The browser window and its handler: a toolkit window over a native child
// container that holds the engine's control; carries out navigations, waits
// and flags on the engine, and turns the engine's events into the listener
// lists. The container is destroyed with the window.
class CWebBrowserWindow : public veko::gui::win32::CWrappedWindow, public virtual IWebBrowserWindow,
                          public html::engine::IEngineListener {
public:
  static constexpr int32_t DefaultWaitTimeoutMs = 30000;

  // container: a GtkFixed; control: the engine's widget, put into it (null
  // for an engine that shows nothing).
  CWebBrowserWindow(GtkWidget* container, html::engine::IEngine* engine, GtkWidget* control);
  ~CWebBrowserWindow() override;

  // The base's, then the control is fitted to the window.
  void setSize(const veko::gui::SSize& size) override;
  void placeAt(const veko::gui::SPoint& position) override;
  GtkWidget* getControl() const noexcept { return control; }

  // IWebBrowserWindow
  void lockWindowUpdate() override { engine->setPaintingFrozen(true); }
  void unlockWindowUpdate() override { engine->setPaintingFrozen(false); }
  void navigatePost(const veko::IURI& uri, const FieldMap& fields, const FieldMap& headers,
                    const veko::String& target) override;
  void navigatePost(const veko::IURI& uri, const FieldMap& fields, const veko::String& target) override;
  void navigate(const veko::IURI& uri, const veko::String& target) override;
  void navigatePostAndWait(const veko::IURI& uri, const FieldMap& fields, const FieldMap& headers,
                           const veko::String& target) override;
  void navigatePostAndWait(const veko::IURI& uri, const FieldMap& fields, const veko::String& target) override;
  void navigateAndWait(const veko::IURI& uri, const veko::String& target) override;
  void loadHtml(const veko::P<veko::IInStream>& stream) override;
  void loadHtmlAndWait(const veko::P<veko::IInStream>& stream) override;
  veko::P<html::IHtmlDocument> getDocument() override;
  veko::P<veko::IURI> getURL() override;
  void refresh() override;
  void setFlags(int32_t flags) override;
  void addExternalFunction(const veko::String& path) override;
  veko::P<html::js::Object> getExternal() override;
  void setExternalListener(html::IHtmlExternalListener* listener) override;
  void setExternalListenerOwned(html::IHtmlExternalListener* listener) override;
  void setAllowedOrigins(const std::vector<veko::String>& origins) override;
  void setWaitTimeout(int32_t milliseconds) override { waitTimeoutMs = milliseconds; }
  void cancelWait() override { cancelled = true; }
  html::engine::IEngine* getEngine() override { return engine.get(); }

  // The request headers of a navigation: User-Agent, Content-Type with
  // fields, then the caller's, in name order.
  std::vector<html::engine::SHeader> requestHeaders(const FieldMap& fields, const FieldMap& headers);
  bool isOriginAllowed(const veko::String& origin);
  bool isWaiting() const noexcept { return waiting; }

  // IEngineListener
  bool onNavigation(const html::engine::SNavigation& navigation) override;
  void onLoad(html::engine::ELoadEvent event, const veko::String& url) override;
  bool onLoadError(const html::engine::SLoadError& error) override;
  void onTitle(const veko::String& title) override;
  void onProgress(double fraction) override;
  bool onCloseRequest() override;
  bool onScriptError(const html::engine::SScriptError& error) override;
  bool onKey(const html::engine::SKeyEvent& key) override;
  bool onPageCall(const veko::String& origin, bool mainFrame) override;

private:
  enum class ERequest { Get, Post, Html };
  void request(ERequest kind, const veko::String& url, const FieldMap& fields, const FieldMap& headers,
               const veko::String& html, bool wait, const veko::String& errorAddress,
               const veko::String& target = veko::String());
  void waitForCompletion(const veko::String& address);
  // Puts window.external and its top-level functions on the page, once per page.
  void installPageObjects();
  // Tells navigateErrorListeners; with decide their refusal cancels (false).
  bool reportError(const html::engine::SLoadError& error, const veko::String& fallbackAddress, bool decide);
  html::js::Handler callExternal(const veko::String& path, const html::js::Arguments& args);
  static veko::String readAll(veko::IInStream& stream);
  void fitControl();

  GtkWidget* container;
  GtkWidget* control;
  veko::P<html::engine::IEngine> engine;
  veko::P<CExternalObject> external;
  html::IHtmlExternalListener* listener = nullptr;
  veko::P<html::IHtmlExternalListener> ownedListener;
  std::vector<veko::String> allowedOrigins;
  veko::String defaultUserAgent;
  int32_t flags = 0;
  html::engine::SEngineOptions engineOptions;
  bool keysUnfiltered = false;
  bool progressEnabled = true;
  bool quiet = false;
  bool waiting = false;
  bool cancelled = false;
  bool complete = false;
  bool externalInstalled = false;
  // The page was given by the program, not loaded from an address.
  bool programContent = false;
  int32_t waitTimeoutMs = DefaultWaitTimeoutMs;
  std::optional<html::engine::SLoadError> pendingError;
};

} // namespace webbrowser
