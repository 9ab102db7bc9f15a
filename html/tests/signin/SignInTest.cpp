/*
 * Tests the sign-in browser frame on its own and behind the portals' sign-in call. A fake engine,
 * whose queued steps the test runs by hand, serves where the exact order of events matters; WebKit
 * with a local server serves where real pages, clicks and requests do. Listeners record what they
 * are told, the frame runs its loop until a condition holds, and the records are then compared
 * with the caption, the owner's sensitivity and the server's list of requests. The fake comes into
 * being only when a browser or frame is created, so it can be used only after that.
 */
#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>

#include "gtk/GtkTestSupport.h"
#include "html/engine/CFakeEngine.h"
#include "html/webkit/CWebKitEngine.h"
#include "iwx2/CWebBrowser.h"
#include "iwx2/SignInFrames.h"
#include "oauth/CSignInWait.h"
#include "support/LocalServer.h"
#include "support/ManagedDisplay.h"
#include "veko/base/Cast.h"
#include "veko/base/CWeakReference.h"
#include "veko/gui/win32/system/WindowSystemStartup.h"
#include "veko/gui/win32/windows/IWin32CoreWindow.h"
#include "veko/uri/CURI.h"

using iwx2::CWebBrowser;
using veko::P;
namespace gt = veko::test::gtk;

namespace {

veko::String S(const char* text) { return veko::String(text); }

// The person's click goes to the pointer, and the frame it aims at must lie
// on top: other programs on a shared display move the one and cover the other.
const auto* ownDisplay = wxtest::addOwnDisplay();

// Waits a loaded machine may need: the first page starts the web process.
constexpr int32_t StartMs = 60000;
// For the steps after the first page, when the web process is already running.
constexpr int32_t AnswerMs = 30000;

// Keeps what it is told in order, one list for each kind of event, and can refuse addresses.
struct Recorder : veko::CObject, iwx2::IWebBrowserListener {
  std::vector<std::string> before, complete, titles;
  std::string refuse;
  bool onBeforeNavigate(const P<veko::IURI>& uri) override {
    std::string text = uri->toString().toStdString();
    // Noted before the decision, so the list holds refused addresses too. The tests rely on this
    // to tell "asked and refused" from "never asked".
    before.push_back(text);
    return refuse.empty() || text.find(refuse) == std::string::npos;
  }
  void onDocumentComplete(const P<veko::IURI>& uri) override { complete.push_back(uri->toString().toStdString()); }
  void onTitleChange(const veko::String& title) override { titles.push_back(title.toStdString()); }
  void onProgressChange(int64_t maximum, int64_t progress) override {
    progressed.push_back(std::to_string(maximum) + " " + std::to_string(progress));
  }
  // Each entry is the maximum and the progress, as in "120 30".
  std::vector<std::string> progressed;
};

class SignIn : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    ASSERT_TRUE(gt::requireDisplay());
    // The owner is created but not shown; its sensitivity can be read all the same. The one test
    // that needs its X11 id shows it itself.
    owner = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  }
  void TearDown() override {
    if (owner) gtk_widget_destroy(owner);
    gt::pumpPending();
  }
  // One window system serves the whole process. It is made at the first call, which comes after
  // SetUp has made sure of a display.
  static veko::gui::IWindowSystem* system() {
    static P<veko::gui::IWindowSystem> made = veko::gui::win32::createGtkWindowSystem();
    return made.get();
  }
  // Each call of the factory puts a new engine into fake, so fake belongs to the browser created
  // last. The fixture's own reference lets a test drive the engine from outside. The factory holds
  // the fixture's address and must not outlive it.
  CWebBrowser::EngineFactory fakeFactory() {
    return [this]() -> P<html::engine::IEngine> {
      fake = P<html::engine::CFakeEngine>(new html::engine::CFakeEngine(), veko::adoptRef);
      return fake;
    };
  }
  // Reads the owner's own flag, which the frame clears while it is open.
  bool ownerSensitive() { return gtk_widget_get_sensitive(owner); }

  GtkWidget* owner = nullptr;
  P<html::engine::CFakeEngine> fake;
};

TEST_F(SignIn, CaptionShowsTheProgressOfTheTitle) {
  P<CWebBrowser> browser(new CWebBrowser(owner, system(), fakeFactory()), veko::adoptRef);
  fake->setTitle(S("Sign in"));
  EXPECT_EQ(browser->getCaption().toStdString(), "Sign in");
  // Maximum, progress and the caption they must give. 30 of 120 is 25 percent; 0 of 100 still
  // shows as [0]. A progress of -1 and a finished one, 100 of 100, both leave the title alone.
  const std::tuple<int64_t, int64_t, const char*> cases[] = {
      {120, 30, "Sign in - [25]"}, {120, -1, "Sign in"}, {100, 0, "Sign in - [0]"}, {100, 100, "Sign in"}};
  for (auto [maximum, progress, caption] : cases) {
    browser->onProgressChange(maximum, progress);
    EXPECT_EQ(browser->getCaption().toStdString(), caption);
    P<veko::IBase> native = browser->getFrame()->getNativeWindow();
    auto* core = veko::castTo<veko::gui::win32::IWin32CoreWindow>(native.get());
    ASSERT_TRUE(core);
    gt::pumpPending();
    // The caption must also reach the real GTK window and not just the browser's own state. GTK
    // gives null for a window without a title, which is compared as empty text.
    const char* shown = gtk_window_get_title(GTK_WINDOW(core->getHandle()));
    EXPECT_STREQ(shown ? shown : "", caption);
  }
}

TEST_F(SignIn, LoadProgressShowsInTheCaptionAndIsNotToldToListeners) {
  P<CWebBrowser> browser(new CWebBrowser(owner, system(), fakeFactory()), veko::adoptRef);
  P<Recorder> recorder(new Recorder(), veko::adoptRef);
  browser->addListener(recorder.get());
  fake->setResponder([](const html::engine::CFakeEngine::SRequest&) {
    html::engine::CFakeEngine::SResponse response;
    response.title = S("Sign in");
    return response;
  });
  // The fake reports half way at the commit, then done: the caption shows
  // the first, the title alone after the second.
  std::string halfWay;
  browser->navigateUrl(S("https://id.test/login"));
  // Queued after the navigation, so it runs between the fake's commit and its end. Reading the
  // caption only after runPending would miss the 50.
  fake->post([&] { halfWay = browser->getCaption().toStdString(); });
  fake->runPending();
  EXPECT_EQ(halfWay, "Sign in - [50]");
  EXPECT_EQ(browser->getCaption().toStdString(), "Sign in");
  // The progress did change the caption, so it arrived at the browser; the empty list shows that
  // it stops there.
  EXPECT_TRUE(recorder->progressed.empty());
  browser->removeListener(recorder.get());
}

TEST_F(SignIn, OwnerIsInsensitiveWhileTheFrameLives) {
  {
    P<CWebBrowser> browser(new CWebBrowser(owner, system(), fakeFactory()), veko::adoptRef);
    EXPECT_FALSE(ownerSensitive());
    // Closing is enough to free the owner. The destructor that follows at the end of the block
    // meets an already closed frame and must leave the owner as it is.
    browser->close();
    EXPECT_TRUE(ownerSensitive());
    EXPECT_TRUE(browser->isClosed());
  }
  EXPECT_TRUE(ownerSensitive());
  CWebBrowser::EngineFactory failing = []() -> P<html::engine::IEngine> {
    throw veko::CException(S("no engine"), S(""));
  };
  // The engine fails inside the constructor, and a constructor that throws never gets its
  // destructor run. The owner would stay insensitive for good if the constructor left it so.
  EXPECT_THROW(CWebBrowser(owner, system(), failing), veko::CException);
  EXPECT_TRUE(ownerSensitive());
  // Without an owner nothing is disabled or enabled.
  P<CWebBrowser> alone(new CWebBrowser(nullptr, system(), fakeFactory()), veko::adoptRef);
  alone->close();
}

// Two gates stand in a row: the kind of address is checked first, and only what passes is put to
// the listeners. The file, javascript and data addresses are refused without a question;
// about:blank passes and is asked about like a web address.
TEST_F(SignIn, OnlyWebAddressesLoadAndListenersDecide) {
  P<CWebBrowser> browser(new CWebBrowser(owner, system(), fakeFactory()), veko::adoptRef);
  P<Recorder> recorder(new Recorder(), veko::adoptRef);
  recorder->refuse = "blocked";
  browser->addListener(recorder.get());
  struct Case {
    const char* url;
    bool allowed;
    bool asked;
  } cases[] = {
      {"https://id.test/login", true, true},
      {"https://id.test/blocked", false, true},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"data:text/html,x", false, false},
      {"about:blank", true, true},
  };
  for (const auto& c : cases) {
    size_t asked = recorder->before.size();
    EXPECT_EQ(fake->requestNavigation({S(c.url), true, false}), c.allowed) << c.url;
    // The recorder notes each question, so a longer list than before means that it was asked.
    EXPECT_EQ(recorder->before.size() > asked, c.asked) << c.url;
  }
  // The caller's own navigation to such an address throws, where a navigation from the page is
  // just answered with false.
  EXPECT_THROW(browser->navigateUrl(S("file:///etc/passwd")), veko::CException);
  browser->removeListener(recorder.get());
}

// Builds two loops, one inside the other: the outer loop runs the first idle call, which starts
// the frame's loop with runUntil, and in that the second idle call closes the frame. Only the
// inner loop may end.
TEST_F(SignIn, ClosingEndsOnlyTheFramesOwnLoop) {
  P<CWebBrowser> browser(new CWebBrowser(owner, system(), fakeFactory()), veko::adoptRef);
  GMainLoop* outer = g_main_loop_new(nullptr, FALSE);
  // Lives on the test's stack; the idle calls may point to it because the outer loop returns only
  // after they are through.
  struct Run {
    CWebBrowser* browser;
    GMainLoop* outer;
    bool outerRunningAfter = false;
    bool done = false;
  } run{browser.get(), outer};
  g_idle_add([](gpointer data) -> gboolean {
    auto* r = static_cast<Run*>(data);
    g_idle_add([](gpointer b) -> gboolean {
      static_cast<CWebBrowser*>(b)->close();
      return G_SOURCE_REMOVE;
    }, r->browser);
    // The condition is never true, so only the closing or the 10 seconds can end this wait, and
    // the result is false.
    r->done = r->browser->runUntil([] { return false; }, 10000);
    // Read before the quit below; a close that had ended the outer loop as well would show as
    // false here.
    r->outerRunningAfter = g_main_loop_is_running(r->outer);
    g_main_loop_quit(r->outer);
    return G_SOURCE_REMOVE;
  }, &run);
  g_main_loop_run(outer);
  g_main_loop_unref(outer);
  EXPECT_FALSE(run.done);
  EXPECT_TRUE(run.outerRunningAfter);
  EXPECT_TRUE(browser->isClosed());
}

TEST_F(SignIn, WebKitFrameReachesTheCallbackPage) {
  html::test::LocalServer server;
  ASSERT_TRUE(server.running());
  server.page("login.html",
              "<html><head><title>Sign in</title></head><body><h1>Sign in to the test service</h1>"
              "<a id='popup' href='/consent.html' target='_blank'>Consent</a></body></html>");
  server.page("consent.html",
              "<html><head><title>Consent</title></head><body><h1>Allow access?</h1>"
              "<a id='allow' href='/callback.html?code=42'>Allow</a></body></html>");
  server.page("callback.html", "<html><head><title>Done</title></head><body><h1>Signed in</h1></body></html>");
  // Without a factory the browser makes its real engine, so the web process starts with the first
  // page.
  P<CWebBrowser> browser(new CWebBrowser(owner, system()), veko::adoptRef);
  P<Recorder> recorder(new Recorder(), veko::adoptRef);
  browser->addListener(recorder.get());
  browser->setSize(640, 480);
  browser->navigateUrl(veko::String::fromUTF8(server.url("/login.html")));
  auto completed = [&](const char* page) {
    // Makes a condition for runUntil. The page name is captured by value, because the parameter is
    // gone once the condition is returned; the recorder is captured by reference, so that each
    // poll sees the newest entries.
    return [&, page] {
      for (const auto& c : recorder->complete)
        if (c.find(page) != std::string::npos) return true;
      return false;
    };
  };
  ASSERT_TRUE(browser->runUntil(completed("login.html"), StartMs));
  // A link to a new window loads in the frame itself.
  browser->getEngine()->evaluate(S("document.getElementById('popup').click()"), AnswerMs);
  // The consent page shows up with this browser's listener, which proves that the link with target
  // _blank opened no window of its own.
  ASSERT_TRUE(browser->runUntil(completed("consent.html"), AnswerMs));
  browser->getEngine()->evaluate(S("document.getElementById('allow').click()"), AnswerMs);
  ASSERT_TRUE(browser->runUntil(completed("callback.html"), AnswerMs));
  // The address listeners are asked about keeps its query, which is where a sign-in carries its
  // code.
  EXPECT_NE(recorder->before.back().find("code=42"), std::string::npos);
  // Waited for and not just compared, as the title need not have arrived when the document is
  // complete.
  EXPECT_TRUE(browser->runUntil([&] { return browser->getCaption().equals("Done"); }, AnswerMs))
      << browser->getCaption().toStdString();
  P<veko::IBase> native = browser->getFrame()->getNativeWindow();
  auto* core = veko::castTo<veko::gui::win32::IWin32CoreWindow>(native.get());
  ASSERT_TRUE(core);
  EXPECT_TRUE(gt::redrawAndWait(core->getHandle()));
  EXPECT_TRUE(gt::saveScreenshot(core->getHandle(), "html_signin_callback"));
  browser->removeListener(recorder.get());
  browser->close();
  EXPECT_TRUE(ownerSensitive());
}

// The frame asks its listeners before any request leaves: a frame of the
// page and a form the person sends are asked as the top page is, and what
// they refuse never reaches the server.
TEST_F(SignIn, RefusedFramesAndFormPostsSendNoRequest) {
  // Two counts are compared for each page: how often the listener was asked and how often the
  // server was reached. An allowed frame gives 1 and 1, a refused one 1 and 0.
  html::test::LocalServer server;
  ASSERT_TRUE(server.running());
  server.page("login.html",
              "<html><head><title>Sign in</title></head><body style='font-family:sans-serif'><h1>Sign in</h1>"
              "<iframe id='refused' src='refused-frame.html' width='200' height='60'></iframe>"
              "<iframe id='help' src='help.html' width='200' height='60'></iframe>"
              "<form method='post' action='/refused-post'><input name='user' value='me'>"
              "<input id='send' type='submit' value='Send' style='font-size:32px'></form></body></html>");
  server.page("help.html", "<html><head><title>Help</title></head><body>Help</body></html>");
  server.page("refused-frame.html", "<html><head><title>Refused</title></head><body>Refused</body></html>");
  P<CWebBrowser> browser(new CWebBrowser(owner, system()), veko::adoptRef);
  P<Recorder> recorder(new Recorder(), veko::adoptRef);
  // Matches the frame refused-frame.html and the form's target /refused-post, but neither the
  // login nor the help page.
  recorder->refuse = "refused";
  browser->addListener(recorder.get());
  browser->setSize(640, 480);
  browser->navigateUrl(veko::String::fromUTF8(server.url("/login.html")));
  // The top page completes once its frames are done.
  ASSERT_TRUE(browser->runUntil([&] { return !recorder->complete.empty(); }, StartMs));
  auto asked = [&](const char* page) {
    return std::count_if(recorder->before.begin(), recorder->before.end(),
                         [&](const std::string& address) { return address.find(page) != std::string::npos; });
  };
  // Fetches the server's list anew at each call, so requests that came in since the last one count
  // too.
  auto requested = [&](const char* page) {
    std::vector<std::string> all = server.requests();
    return std::count_if(all.begin(), all.end(), [&](const std::string& r) { return r.find(page) != std::string::npos; });
  };
  EXPECT_EQ(asked("help.html"), 1);
  EXPECT_EQ(requested("help.html"), 1);
  EXPECT_EQ(asked("refused-frame.html"), 1);
  EXPECT_EQ(requested("refused-frame.html"), 0);
  // The help frame's title can be read only if its page really loaded, so refusing one frame did
  // not stop the one beside it.
  EXPECT_EQ(browser->getEngine()->evaluate(S("document.getElementById('help').contentDocument.title"), AnswerMs)
                .toString()
                .toStdString(),
            "Help");

  // The person presses Send with the pointer.
  html::engine::IEngine* engine = browser->getEngine();
  // The middle of the button in page coordinates, given as text such as "60 140". Rounding keeps
  // both numbers whole for the %d below.
  veko::String place = engine->evaluate(S("(function(){var r=document.getElementById('send').getBoundingClientRect();"
                                          "return Math.round(r.left+r.width/2)+' '+Math.round(r.top+r.height/2);})()"),
                                        AnswerMs)
                           .toString();
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(place.toStdString().c_str(), "%d %d", &x, &y), 2) << place.toStdString();
  P<veko::IBase> native = browser->getFrame()->getNativeWindow();
  auto* core = veko::castTo<veko::gui::win32::IWin32CoreWindow>(native.get());
  ASSERT_TRUE(core);
  GtkWidget* window = core->getHandle();
  // The button has to be on screen before the pointer can hit it.
  ASSERT_TRUE(gt::redrawAndWait(window));
  EXPECT_TRUE(gt::saveScreenshot(window, "html_signin_refused_frame"));
  // Only the WebKit engine has a widget to measure from, so the general interface is not enough
  // here.
  auto* webkit = dynamic_cast<html::webkit::CWebKitEngine*>(engine);
  ASSERT_TRUE(webkit);
  int left = 0, top = 0, dx = 0, dy = 0;
  // The pointer needs screen coordinates, which are the sum of three parts: the window's origin,
  // the web view's offset in the window and the button's place in the page. A window at 100,50
  // with the view at 0,30 and the button at 60,140 gives 160,220.
  gdk_window_get_origin(gtk_widget_get_window(window), &left, &top);
  ASSERT_TRUE(gtk_widget_translate_coordinates(webkit->getWidget(), window, 0, 0, &dx, &dy));
  Display* x11 = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  // Real input events instead of a scripted click, so that the form is sent as a person would send
  // it. Screen -1 means the screen the pointer is already on.
  XTestFakeMotionEvent(x11, -1, left + dx + x, top + dy + y, CurrentTime);
  XTestFakeButtonEvent(x11, 1, True, CurrentTime);
  XTestFakeButtonEvent(x11, 1, False, CurrentTime);
  // Xlib buffers its requests; this sends the move and the click off before the wait begins.
  XFlush(x11);
  // The click comes back through the frame's loop, so the question to the listener has to be
  // waited for.
  ASSERT_TRUE(browser->runUntil([&] { return asked("refused-post") > 0; }, AnswerMs));
  EXPECT_EQ(asked("refused-post"), 1);
  EXPECT_EQ(requested("refused-post"), 0);
  // The refused post left the login page in place.
  EXPECT_EQ(browser->getCaption().toStdString(), "Sign in");
  browser->removeListener(recorder.get());
  browser->close();
}

// The same for the top page's moves the engine learns to be the top page's
// only from their response: a move by page script and a server's redirect.
TEST_F(SignIn, RefusedScriptMovesAndRedirectsSendNoRequest) {
  // One server serves both cases, while each case gets a browser and a recorder of its own.
  html::test::LocalServer server;
  ASSERT_TRUE(server.running());
  // The timer lets the page script end first; the move then comes from the page itself, without a
  // click.
  server.page("mover.html", "<html><head><title>Moving</title></head><body>"
                            "<script>setTimeout(function () { location.href = 'refused-move.html'; }, 0)</script></body></html>");
  server.page("refused-move.html", "<html><head><title>Moved</title></head><body>Moved</body></html>");
  server.page("refused-redirect.html", "<html><head><title>Redirected</title></head><body>Redirected</body></html>");
  const struct {
    const char* start;
    const char* refused;
  } cases[] = {{"/mover.html", "/refused-move.html"}, {"/redirect/refused-redirect.html", "/refused-redirect.html"}};
  for (const auto& c : cases) {
    P<CWebBrowser> browser(new CWebBrowser(owner, system()), veko::adoptRef);
    P<Recorder> recorder(new Recorder(), veko::adoptRef);
    // The whole address is refused, not just the path. The redirect starts at
    // /redirect/refused-redirect.html, which contains /refused-redirect.html, so the path alone
    // would refuse the starting address too.
    const std::string target = server.url(c.refused);
    recorder->refuse = target;
    browser->addListener(recorder.get());
    browser->navigateUrl(veko::String::fromUTF8(server.url(c.start)));
    ASSERT_TRUE(browser->runUntil([&] { return std::count(recorder->before.begin(), recorder->before.end(), target) > 0; },
                                  StartMs))
        << c.start << ": " << testing::PrintToString(recorder->before);
    // Waits until the engine has come to rest, so that a page completing in spite of the refusal
    // would show in the checks below.
    ASSERT_TRUE(browser->runUntil([&] { return !browser->getEngine()->isLoading(); }, AnswerMs)) << c.start;
    // Exactly two questions in this order: the start, then the target once. A second question for
    // the same move would fail here.
    EXPECT_EQ(recorder->before, (std::vector<std::string>{server.url(c.start), target})) << c.start;
    EXPECT_EQ(std::count(recorder->complete.begin(), recorder->complete.end(), target), 0) << c.start;
    std::vector<std::string> requests = server.requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [&](const std::string& r) {
                              // Looks for the quoted path as a whole. A plain search for the name
                              // would also find the request to /redirect/ and report it as the
                              // refused one.
                              return r.find("\"path\": \"" + std::string(c.refused) + "\"") != std::string::npos;
                            }),
              0)
        << c.start;
    browser->removeListener(recorder.get());
    browser->close();
  }
}

// Writes every event it is told into a journal that outlives it.
struct Journaling : veko::CObject, iwx2::IWebBrowserListener {
  // The journal is borrowed and must live longer than the listener; the tests declare it first.
  explicit Journaling(std::vector<std::string>* journal) : journal(journal) {}
  void onTitleChange(const veko::String& title) override { note("title", title); }
  bool onBeforeNavigate(const P<veko::IURI>& uri) override {
    note("before", uri->toString());
    return true;
  }
  void onNavigateComplete(const P<veko::IURI>& uri) override { note("navigated", uri->toString()); }
  void onDocumentComplete(const P<veko::IURI>& uri) override { note("complete", uri->toString()); }
  void onStatusTextChange(const veko::String& text) override { note("status", text); }
  // An entry is the kind of event, a space and the text. An empty text leaves the space, so an
  // empty title is noted as "title ".
  void note(const char* what, const veko::String& text) { journal->push_back(what + (" " + text.toStdString())); }
  std::vector<std::string>* journal;
};

// The same journal for the portals' frames, whose listeners are given addresses as text and also
// hear of the closing.
struct JournalingSignIn : veko::CObject, oauth::ISignInFrameListener {
  explicit JournalingSignIn(std::vector<std::string>* journal) : journal(journal) {}
  void onNavigateComplete(const veko::String& address) override { journal->push_back("navigated " + address.toStdString()); }
  void onDocumentComplete(const veko::String& address) override { journal->push_back("complete " + address.toStdString()); }
  void onClosed() override { journal->push_back("closed"); }
  std::vector<std::string>* journal;
};

// A listener destroyed without removing itself is not told, and its entry
// goes with the first event that meets it: the list's hold on its weak
// reference ends, leaving the test's alone.
TEST_F(SignIn, DestroyedListenersAreNotToldAndDropOut) {
  struct Case {
    // Names the case in failure messages.
    const char* event;
    std::function<void(CWebBrowser&, html::engine::CFakeEngine&)> drive;
    // What the surviving listener must have heard, in order; the destroyed one must have heard
    // nothing.
    std::vector<std::string> told;
  } cases[] = {
      {"title", [](CWebBrowser&, html::engine::CFakeEngine& f) { f.setTitle(S("Hello")); }, {"title Hello"}},
      {"navigation asked",
       [](CWebBrowser&, html::engine::CFakeEngine& f) { f.requestNavigation({S("https://id.test/next"), true, false}); },
       {"before https://id.test/next"}},
      {"page loaded",
       [](CWebBrowser& b, html::engine::CFakeEngine& f) {
         // The navigation only queues the fake's steps. runPending carries them out, from the
         // commit to the completed document.
         b.navigateUrl(S("https://id.test/login"));
         f.runPending();
       },
       {"before https://id.test/login", "navigated https://id.test/login", "title ", "complete https://id.test/login"}},
  };
  for (const auto& c : cases) {
    P<CWebBrowser> browser(new CWebBrowser(owner, system(), fakeFactory()), veko::adoptRef);
    std::vector<std::string> doomedHeard, keptHeard;
    P<Journaling> doomed(new Journaling(&doomedHeard), veko::adoptRef);
    P<Journaling> kept(new Journaling(&keptHeard), veko::adoptRef);
    // Added first, so the destroyed listener is met before the living one: dropping its entry in
    // the middle of an event must not make the next listener miss that event.
    browser->addListener(doomed.get());
    browser->addListener(kept.get());
    P<veko::CWeakReference> weak = doomed->getWeakReference();
    // Still 1 after addListener, so the browser does not keep its listeners alive.
    EXPECT_EQ(doomed->getRefCount(), 1) << c.event;
    // Three holds on the weak reference: the listener's own, the list's and the test's. Destroying
    // the listener brings it to 2, and the first event that drops the entry brings it to 1.
    EXPECT_EQ(weak->getRefCount(), 3) << c.event;
    doomed.reset();
    EXPECT_EQ(weak->getRefCount(), 2) << c.event;
    c.drive(*browser, *fake);
    EXPECT_TRUE(doomedHeard.empty()) << c.event;
    EXPECT_EQ(keptHeard, c.told) << c.event;
    EXPECT_EQ(weak->getRefCount(), 1) << c.event;
    browser->close();
  }
}

// The portals' frames hold their sign-in waits the same way.
TEST_F(SignIn, DestroyedSignInWaitIsNotTold) {
  P<oauth::ISignInFrameFactory> factory = iwx2::createSignInFrameFactory(system(), fakeFactory());
  // Given 0, which names no window, so this frame has no owner.
  P<oauth::ISignInFrame> frame = factory->createFrame(0);
  std::vector<std::string> doomedHeard, keptHeard;
  P<JournalingSignIn> doomed(new JournalingSignIn(&doomedHeard), veko::adoptRef);
  P<JournalingSignIn> kept(new JournalingSignIn(&keptHeard), veko::adoptRef);
  frame->addListener(doomed.get());
  frame->addListener(kept.get());
  P<veko::CWeakReference> weak = doomed->getWeakReference();
  doomed.reset();
  frame->navigate(S("https://id.test/login"));
  // createFrame called the factory, so fake is this frame's engine by now.
  fake->runPending();
  EXPECT_TRUE(doomedHeard.empty());
  // This interface passes on neither the question before a navigation nor the title, so the
  // journal has only two entries.
  EXPECT_EQ(keptHeard, (std::vector<std::string>{"navigated https://id.test/login", "complete https://id.test/login"}));
  // Only the test's own hold is left; the frame has dropped its entry.
  EXPECT_EQ(weak->getRefCount(), 1);
  frame->removeListener(kept.get());
}

// The same with a real page: WebKit's events skip the destroyed listener.
TEST_F(SignIn, WebKitPageSkipsADestroyedListener) {
  html::test::LocalServer server;
  ASSERT_TRUE(server.running());
  server.page("hello.html", "<html><head><title>Hello</title></head><body><h1>Hello</h1></body></html>");
  P<CWebBrowser> browser(new CWebBrowser(owner, system()), veko::adoptRef);
  std::vector<std::string> doomedHeard;
  P<Journaling> doomed(new Journaling(&doomedHeard), veko::adoptRef);
  // The living listener shows that events did arrive. Without it an empty journal could also mean
  // that nothing was sent.
  P<Recorder> kept(new Recorder(), veko::adoptRef);
  browser->addListener(doomed.get());
  browser->addListener(kept.get());
  P<veko::CWeakReference> weak = doomed->getWeakReference();
  doomed.reset();
  browser->setSize(480, 320);
  browser->navigateUrl(veko::String::fromUTF8(server.url("/hello.html")));
  // Waits for both the document and a title, as their order with a real page is not relied on.
  ASSERT_TRUE(browser->runUntil([&] { return !kept->complete.empty() && !kept->titles.empty(); }, StartMs));
  EXPECT_TRUE(doomedHeard.empty());
  EXPECT_EQ(weak->getRefCount(), 1);
  P<veko::IBase> native = browser->getFrame()->getNativeWindow();
  auto* core = veko::castTo<veko::gui::win32::IWin32CoreWindow>(native.get());
  ASSERT_TRUE(core);
  EXPECT_TRUE(gt::redrawAndWait(core->getHandle()));
  EXPECT_TRUE(gt::saveScreenshot(core->getHandle(), "html_signin_destroyed_listener"));
  browser->close();
}

// The portals' sign-in reaches its callback through a browser frame.
TEST_F(SignIn, PortalSignInEndsAtTheCallbackAddress) {
  // The login page moves on to the callback by itself, so the whole sign-in runs without a click.
  html::test::LocalServer server;
  ASSERT_TRUE(server.running());
  server.page("login.html",
              "<html><head><title>Sign in</title></head><body>"
              "<script>location.replace('/callback.html?oauth_token=t1&oauth_verifier=v1')</script></body></html>");
  server.page("callback.html", "<html><head><title>Done</title></head><body>Signed in</body></html>");
  // The pointer returned here ends with this statement, so from then on the factory lives by the
  // reference that was handed over.
  oauth::setSignInFrameFactory(iwx2::createSignInFrameFactory(system()).get());
  veko::CURI target(veko::String::fromUTF8(server.url("/callback.html")));
  // Blocks until the sign-in ends. The target has no query, yet the address with oauth_token and
  // oauth_verifier counts as reaching it, and the result keeps the query for the caller.
  oauth::SSignInResult result = oauth::runSignIn(0, 640, 480, server.url("/login.html"), target);
  // The factory is set for the whole process; taking it back keeps it from serving later tests.
  oauth::setSignInFrameFactory(nullptr);
  EXPECT_FALSE(result.cancelled);
  EXPECT_FALSE(result.noBrowser);
  EXPECT_EQ(result.address, server.url("/callback.html?oauth_token=t1&oauth_verifier=v1"));
}

// Closing the frame cancels the sign-in; the owner named by its X11 id is
// insensitive meanwhile and sensitive again after.
TEST_F(SignIn, ClosingThePortalsFrameCancelsAndFreesTheOwner) {
  // Only a shown window has an X11 window and thus an id. Showing may take a turn of the loop,
  // hence the wait.
  gtk_widget_show(owner);
  ASSERT_TRUE(gt::pumpUntil([&] { return gtk_widget_get_window(owner) != nullptr; }));
  const auto xid = static_cast<int32_t>(gdk_x11_window_get_xid(gtk_widget_get_window(owner)));
  // The id leads back to the same widget. 0 and an id that belongs to no window of this program
  // give null.
  EXPECT_EQ(iwx2::findTopLevelWindow(xid), owner);
  EXPECT_EQ(iwx2::findTopLevelWindow(0), nullptr);
  EXPECT_EQ(iwx2::findTopLevelWindow(xid + 12345), nullptr);

  oauth::setSignInFrameFactory(iwx2::createSignInFrameFactory(system(), fakeFactory()).get());
  struct Seen {
    GtkWidget* owner;
    // Both flags start with the value that fails the test, so a watch that never meets the frame
    // cannot pass.
    bool ownerSensitive = true;
    bool closed = false;
  } seen{owner};
  // Once the frame shows, the user closes it with the window manager's button.
  guint watch = g_timeout_add(10, [](gpointer data) -> gboolean {
    // Runs every 10 ms inside the loop of runSignIn, which blocks the test until the frame is
    // closed.
    auto* s = static_cast<Seen*>(data);
    GList* all = gtk_window_list_toplevels();
    for (GList* it = all; it; it = it->next) {
      GtkWidget* window = GTK_WIDGET(it->data);
      // The frame is not known by name here: any visible top-level window other than the owner is
      // taken for it.
      if (window != s->owner && gtk_widget_get_visible(window)) {
        // Has to be read before the close, which makes the owner sensitive again.
        s->ownerSensitive = gtk_widget_get_sensitive(s->owner);
        gtk_window_close(GTK_WINDOW(window));
        s->closed = true;
      }
    }
    // Frees the list only; the windows in it are not the caller's.
    g_list_free(all);
    return s->closed ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
  }, &seen);
  veko::CURI target(S("https://example.test/callback"));
  oauth::SSignInResult result = oauth::runSignIn(xid, 400, 300, "https://example.test/login", target);
  oauth::setSignInFrameFactory(nullptr);
  // After closing the frame the watch has removed itself, and removing it twice would make GLib
  // complain. If it never got that far it must go now, since it points to seen on this stack.
  if (!seen.closed) g_source_remove(watch);
  EXPECT_TRUE(seen.closed);
  EXPECT_FALSE(seen.ownerSensitive);
  EXPECT_TRUE(result.cancelled);
  // A cancelled sign-in has no address to give back.
  EXPECT_TRUE(result.address.empty());
  EXPECT_TRUE(ownerSensitive());
}

} // namespace
