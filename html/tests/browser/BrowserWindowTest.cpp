/*
 * Drives a browser window over a fake page and checks what passes in both directions: the
 * requests, options and script objects that the window hands to the engine, and the navigations,
 * errors, keys and close requests that the engine reports to the window's listeners. The fixture
 * gives each test a new page and window. A test sets a responder or connects listeners first, then
 * either loads with a wait, or calls navigate and lets runPending carry the load out. Much of the
 * expected behaviour depends on that choice, since listeners are treated differently while the
 * window waits. The last tests check free helper functions without a window.
 */
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include "gtk/GtkTestSupport.h"

#include "html/browser/CWebBrowserWindow.h"
#include "html/browser/FormEncoding.h"
#include "html/engine/CFakeEngine.h"
#include "html/js/Primitive.h"
#include "veko/base/Cast.h"
#include "veko/streams/CStringInStream.h"
#include "veko/uri/CURI.h"

using namespace webbrowser;
using namespace html;
using engine::CFakeEngine;
using veko::P;

namespace {

veko::String S(const char* text) { return veko::String(text); }

// The window over the fake page, in a container of its own.
P<CWebBrowserWindow> windowOver(CFakeEngine* page) {
  // Comes before gtk_fixed_new, because GTK widgets can be made only after GTK has been
  // initialized with a display.
  EXPECT_TRUE(veko::test::gtk::requireDisplay());
  return P<CWebBrowserWindow>(new CWebBrowserWindow(gtk_fixed_new(), page, nullptr), veko::adoptRef);
}

class Browser : public ::testing::Test {
protected:
  // Must stay declared before window: members are built in this order, and the window's
  // initializer uses page. They are destroyed in reverse, so the window goes first.
  P<CFakeEngine> page = veko::P<CFakeEngine>(new CFakeEngine(), veko::adoptRef);
  P<CWebBrowserWindow> window = windowOver(page.get());

  P<veko::IURI> uri(const char* text) { return veko::CURI::create(S(text)); }
  // Returns once the wait is over, so a test can check the outcome on the next line without
  // runPending. A wait that times out leaves here as an exception.
  void open(const char* address) {
    window->navigateAndWait(*uri(address), veko::String());
  }
  // Keeps the order in which the request holds its headers, so comparing the text checks order as
  // well as content.
  std::string headerLines(const CFakeEngine::SRequest& r) {
    std::string out;
    for (const auto& h : r.headers) out += h.name.toStdString() + ": " + h.value.toStdString() + "\r\n";
    return out;
  }
};

TEST_F(Browser, FormPostEncodesFieldsAndOrdersHeaders) {
  // The second byte pair is a two-byte UTF-8 character, and each byte is escaped by itself as
  // %C3%BC. A space becomes %20 rather than a plus sign, and the ampersand inside a value becomes
  // %26, so 1&2 turns into 1%262 and cannot be taken for a field separator.
  FieldMap fields{{S("a b"), veko::String::fromUTF8("\xC3\xBC")}, {S("x"), S("1&2")}};
  window->navigatePostAndWait(*uri("https://example.test/form"), fields, veko::String());
  ASSERT_EQ(page->getRequests().size(), 1u);
  const auto& r = page->getRequests()[0];
  EXPECT_EQ(r.method.toStdString(), "POST");
  EXPECT_EQ(r.body, "a%20b=%C3%BC&x=1%262");
  EXPECT_EQ(headerLines(r),
            "Content-Type: application/x-www-form-urlencoded\r\nUser-Agent: Mozilla/5.0 (X11; Linux x86_64) Fake\r\n");
  EXPECT_EQ(headerText(r.headers).toStdString(), headerLines(r));

  // A plain load after a form post must carry neither the content type nor the body of the post.
  window->navigateAndWait(*uri("https://example.test/plain"), veko::String());
  EXPECT_EQ(headerLines(page->getRequests()[1]), "User-Agent: Mozilla/5.0 (X11; Linux x86_64) Fake\r\n");
  EXPECT_TRUE(page->getRequests()[1].body.empty());

  // The caller's User-Agent takes the place of the default line instead of adding a second one,
  // and the engine reports it as its agent afterwards. With no fields there is no Content-Type
  // line either.
  window->navigatePostAndWait(*uri("https://example.test/agent"), FieldMap(), FieldMap{{S("User-Agent"), S("Mine")}},
                              veko::String());
  EXPECT_EQ(headerLines(page->getRequests()[2]), "User-Agent: Mine\r\n");
  EXPECT_EQ(page->getUserAgent().toStdString(), "Mine");
}

TEST_F(Browser, PercentEncodingKeepsOnlyUnreservedCharacters) {
  // Encoding works on UTF-8 bytes, so the one character made of E2 82 AC grows to nine characters.
  const std::pair<const char*, const char*> cases[] = {
      {"AZaz09-._~", "AZaz09-._~"}, {" ", "%20"}, {"+/?", "%2B%2F%3F"}, {"\xE2\x82\xAC", "%E2%82%AC"}, {"", ""}};
  for (auto [in, out] : cases) EXPECT_EQ(percentEncode(veko::String::fromUTF8(in)).toStdString(), out) << in;
}

TEST_F(Browser, DecisionListsAskInConnectionOrderAndStopAtTheFirstRefusal) {
  std::vector<int> asked;
  // With no listener connected, nobody refuses and the navigation goes ahead.
  EXPECT_TRUE(page->requestNavigation({S("https://a.test/"), true, false}));
  window->beforeNavigateListeners.connect([&](const P<veko::IURI>&) { asked.push_back(1); return true; });
  int second = window->beforeNavigateListeners.connect([&](const P<veko::IURI>&) { asked.push_back(2); return false; });
  window->beforeNavigateListeners.connect([&](const P<veko::IURI>&) { asked.push_back(3); return true; });
  EXPECT_FALSE(page->requestNavigation({S("https://b.test/"), true, false}));
  // The second listener refused, so the third was not asked. Once the second is disconnected, the
  // same question reaches 1 and 3.
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
  // A frame's navigation raises nothing.
  asked.clear();
  EXPECT_TRUE(page->requestNavigation({S("https://frame.test/"), false, false}));
  EXPECT_TRUE(asked.empty());
  window->beforeNavigateListeners.disconnect(second);
  EXPECT_TRUE(page->requestNavigation({S("https://c.test/"), true, false}));
  EXPECT_EQ(asked, (std::vector<int>{1, 3}));

  // A listener that throws refuses, and nothing leaves the engine's callback.
  window->newWindowListeners.connect([](const P<veko::IURI>&) -> bool { throw veko::CException(S("x"), S("")); });
  EXPECT_FALSE(page->requestNavigation({S("https://popup.test/"), true, true}));
}

TEST_F(Browser, ErrorOfAWaitingLoadIsReportedAfterItWithTheStreamAddress) {
  // The status does not fit a positive int32_t, hence the cast; the same cast is needed when
  // statusText is asked for its name below.
  page->setResponder([](const CFakeEngine::SRequest&) {
    CFakeEngine::SResponse response;
    response.status = static_cast<int32_t>(0x800C0005);
    return response;
  });
  std::vector<std::string> reports;
  // Starts as true, the value the test does not want, so that the check at the end passes only if
  // the listener really ran and saw the wait finished.
  bool waitingWhenTold = true;
  window->navigateErrorListeners.connect(
      [&](const P<veko::IURI>& address, int32_t, const veko::String&, const veko::String& text) {
        waitingWhenTold = window->isWaiting();
        reports.push_back(address->toString().toStdString() + " " + text.toStdString());
        return true;
      });
  P<veko::IInStream> stream = veko::createStringInStream("<p>hi</p>");
  window->loadHtmlAndWait(stream);
  EXPECT_EQ(page->getLoadedHTML().toStdString(), "<p>hi</p>");
  ASSERT_EQ(reports.size(), 1u);
  // The document came from a stream and has no address of its own, so the report names it with the
  // word stream.
  EXPECT_EQ(reports[0], "stream INET_E_RESOURCE_NOT_FOUND");
  EXPECT_FALSE(waitingWhenTold);
  EXPECT_EQ(statusText(404).toStdString(), "Status = 404");
  EXPECT_EQ(statusText(static_cast<int32_t>(0x800C0005)).toStdString(), "INET_E_RESOURCE_NOT_FOUND");
}

TEST_F(Browser, ErrorAddressFallsBackToTheWaitsAddress) {
  // The response sets nothing but a status, so the address in the report has to come from the load
  // that was asked for.
  page->setResponder([](const CFakeEngine::SRequest&) {
    CFakeEngine::SResponse response;
    response.status = 500;
    return response;
  });
  std::string reported;
  window->navigateErrorListeners.connect([&](const P<veko::IURI>& address, int32_t status, const veko::String&,
                                             const veko::String& text) {
    reported = address->toString().toStdString() + " " + std::to_string(status) + " " + text.toStdString();
    return true;
  });
  open("https://example.test/broken");
  EXPECT_EQ(reported, "https://example.test/broken 500 Status = 500");
  // Outside a wait the error is told at once.
  reported.clear();
  // navigate merely starts the load; the response, and with it the error, comes when runPending
  // runs.
  window->navigate(*uri("https://example.test/again"), veko::String());
  page->runPending();
  EXPECT_EQ(reported, "https://example.test/again 500 Status = 500");
}

TEST_F(Browser, TheErrorListenersAnswerCancelsTheErrorPageOutsideAWait) {
  page->setResponder([](const CFakeEngine::SRequest&) {
    CFakeEngine::SResponse response;
    response.status = 404;
    return response;
  });
  bool allow = true;
  window->navigateErrorListeners.connect(
      [&](const P<veko::IURI>&, int32_t, const veko::String&, const veko::String&) { return allow; });
  // Outside a wait the listener's answer decides: true shows the error page and false suppresses
  // it. In the third row the answer is false as well, but the page is shown all the same, because
  // during a wait the error is reported after the load has ended.
  struct Case {
    bool allow;
    bool wait;
    bool errorPage;
  } cases[] = {{true, false, true}, {false, false, false}, {false, true, true}};
  for (const auto& c : cases) {
    // The listener captured the outer variable by reference, so one connected listener gives a
    // different answer in each row.
    allow = c.allow;
    if (c.wait) {
      open("https://example.test/missing");
    } else {
      window->navigate(*uri("https://example.test/missing"), veko::String());
      page->runPending();
    }
    EXPECT_EQ(page->showsErrorPage(), c.errorPage) << "allow " << c.allow << " wait " << c.wait;
  }
}

TEST_F(Browser, TheClosingListenersAnswerDecidesWhetherTheWindowCloses) {
  // Without listeners a close request is granted.
  EXPECT_TRUE(page->requestClose());
  bool allow = false;
  std::vector<int> asked;
  window->windowClosingListeners.connect([&] { asked.push_back(1); return allow; });
  window->windowClosingListeners.connect([&] { asked.push_back(2); return true; });
  EXPECT_FALSE(page->requestClose());
  EXPECT_EQ(asked, (std::vector<int>{1}));
  allow = true;
  EXPECT_TRUE(page->requestClose());
  // The list is not cleared in between: the refused request added 1 and stopped there, the granted
  // one added 1 and 2.
  EXPECT_EQ(asked, (std::vector<int>{1, 1, 2}));
}

TEST_F(Browser, ANamedTargetLoadsItsFrameAndAnUnknownOneAsksForANewWindow) {
  open("https://example.test/");
  // The frame has to be in the page under its name before the navigation, since that name is what
  // the target is matched with.
  engine::Handle frame = page->addElement(page->body(), S("iframe"));
  page->setAttributeValue(frame, S("name"), js::makeString(S("side")));
  window->navigatePostAndWait(*uri("https://example.test/form"), FieldMap{{S("x"), S("1&2")}}, S("side"));
  window->navigateAndWait(*uri("https://example.test/inner"), S("side"));
  ASSERT_EQ(page->getFrameRequests().size(), 2u);
  EXPECT_EQ(page->getFrameRequests()[0].first.toStdString(), "side");
  EXPECT_EQ(page->getFrameRequests()[0].second.method.toStdString(), "POST");
  EXPECT_EQ(page->getFrameRequests()[0].second.body, "x=1%262");
  EXPECT_EQ(page->getFrameRequests()[1].second.method.toStdString(), "GET");
  // Frame loads are recorded apart from page loads, so the one request here is still the opening
  // of the page.
  EXPECT_EQ(page->getRequests().size(), 1u);

  bool allowWindow = false;
  std::vector<std::string> asked;
  window->newWindowListeners.connect([&](const P<veko::IURI>& address) {
    asked.push_back(address->toString().toStdString());
    return allowWindow;
  });
  // No frame has this name, so the listener is asked for a new window. It refuses and the request
  // count stays at 1.
  window->navigate(*uri("https://example.test/popup"), S("elsewhere"));
  page->runPending();
  EXPECT_EQ(page->getRequests().size(), 1u);
  allowWindow = true;
  window->navigate(*uri("https://example.test/popup"), S("_blank"));
  page->runPending();
  EXPECT_EQ(asked, (std::vector<std::string>{"https://example.test/popup", "https://example.test/popup"}));
  // With permission the address loads in this same page, which makes it the second request.
  ASSERT_EQ(page->getRequests().size(), 2u);
  EXPECT_EQ(page->getRequests()[1].url.toStdString(), "https://example.test/popup");
  // The page's own names go to the page without asking.
  window->navigate(*uri("https://example.test/top"), S("_top"));
  page->runPending();
  EXPECT_EQ(page->getRequests().size(), 3u);
  // The count of questions stays at 2 although a third request was made.
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(Browser, KeyFilterSwallowsBrowserKeysButNotTyping) {
  engine::Handle field = page->addElement(page->body(), S("input"));
  using engine::SKeyEvent;
  // Rows come in pairs that differ in one point. The two Backspace rows send the same key and
  // differ in the active element, the wheel rows differ in the Control key, and P and Left pass
  // through without the modifier that gets them swallowed.
  struct Case {
    const char* name;
    SKeyEvent key;
    bool activeIsField;
    bool swallowed;
  } cases[] = {
      {"F5", {keys::F5, 0, false, false, 0}, false, true},
      {"Ctrl+P", {'p', keys::ControlMask, false, false, 0}, false, true},
      {"Ctrl+0", {'0', keys::ControlMask, false, false, 0}, false, true},
      {"Alt+Left", {keys::Left, keys::AltMask, false, false, 0}, false, true},
      {"Ctrl+wheel", {0, keys::ControlMask, false, true, 1}, false, true},
      {"wheel", {0, 0, false, true, 1}, false, false},
      {"Backspace in a text field", {keys::BackSpace, 0, false, false, 0}, true, false},
      {"Backspace on the page", {keys::BackSpace, 0, false, false, 0}, false, true},
      {"P", {'p', 0, false, false, 0}, false, false},
      {"Left", {keys::Left, 0, false, false, 0}, false, false},
  };
  // The filter is off until this flag is set; clearing the flags at the end lets F5 through again.
  window->setFlags(FlagKeyFilter);
  for (const auto& c : cases) {
    page->setActiveElement(c.activeIsField ? field : 0);
    EXPECT_EQ(page->pressKey(c.key), c.swallowed) << c.name;
  }
  // While a page loads the browser consumes nothing.
  window->navigate(*uri("https://example.test/loading"), veko::String());
  // The load has started but runPending has not finished it, which is the state in which even F5
  // must pass.
  ASSERT_TRUE(page->isLoading());
  EXPECT_FALSE(page->pressKey(SKeyEvent{keys::F5, 0, false, false, 0}));
  page->runPending();
  EXPECT_TRUE(page->pressKey(SKeyEvent{keys::F5, 0, false, false, 0}));
  window->setFlags(0);
  EXPECT_FALSE(page->pressKey(SKeyEvent{keys::F5, 0, false, false, 0}));
}

TEST_F(Browser, FlagsBecomeEngineOptionsAndProgressStaysOff) {
  std::vector<int64_t> progress;
  window->progressListeners.connect([&](int64_t maximum, int64_t current) {
    progress.push_back(maximum);
    progress.push_back(current);
  });
  window->navigate(*uri("https://example.test/"), veko::String());
  page->runPending();
  // Two reports of maximum and current, flattened into one list: 50 of 100, then 100 of 100.
  EXPECT_EQ(progress, (std::vector<int64_t>{100, 50, 100, 100}));
  // The drop target flag is a negative one, so setting it turns the engine's dropTarget option
  // off, while the others turn theirs on.
  window->setFlags(FlagNoProgress | FlagDpiAware | FlagNoContextMenu | FlagNoDropTarget | FlagSilent);
  EXPECT_TRUE(page->getOptions().dpiAware);
  EXPECT_TRUE(page->getOptions().contextMenuInTextOnly);
  EXPECT_FALSE(page->getOptions().dropTarget);
  EXPECT_TRUE(page->getOptions().silent);
  // setFlags replaces the whole set instead of adding to it: the context menu limit is gone
  // because its flag is not repeated.
  window->setFlags(FlagDpiAware);
  EXPECT_FALSE(page->getOptions().contextMenuInTextOnly);
  progress.clear();
  window->navigate(*uri("https://example.test/2"), veko::String());
  page->runPending();
  EXPECT_TRUE(progress.empty());
  // Silent only until the next navigation; the other flags stay.
  window->setFlags(FlagSilent | FlagDpiAware);
  window->navigate(*uri("https://example.test/3"), veko::String());
  // Checked without runPending, so the option has to be reset by the call to navigate itself and
  // not by the end of the load.
  EXPECT_FALSE(page->getOptions().silent);
  EXPECT_TRUE(page->getOptions().dpiAware);
}

TEST_F(Browser, ListenersAreQuietDuringAWaitButTheCompletedDocumentIsTold) {
  std::vector<std::string> told;
  window->titleChangeListeners.connect([&](const veko::String& t) { told.push_back("title " + t.toStdString()); });
  window->documentCompleteListeners.connect([&](const P<veko::IURI>&) { told.push_back("complete"); });
  // This listener refuses everything, yet the load with a wait below completes, because it is not
  // asked during a wait. The same refusal stops the later load without a wait before any title or
  // completion is told.
  window->beforeNavigateListeners.connect([&](const P<veko::IURI>&) {
    told.push_back("before");
    return false;
  });
  page->setResponder([](const CFakeEngine::SRequest&) {
    CFakeEngine::SResponse response;
    response.title = S("Page");
    return response;
  });
  bool waitingWhenComplete = false;
  window->documentCompleteListeners.connect([&](const P<veko::IURI>&) { waitingWhenComplete = window->isWaiting(); });
  open("https://example.test/");
  EXPECT_EQ(told, (std::vector<std::string>{"complete"}));
  EXPECT_TRUE(waitingWhenComplete);
  told.clear();
  window->navigate(*uri("https://example.test/refused"), veko::String());
  page->runPending();
  EXPECT_EQ(told, (std::vector<std::string>{"before"}));
}

TEST_F(Browser, WaitsEndByTimeOutOrCancelAndRefuseNestedNavigations) {
  // A hanging response leaves the load unfinished, so a wait can end just by its time-out or by
  // cancelWait.
  page->setResponder([](const CFakeEngine::SRequest&) {
    CFakeEngine::SResponse response;
    response.hang = true;
    return response;
  });
  // Short enough to keep the test quick; the first load runs into it and throws, and the window
  // must not count as waiting afterwards.
  window->setWaitTimeout(50);
  EXPECT_THROW(open("https://slow.test/"), veko::CException);
  EXPECT_FALSE(window->isWaiting());

  bool nestedRefused = false;
  // Posted before the load starts, so it runs inside the wait. There navigate must throw, and
  // cancelWait then ends the wait quietly; without it the time-out would throw and the check below
  // would fail.
  page->post([&] {
    try {
      window->navigate(*uri("https://other.test/"), veko::String());
    } catch (const veko::CException&) {
      nestedRefused = true;
    }
    window->cancelWait();
  });
  EXPECT_NO_THROW(open("https://slow.test/again"));
  EXPECT_TRUE(nestedRefused);
  // The refused navigation left no request behind, so the last one is still the load that was
  // waiting.
  EXPECT_EQ(page->getRequests().back().url.toStdString(), "https://slow.test/again");
}

TEST_F(Browser, ExternalFunctionsReachTheListenerAtTheirPaths) {
  // Notes each call as path, slash and argument count, and returns a fixed 7 that the test can
  // recognize as the listener's answer.
  struct Recorder : veko::CObject, IHtmlExternalListener {
    std::vector<std::string> calls;
    js::Handler onCall(const veko::String& path, const js::Arguments& args) override {
      calls.push_back(path.toStdString() + "/" + std::to_string(args.count()));
      return js::Handler(js::makeNumber(7));
    }
  };
  P<Recorder> recorder(new Recorder(), veko::adoptRef);
  P<js::Object> external = window->getExternal();
  // The text placed at a stands in the way of the path a.b: a string cannot hold members, and the
  // function ends up as b on the external object itself.
  external->setMember(S("a"), js::makeString(S("text")).get());
  window->addExternalFunction(S("app.ui.layout"));
  window->addExternalFunction(S("a.b"));
  window->addExternalFunction(S("translate"));
  js::Handler layout = js::Handler(P<js::Value>(external.get()))[S("app")][S("ui")][S("layout")];
  ASSERT_TRUE(layout.isFunction());
  EXPECT_TRUE(external->hasMember(S("b")));
  EXPECT_TRUE(js::Handler(P<js::Value>(external.get()))[S("app")].isObject());
  // Without a listener a call gives Undefined.
  EXPECT_TRUE(layout.toFunction()->call({js::makeNumber(1), js::makeNumber(2)}).isUndefined());
  window->setExternalListenerOwned(recorder.get());
  P<js::Value> firstLayout = layout.getValue();
  window->addExternalFunction(S("app.ui.layout"));
  // Adding a path a second time keeps the function that is already there, so a reference the page
  // holds stays valid.
  EXPECT_EQ(js::Handler(P<js::Value>(external.get()))[S("app")][S("ui")][S("layout")].get(), firstLayout.get());
  EXPECT_EQ(layout.toFunction()->call({js::makeNumber(1), js::makeNumber(2)}).toInt32(), 7);
  // One entry, since the call made before the listener was set reached nobody.
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"app.ui.layout/2"});
}

TEST_F(Browser, ExternalGoesOnlyToAllowedOriginsAndCallsAreChecked) {
  window->addExternalFunction(S("translate"));
  // Fetches the global object anew each time, so the answer belongs to the page loaded last.
  auto globalHas = [&](const char* name) { return page->global().toObject()->hasMember(S(name)); };
  open("http://plain.test/");
  EXPECT_FALSE(globalHas("external"));
  open("https://secure.test/");
  EXPECT_TRUE(globalHas("external"));
  EXPECT_TRUE(globalHas("translate"));
  // The page may have a toString of its own; what must not happen is that the one from the
  // external object takes its place.
  EXPECT_FALSE(globalHas("toString") && page->global()[S("toString")].get() == window->getExternal()->getMember(S("toString")).get());

  P<js::Function> translate = window->getExternal()->getMember(S("translate")).toFunction();
  // The origin equals that of the page now shown and the call comes from the top frame. Each of
  // the two calls that follow breaks one of these conditions and gets a script error.
  EXPECT_NO_THROW(page->callFromPage(S("https://secure.test"), true, translate.get(), js::Arguments()));
  // Another origin than the page shows, a frame, or an origin not allowed: refused.
  EXPECT_THROW(page->callFromPage(S("https://evil.test"), true, translate.get(), js::Arguments()), js::Error);
  EXPECT_THROW(page->callFromPage(S("https://secure.test"), false, translate.get(), js::Arguments()), js::Error);

  // The list takes the place of the default rule: the local http origin, port included, now
  // receives the external object, and the https page that had it before does not.
  window->setAllowedOrigins({S("http://127.0.0.1:8123")});
  open("http://127.0.0.1:8123/page");
  EXPECT_TRUE(globalHas("external"));
  EXPECT_NO_THROW(page->callFromPage(S("http://127.0.0.1:8123"), true, translate.get(), js::Arguments()));
  open("https://secure.test/");
  EXPECT_FALSE(globalHas("external"));
}

TEST_F(Browser, ScriptErrorsReachEveryListenerAndTheLastAnswerCounts) {
  struct Seen {
    std::string address;
    std::pair<int32_t, int32_t> position;
    int32_t code;
    std::string message;
  };
  std::vector<Seen> seen;
  // No listener: the page's scripts go on.
  EXPECT_TRUE(page->throwScriptError({S("https://a.test/x.js"), 3, 4, 0, S("boom")}));
  // Makes a listener that notes what it was told and gives a fixed answer. The answer is captured
  // by value because the parameter is gone by the time the listener runs.
  auto record = [&](bool answer) {
    return [&, answer](const P<veko::IURI>& address, std::pair<int32_t, int32_t> position, int32_t code,
                       const veko::String& message) {
      seen.push_back({address ? address->toString().toStdString() : "null", position, code, message.toStdString()});
      return answer;
    };
  };
  int first = window->scriptErrorListeners.connect(record(false));
  window->scriptErrorListeners.connect(record(true));
  // The answers are false and then true, and the last one counts. After the first listener is
  // dropped and a refusing one is added at the end, the order is true, then false, and the result
  // turns to false.
  EXPECT_TRUE(page->throwScriptError({S("https://a.test/x.js"), 12, 5, 7, S("ReferenceError: nope")}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].address, "https://a.test/x.js");
  EXPECT_EQ(seen[0].position, std::make_pair(12, 5));
  EXPECT_EQ(seen[0].code, 7);
  EXPECT_EQ(seen[1].message, "ReferenceError: nope");
  window->scriptErrorListeners.disconnect(first);
  window->scriptErrorListeners.connect(record(false));
  seen.clear();
  // Without an address the listeners get none, and line 0 when none is known.
  EXPECT_FALSE(page->throwScriptError({veko::String(), 0, 0, 0, S("Script error.")}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].address, "null");
  EXPECT_EQ(seen[0].position.first, 0);
  // A listener that throws lets the scripts go on and leaves nothing in the engine.
  window->scriptErrorListeners.connect([](const P<veko::IURI>&, std::pair<int32_t, int32_t>, int32_t,
                                          const veko::String&) -> bool { throw veko::CException(S("x"), S("")); });
  EXPECT_TRUE(page->throwScriptError({S("https://a.test/"), 1, 1, 0, S("again")}));
}

TEST(BrowserHelpers, EmulationNumberByInstalledVersion) {
  using V = std::optional<veko::String>;
  // A row without any version gives 8888, the same as version 7, while version 9 gives 9999 and
  // version 10 gives 10001. The second row has both svc and version and gets 10001 as well.
  struct Case {
    V svc, svcUpdate, version;
    int32_t number;
  } cases[] = {
      {{}, {}, {}, 8888},
      {S("11.0.9600.16428"), {}, S("9.11.9600.16428"), 10001},
      {{}, {}, S("9.0.8112.16421"), 9999},
      {{}, {}, S("10.0.9200.16384"), 10001},
      {{}, {}, S("7.0.5730.13"), 8888},
      {S(""), {}, S("9.0"), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(emulationNumber(c.svc, c.svcUpdate, c.version), c.number);
}

TEST(BrowserHelpers, OriginOfAnAddress) {
  // The host is put in lower case, an explicit port is kept, and a user name and password are
  // dropped. Addresses of other schemes have no origin here and give an empty text.
  const std::pair<const char*, const char*> cases[] = {
      {"https://Example.test/a?b", "https://example.test"},
      {"http://127.0.0.1:8000/x", "http://127.0.0.1:8000"},
      {"https://user:pw@host.test/", "https://host.test"},
      {"about:blank", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"", ""},
  };
  for (auto [url, origin] : cases) EXPECT_EQ(originOf(S(url)).toStdString(), origin) << url;
}

} // namespace
