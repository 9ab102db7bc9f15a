#pragma once

#include <map>
#include <set>
#include <string>

#include "html/engine/IEngine.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GtkWidget GtkWidget;
typedef struct _GdkWindow GdkWindow;

namespace html::webkit {

// The engine over a WebKitWebView: every page operation is one evaluation of
// the page runtime, run until its result or the time-out.
class CWebKitEngine : public veko::CObject, public virtual engine::IEngine, public engine::IDom,
                      public engine::IPageObjects {
public:
  static constexpr int32_t DefaultTimeoutMs = 10000;

  // A view of its own (a floating reference that the caller places in a container).
  static veko::P<CWebKitEngine> create();
  ~CWebKitEngine() override;

  WebKitWebView* getView() const noexcept { return view; }
  GtkWidget* getWidget() const noexcept;
  void setOperationTimeout(int32_t milliseconds) { timeoutMs = milliseconds; }

  // IEngine
  void setListener(engine::IEngineListener* listener) override { this->listener = listener; }
  void navigate(const veko::String& url, const std::vector<engine::SHeader>& headers) override;
  void postForm(const veko::String& url, const std::vector<engine::SFormField>& fields,
                const std::vector<engine::SHeader>& headers) override;
  void loadHTML(const veko::String& html, const veko::String& baseUrl) override;
  bool navigateFrame(const veko::String& target, const veko::String& url,
                     const std::vector<engine::SFormField>& fields) override;
  void stop() override;
  void reload() override;
  bool isLoading() override;
  veko::String getURL() override;
  veko::String getTitle() override;
  void setUserAgent(const veko::String& agent) override;
  veko::String getUserAgent() override;
  void setOptions(const engine::SEngineOptions& options) override;
  js::Handler evaluate(const veko::String& script, int32_t timeoutMs) override;
  void addUserScript(const veko::String& source, bool topFrameOnly) override;
  void removeUserScripts() override;
  bool waitFor(const std::function<bool()>& condition, int32_t timeoutMs) override;
  void setPaintingFrozen(bool frozen) override;
  engine::IDom& dom() override { return *this; }
  engine::IPageObjects& objects() override { return *this; }
  void shutdown() override;

  // IDom
  std::optional<veko::String> getText(engine::Handle element, engine::EText what) override;
  bool setText(engine::Handle element, engine::EText what, const veko::String& text) override;
  std::optional<double> getNumber(engine::Handle element, engine::ENumber what) override;
  std::optional<bool> getFlag(engine::Handle element, engine::EFlag what) override;
  bool setFlag(engine::Handle element, engine::EFlag what, bool value) override;
  bool act(engine::Handle element, engine::EAction what) override;
  std::optional<veko::P<js::Value>> getAttribute(engine::Handle element, const veko::String& name) override;
  bool setAttribute(engine::Handle element, const veko::String& name, const veko::String& value) override;
  bool removeAttribute(engine::Handle element, const veko::String& name) override;
  std::optional<std::vector<veko::String>> getAttributeNames(engine::Handle element) override;
  std::optional<std::vector<std::optional<engine::Handle>>> query(engine::Handle element, engine::EQuery what,
                                                                  const veko::String& arg) override;
  std::optional<engine::Handle> createElement(const veko::String& tagName) override;
  bool insertAdjacentHTML(engine::Handle element, const veko::String& position, const veko::String& markup) override;
  bool appendChild(engine::Handle parent, engine::Handle child) override;
  bool fireEvent(engine::Handle element, const veko::String& name) override;
  bool attachEvent(engine::Handle element, const veko::String& name, const veko::P<js::Function>& handler) override;
  veko::P<veko::gui::IImage> snapshot(int32_t maxWidth, int32_t maxHeight) override;

  // IPageObjects
  bool has(engine::Handle object, const veko::String& name) override;
  js::Handler get(engine::Handle object, const veko::String& name) override;
  void set(engine::Handle object, const veko::String& name, js::Value* value) override;
  void remove(engine::Handle object, const veko::String& name) override;
  std::vector<veko::String> names(engine::Handle object) override;
  js::Handler call(engine::Handle function, engine::Handle thisObject, const js::Arguments& args) override;
  js::Handler global() override;
  void retainHandle(engine::Handle object) override;
  void releaseHandle(engine::Handle object) override;

  // Signal handlers (the glue in the source file calls them).
  struct Glue;

private:
  explicit CWebKitEngine(WebKitWebView* view);
  void connect();
  // Runs "__bx.<call>" and gives the decoded "ok" result; a page exception throws js::Error.
  veko::P<js::Value> run(const std::string& call, int32_t timeout = -1);
  // The same, nullopt for a page exception.
  std::optional<veko::P<js::Value>> attempt(const std::string& call);
  std::string runRaw(const std::string& script, int32_t timeout);
  void fireAndForget(const std::string& script);
  veko::P<js::Value> decode(js::Value* encoded);
  veko::P<js::Value> decodeText(const std::string& json);
  // Program values to the runtime's JSON form.
  std::string encode(js::Value* value);
  veko::P<js::Value> encodeValue(js::Value* value, std::map<js::Value*, int64_t>& seen);
  int64_t registerProgram(js::Value* value);
  void onMessage(const std::string& json);
  void loadInTopPage(const std::string& uri);
  void clearPage();

  WebKitWebView* view;
  std::string token;
  engine::IEngineListener* listener = nullptr;
  engine::SEngineOptions options;
  int32_t timeoutMs = DefaultTimeoutMs;
  std::vector<std::string> userScripts;
  std::vector<engine::Handle> released;
  std::map<int64_t, veko::P<js::Value>> programs;
  std::map<js::Value*, int64_t> programIds;
  int64_t nextProgram = 1;
  std::vector<unsigned long> signals;
  void* contentManager = nullptr;
  bool down = false;
  // The view's window while its painting is frozen (counted).
  GdkWindow* frozenWindow = nullptr;
  // The page of hidden fields that posts a form is no page of its own.
  bool formPage = false;
  // The address the program last asked the top page to load, until its
  // navigation comes; the link the user followed there, until the next
  // navigation; then the top page's navigation told before its response.
  std::string programLoad;
  std::string followedLink;
  std::string toldTopPage;
  // The addresses told as frames' before their request, until a top page's
  // response shows one is the top page's.
  std::set<std::string> toldAsFrames;
  // The address of the last form post, and the hosts whose certificate the
  // setting's authorities allowed.
  std::string postedTo;
  std::set<std::string> trustedHosts;
};

} // namespace html::webkit
