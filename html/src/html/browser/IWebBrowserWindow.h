#pragma once

#include <map>
#include <optional>

#include "html/browser/IHtmlExternalListener.h"
#include "html/browser/TListenerList.h"
#include "html/dom/IHtmlDocument.h"
#include "html/js/BasicObject.h"
#include "veko/gui/windows/IWindow.h"
#include "veko/streams/IInStream.h"
#include "veko/uri/IURI.h"

namespace html::engine {
class IEngine;
}

namespace webbrowser {

using FieldMap = std::map<veko::String, veko::String, html::js::StringLess>;

// Flags of setFlags.
enum : int32_t {
  FlagNoContextMenu = 0x8,     // context menus only in text fields
  FlagDpiAware = 0x10,         // pages zoomed to the screen's density
  FlagKeyFilter = 0x20,        // reload, zoom, print and history keys swallowed
  FlagSilent = 0x40,           // no script dialogs
  FlagNoDropTarget = 0x400,    // nothing can be dropped on the page
  FlagNoProgress = 0x800,      // no progress events, for good
};

// The embedded browser as a window of the toolkit: a web page shown by an
// engine, with what the program needs of it.
class IWebBrowserWindow : public virtual veko::gui::IWindow {
public:
  // Freeze and thaw the painting of the page while the caller changes it.
  virtual void lockWindowUpdate() = 0;
  virtual void unlockWindowUpdate() = 0;
  virtual void navigatePost(const veko::IURI& uri, const FieldMap& fields, const FieldMap& headers,
                            const veko::String& target) = 0;
  virtual void navigatePost(const veko::IURI& uri, const FieldMap& fields, const veko::String& target) = 0;
  virtual void navigate(const veko::IURI& uri, const veko::String& target) = 0;
  // The waiting forms return once the page is complete, cancelled, or the
  // time-out passed (which throws veko::CException).
  virtual void navigatePostAndWait(const veko::IURI& uri, const FieldMap& fields, const FieldMap& headers,
                                   const veko::String& target) = 0;
  virtual void navigatePostAndWait(const veko::IURI& uri, const FieldMap& fields, const veko::String& target) = 0;
  virtual void navigateAndWait(const veko::IURI& uri, const veko::String& target) = 0;
  virtual void loadHtml(const veko::P<veko::IInStream>& stream) = 0;
  virtual void loadHtmlAndWait(const veko::P<veko::IInStream>& stream) = 0;
  virtual veko::P<html::IHtmlDocument> getDocument() = 0;
  virtual veko::P<veko::IURI> getURL() = 0;
  virtual void refresh() = 0;
  virtual void setFlags(int32_t flags) = 0;
  virtual void addExternalFunction(const veko::String& path) = 0;
  virtual veko::P<html::js::Object> getExternal() = 0;
  virtual void setExternalListener(html::IHtmlExternalListener* listener) = 0;
  virtual void setExternalListenerOwned(html::IHtmlExternalListener* listener) = 0;

  // Origins that get window.external and may call it: "scheme://host[:port]",
  // or "scheme:" for every origin of the scheme. "https:" by default.
  virtual void setAllowedOrigins(const std::vector<veko::String>& origins) = 0;
  // The longest wait for a page to complete. For tests, which shorten it;
  // the program keeps the 30-second default of the window.
  virtual void setWaitTimeout(int32_t milliseconds) = 0;
  // Ends a running wait early, as if the page were complete.
  virtual void cancelWait() = 0;
  virtual html::engine::IEngine* getEngine() = 0;

  TListenerList<void(const veko::String&)> titleChangeListeners;
  TListenerList<void(const veko::P<veko::IURI>&)> documentCompleteListeners;
  TListenerList<void(int64_t maximum, int64_t current)> progressListeners;
  TListenerList<bool(const veko::P<veko::IURI>&)> newWindowListeners;
  TListenerList<bool(const veko::P<veko::IURI>&)> beforeNavigateListeners;
  TListenerList<bool()> windowClosingListeners;
  TListenerList<bool(const veko::P<veko::IURI>&, int32_t status, const veko::String& frame, const veko::String& text)>
      navigateErrorListeners;
  TListenerList<bool(const veko::P<veko::IURI>&, std::pair<int32_t, int32_t> position, int32_t code,
                     const veko::String& message)>
      scriptErrorListeners;
};

// Writes the feature values for the running program, then makes a browser
// window inside the parent, whose native window must be a core window of the
// GTK back end (CCastError otherwise, also for a parent without one).
veko::P<IWebBrowserWindow> createWebBrowserWindow(veko::gui::IWindow* parent);

// The document emulation number from the three version texts of the
// installed browser (each empty when absent): 10001, 9999, 8888, or -1
// when the version text found is empty.
int32_t emulationNumber(const std::optional<veko::String>& svcVersion,
                        const std::optional<veko::String>& svcUpdateVersion,
                        const std::optional<veko::String>& version);

// The name of a navigation status: a transport error's name, or "Status = <n>".
veko::String statusText(int32_t status);

// "scheme://host[:port]" of an address, lower case; empty when it has none.
veko::String originOf(const veko::String& url);

} // namespace webbrowser
