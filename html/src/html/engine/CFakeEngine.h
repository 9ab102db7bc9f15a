#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>

#include "html/engine/IEngine.h"

namespace html::engine {

// An engine without a display: a document tree, page objects standing in
// for page script, and events that tests script. Loads are queued and run
// while somebody waits, as a real engine delivers them from its loop.
// Only tests make one, and its setters are their controls; the program's
// browser windows run CWebKitEngine.
class CFakeEngine : public veko::CObject, public virtual IEngine, public IDom, public IPageObjects {
public:
  struct SRequest {
    veko::String method;
    veko::String url;
    std::vector<SHeader> headers;
    std::string body;
  };
  struct SResponse {
    int32_t status = 200;
    veko::String title;
    // Builds the new document once the load commits.
    std::function<void(CFakeEngine&)> build;
    // The load never ends by itself.
    bool hang = false;
  };
  using Responder = std::function<SResponse(const SRequest&)>;

  CFakeEngine();
  ~CFakeEngine() override;

  // Test controls.
  void setResponder(Responder responder) { this->responder = std::move(responder); }
  const std::vector<SRequest>& getRequests() const noexcept { return requests; }
  // The loads into frames, each with its frame's name.
  const std::vector<std::pair<veko::String, SRequest>>& getFrameRequests() const noexcept { return frameRequests; }
  void setEvaluator(std::function<js::Handler(const veko::String&)> evaluator) { this->evaluator = std::move(evaluator); }
  const std::vector<veko::String>& getUserScripts() const noexcept { return userScripts; }
  const veko::String& getLoadedHTML() const noexcept { return loadedHTML; }
  IEngineListener* getListener() const noexcept { return listener; }
  // Runs queued work until none is left; the fake's event loop.
  void runPending();
  void post(std::function<void()> task) { tasks.push_back(std::move(task)); }

  // The document: html with head and body after every load; tests build and
  // change it through these.
  Handle documentElement() const noexcept { return root; }
  Handle head() const noexcept { return headElement; }
  Handle body() const noexcept { return bodyElement; }
  Handle addElement(Handle parent, const veko::String& tag);
  void setAttributeValue(Handle element, const veko::String& name, const veko::P<js::Value>& value);
  void setTextValue(Handle element, EText what, const veko::String& text);
  void setNumberValue(Handle element, ENumber what, double value);
  void setFlagValue(Handle element, EFlag what, bool value);
  void setActiveElement(Handle element) { active = element; }
  void setTitle(const veko::String& title);
  // Failure injection.
  void failText(Handle element, EText what) { node(element).failedTexts.insert(what); }
  void failNumber(Handle element, ENumber what) { node(element).failedNumbers.insert(what); }
  void failFlag(Handle element, EFlag what) { node(element).failedFlags.insert(what); }
  void refuseAttributes(Handle element) { node(element).refuseAttributes = true; }
  void failAttributeRead(Handle element) { node(element).failAttributeRead = true; }
  void makeUnreadable(Handle element) { node(element).unreadable = true; }
  void failQuery(Handle element, EQuery what) { node(element).failedQueries.insert(what); }
  void failSnapshot() { snapshotFails = true; }
  // What page script would do.
  void dispatchMouseEvent(Handle element, const veko::String& type, int32_t domButton, int32_t x = 0, int32_t y = 0);
  bool pressKey(const SKeyEvent& key);
  bool requestNavigation(const SNavigation& navigation);
  void postMessage(const veko::String& origin, bool mainFrame, const veko::P<js::Value>& body);
  // Whether the window holding the page closes.
  bool requestClose();
  // The last load failed and shows the engine's error page (nobody refused it).
  bool showsErrorPage() const noexcept { return errorPage; }
  // Page script threw; the listener's answer.
  bool throwScriptError(const SScriptError& error);
  // Page objects: a stand-in is a program value playing the page's object.
  Handle addPageObject(const veko::P<js::Value>& standIn);
  veko::P<js::Value> pageValue(Handle object);
  js::Value* standIn(Handle object);
  int32_t countOf(Handle object) const;
  int32_t liveHandles() const;

  // IEngine
  void setListener(IEngineListener* listener) override { this->listener = listener; }
  void navigate(const veko::String& url, const std::vector<SHeader>& headers) override;
  void postForm(const veko::String& url, const std::vector<SFormField>& fields,
                const std::vector<SHeader>& headers) override;
  void loadHTML(const veko::String& html, const veko::String& baseUrl) override;
  // A frame is an element iframe or frame whose attribute name is the target.
  bool navigateFrame(const veko::String& target, const veko::String& url,
                     const std::vector<SFormField>& fields) override;
  void stop() override;
  void reload() override;
  bool isLoading() override { return loading; }
  veko::String getURL() override { return url; }
  veko::String getTitle() override { return title; }
  void setUserAgent(const veko::String& agent) override { userAgent = agent; }
  veko::String getUserAgent() override { return userAgent; }
  void setOptions(const SEngineOptions& newOptions) override { options = newOptions; }
  const SEngineOptions& getOptions() const noexcept { return options; }
  // A call of a program function by page script of that origin: refused
  // calls throw js::Error, as the page would see a rejected promise.
  js::Handler callFromPage(const veko::String& origin, bool mainFrame, js::Function* function,
                           const js::Arguments& args);
  js::Handler evaluate(const veko::String& script, int32_t timeoutMs) override;
  void addUserScript(const veko::String& source, bool topFrameOnly) override;
  void removeUserScripts() override { userScripts.clear(); }
  bool waitFor(const std::function<bool()>& condition, int32_t timeoutMs) override;
  // The fake paints nothing.
  void setPaintingFrozen(bool) override {}
  IDom& dom() override { return *this; }
  IPageObjects& objects() override { return *this; }
  void shutdown() override;

  // IDom
  std::optional<veko::String> getText(Handle element, EText what) override;
  bool setText(Handle element, EText what, const veko::String& text) override;
  std::optional<double> getNumber(Handle element, ENumber what) override;
  std::optional<bool> getFlag(Handle element, EFlag what) override;
  bool setFlag(Handle element, EFlag what, bool value) override;
  bool act(Handle element, EAction what) override;
  std::optional<veko::P<js::Value>> getAttribute(Handle element, const veko::String& name) override;
  bool setAttribute(Handle element, const veko::String& name, const veko::String& value) override;
  bool removeAttribute(Handle element, const veko::String& name) override;
  std::optional<std::vector<veko::String>> getAttributeNames(Handle element) override;
  std::optional<std::vector<std::optional<Handle>>> query(Handle element, EQuery what,
                                                          const veko::String& arg) override;
  std::optional<Handle> createElement(const veko::String& tagName) override;
  bool insertAdjacentHTML(Handle element, const veko::String& position, const veko::String& markup) override;
  bool appendChild(Handle parent, Handle child) override;
  bool fireEvent(Handle element, const veko::String& name) override;
  bool attachEvent(Handle element, const veko::String& name, const veko::P<js::Function>& handler) override;
  veko::P<veko::gui::IImage> snapshot(int32_t maxWidth, int32_t maxHeight) override;

  // IPageObjects
  bool has(Handle object, const veko::String& name) override;
  js::Handler get(Handle object, const veko::String& name) override;
  void set(Handle object, const veko::String& name, js::Value* value) override;
  void remove(Handle object, const veko::String& name) override;
  std::vector<veko::String> names(Handle object) override;
  js::Handler call(Handle function, Handle thisObject, const js::Arguments& args) override;
  js::Handler global() override;
  void retainHandle(Handle object) override;
  void releaseHandle(Handle object) override;

  // Action log of the DOM (focus, clicks, fired events) for tests.
  std::vector<std::string> actions;

private:
  struct Node {
    veko::String tag;
    Handle parent = 0;
    std::vector<Handle> children;
    std::vector<std::pair<veko::String, veko::P<js::Value>>> attributes;
    std::map<EText, veko::String> texts;
    std::map<ENumber, double> numbers;
    std::map<EFlag, bool> flags;
    std::set<EText> failedTexts;
    std::set<ENumber> failedNumbers;
    std::set<EFlag> failedFlags;
    std::set<EQuery> failedQueries;
    bool refuseAttributes = false;
    bool failAttributeRead = false;
    bool unreadable = false;
    std::vector<std::pair<veko::String, veko::P<js::Function>>> handlers;
  };

  Node& node(Handle element);
  Node* find(Handle element);
  void resetDocument();
  void startLoad(SRequest request);
  void failLoad(int32_t status);
  std::optional<Handle> give(Handle element);
  void collect(Handle from, const std::function<bool(Node&)>& match, std::vector<std::optional<Handle>>& out,
               bool includeSelf);
  bool matches(Node& n, const veko::String& selector);
  js::Handler toPage(const js::Handler& value);
  veko::P<js::Value> toStandIn(js::Value* value);

  IEngineListener* listener = nullptr;
  Responder responder;
  std::function<js::Handler(const veko::String&)> evaluator;
  std::vector<SRequest> requests;
  std::vector<std::pair<veko::String, SRequest>> frameRequests;
  std::vector<veko::String> userScripts;
  std::deque<std::function<void()>> tasks;
  veko::String url;
  veko::String title;
  veko::String userAgent = veko::String("Mozilla/5.0 (X11; Linux x86_64) Fake");
  SEngineOptions options;
  veko::String loadedHTML;
  bool loading = false;
  bool snapshotFails = false;
  bool errorPage = false;
  int64_t loadGeneration = 0;

  Handle nextHandle = 1;
  std::map<Handle, Node> nodes;
  std::map<Handle, veko::P<js::Value>> standIns;
  std::map<Handle, int32_t> counts;
  Handle root = 0;
  Handle headElement = 0;
  Handle bodyElement = 0;
  Handle active = 0;
  Handle window = 0;
};

} // namespace html::engine
