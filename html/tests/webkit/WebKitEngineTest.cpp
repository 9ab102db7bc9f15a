/*
 * Drives a real WebKitGTK view in a GTK window and checks script evaluation, the passing of values
 * and exceptions, navigation, dialogs, DOM wrappers and calls from the page into the program. A
 * test either loads markup straight into the engine or serves pages from a local server and opens
 * them through a browser window laid over the same engine. The page answers from another process,
 * so results that come later are awaited with waitFor or pumpUntil, never by a fixed sleep.
 * Callbacks write to locals of the test, so signal handlers are disconnected and the browser is
 * released before the test ends.
 */
#include <gtest/gtest.h>

#include <optional>

#include <webkit2/webkit2.h>

#include "gtk/GtkTestSupport.h"
#include "html/browser/CWebBrowserWindow.h"
#include "html/dom/CHtmlDocument.h"
#include "html/engine/CPageObject.h"
#include "html/js/DomValue.h"
#include "html/js/JSON.h"
#include "html/js/Primitive.h"
#include "html/webkit/CWebKitEngine.h"
#include "support/JsonDescription.h"
#include "support/LocalServer.h"
#include "veko/json/CJsonParser.h"
#include "veko/base/Cast.h"
#include "veko/gui/image/IImage.h"
#include "veko/uri/CURI.h"

using namespace html;
using veko::P;
namespace gt = veko::test::gtk;

namespace {

veko::String S(const char* text) { return veko::String(text); }

// Waits a loaded machine may need: the first page starts the web process,
// later answers of the page come from it.
constexpr int32_t StartMs = 60000;
constexpr int32_t AnswerMs = 30000;

// Gives every test its own engine and window, so page state does not pass from one test to the
// next. The engine's widget sits in the window, and the window must be shown before a page can be
// drawn or saved as a picture.
class WebKit : public ::testing::Test {
protected:
  // The variable is set before the engine exists, so that WebKit and the processes it starts see
  // it; the final 0 keeps a value the environment already has. A failed ASSERT here skips the test
  // body, but TearDown still runs, which is why TearDown tests both engine and window.
  void SetUp() override {
    // Xvfb has no GL: pages are drawn without compositing, into the window.
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    ASSERT_TRUE(gt::requireDisplay());
    engine = webkit::CWebKitEngine::create();
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
    gtk_container_add(GTK_CONTAINER(window), engine->getWidget());
    ASSERT_TRUE(gt::showAndWait(window));
  }

  // A browser window over the fixture's view, which stays in the fixture's window.
  P<webbrowser::CWebBrowserWindow> browserOver() {
    // The browser gets a fresh GtkFixed that is not placed in any window here, and the engine that
    // is already on screen. What it navigates therefore shows in the fixture's window. Release it
    // before TearDown, which shuts the engine down.
    return P<webbrowser::CWebBrowserWindow>(new webbrowser::CWebBrowserWindow(gtk_fixed_new(), engine.get(), nullptr),
                                            veko::adoptRef);
  }

  // The engine is shut down and released while its widget still has a window; destroying the
  // window first would take the view away beneath it. The last pump handles events left by the
  // destruction, so that they do not run in the next test.
  void TearDown() override {
    if (engine) engine->shutdown();
    engine = nullptr;
    if (window) gtk_widget_destroy(window);
    gt::pumpPending();
  }

  // Loads markup and waits for the page to finish.
  void load(const char* markup) {
    bool finished = false;
    // A local struct cannot use the variables of the function around it, so the flag is reached
    // through a pointer. Events other than Finished are ignored.
    struct Listener : engine::IEngineListener {
      bool* finished;
      void onLoad(engine::ELoadEvent event, const veko::String&) override {
        if (event == engine::ELoadEvent::Finished) *finished = true;
      }
    } listener;
    listener.finished = &finished;
    // The listener lives on this stack: it leaves the engine on every way out.
    struct Registration {
      // Declared after the listener and so destroyed before it: the engine lets go of the listener
      // while that still exists.
      engine::IEngine* engine;
      ~Registration() { engine->setListener(nullptr); }
    } registration{engine.get()};
    // Connected before the load starts, so that the Finished event cannot pass unheard.
    engine->setListener(&listener);
    engine->loadHTML(veko::String::fromUTF8(markup), veko::String());
    // A failed ASSERT leaves load() alone and not the test, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(engine->waitFor([&] { return finished; }, StartMs)) << "the page did not finish loading";
  }

  // Waits until the view has drawn the page, then saves the window.
  void screenshot(const char* name) {
    int draws = 0;
    // Connected after the widget's own handler, so a count above 0 means the view has painted. The
    // plus turns the lambda into the plain function pointer GTK wants, hence the counter travels
    // as user data. Returning FALSE lets the drawing go on.
    gulong id = g_signal_connect_after(engine->getWidget(), "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer n) -> gboolean {
      ++*static_cast<int*>(n);
      return FALSE;
    }), &draws);
    // A page at rest may not draw again by itself, and the wait below would then run out.
    gtk_widget_queue_draw(engine->getWidget());
    EXPECT_TRUE(gt::pumpUntil([&] { return draws > 0; }));
    // The handler holds the address of a local, so it must go before this method returns.
    g_signal_handler_disconnect(engine->getWidget(), id);
    EXPECT_TRUE(gt::saveScreenshot(window, name));
  }

  P<webkit::CWebKitEngine> engine;
  // A plain pointer, because GTK keeps a toplevel window until gtk_widget_destroy, which TearDown
  // calls.
  GtkWidget* window = nullptr;
};

// Look-alikes show how a page object gets its type. window.arrayish and window.almost have the
// same member names, but the second holds numbers where the first holds functions, and so it stays
// a plain page object.
TEST_F(WebKit, EvaluationGivesScriptValuesByTheirJavaScriptType) {
  ASSERT_NO_FATAL_FAILURE(load("<html><body><p id='p'>text</p><script>window.list=[1,2,3];"
                              "const f=function(){};window.arrayish={length:0,push:f,pop:f,splice:f};"
                              "window.almost={length:0,push:1,pop:1,splice:1};window.callable={call:f,apply:f};"
                              "</script></body></html>"));
  // Two rows are easy to get wrong: JavaScript null arrives as a handle with no value at all,
  // while undefined arrives as an Undefined value. NaN is still a Number, and its integer form is
  // -1.
  struct Case {
    const char* script;
    std::function<bool(const js::Handler&)> check;
  } cases[] = {
      {"'a' + 'b'", [](const js::Handler& h) { return h.toString().toStdString() == "ab"; }},
      {"1 / 3", [](const js::Handler& h) { return h.isNumber() && h.toString().toStdString() == "0.333333"; }},
      {"0 / 0", [](const js::Handler& h) { return h.isNumber() && h.toInt32() == -1; }},
      {"true", [](const js::Handler& h) { return veko::castTo<js::Boolean>(h.get()) != nullptr; }},
      {"null", [](const js::Handler& h) { return !h.get(); }},
      {"undefined", [](const js::Handler& h) { return h.isUndefined(); }},
      {"document.getElementById('p')", [](const js::Handler& h) { return veko::castTo<js::DomElement>(h.get()); }},
      {"window.list", [](const js::Handler& h) { return veko::castTo<engine::CPageArray>(h.get()) != nullptr; }},
      {"window.arrayish", [](const js::Handler& h) { return veko::castTo<engine::CPageArray>(h.get()) != nullptr; }},
      {"window.almost", [](const js::Handler& h) {
         // Testing for CPageObject alone would not be enough here; the other two casts must fail
         // as well.
         return veko::castTo<engine::CPageObject>(h.get()) && !veko::castTo<engine::CPageArray>(h.get()) &&
                !veko::castTo<engine::CPageFunction>(h.get());
       }},
      {"window.callable", [](const js::Handler& h) { return veko::castTo<engine::CPageFunction>(h.get()) != nullptr; }},
      {"(function(){})", [](const js::Handler& h) { return veko::castTo<engine::CPageFunction>(h.get()) != nullptr; }},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.check(engine->evaluate(S(c.script), AnswerMs))) << c.script;

  // The handle works on the page's own array, not on a copy: push returns the new length, 4, and
  // the script that follows joins 1-2-3-4.
  js::Handler list = engine->evaluate(S("window.list"), AnswerMs);
  EXPECT_EQ(list.toArray()->length(), 3);
  EXPECT_EQ(list.toArray()->getAt(2).toInt32(), 3);
  EXPECT_EQ(list.toArray()->push(js::makeNumber(4).get()), 4);
  EXPECT_EQ(engine->evaluate(S("window.list.join('-')"), AnswerMs).toString().toStdString(), "1-2-3-4");
}

TEST_F(WebKit, ValuesComeBackAsThemselvesAndExceptionsAsScriptErrors) {
  ASSERT_NO_FATAL_FAILURE(load("<html><body><script>window.keep=function(v){window.kept=v;return v;};"
                              "window.fail=function(){throw new RangeError('too far');};window.thing={a:1};"
                              "</script></body></html>"));
  js::Handler global = engine->objects().global();
  ASSERT_TRUE(global.isObject());
  P<js::BasicObject> program = js::makeObject();
  program->setMember(S("x"), js::makeNumber(5).get());
  js::Handler back = global[S("keep")].toFunction()->call({program});
  // The same pointer comes back, not a wrapper round the page's copy: an object of the program is
  // recognised when the page returns it.
  EXPECT_EQ(back.get(), static_cast<js::Value*>(program.get()));
  // The page holds a copy: its writes do not reach the program's object.
  engine->evaluate(S("window.kept.x = 6; window.kept.y = 1"), AnswerMs);
  EXPECT_EQ(program->getMember(S("x")).toInt32(), 5);
  EXPECT_FALSE(program->hasMember(S("y")));
  // Proves that the script did write, so the two checks above do not pass merely because nothing
  // happened.
  EXPECT_EQ(engine->evaluate(S("window.kept.x"), AnswerMs).toInt32(), 6);

  js::Handler thing = global[S("thing")];
  js::Handler same = global[S("keep")].toFunction()->call({thing.getValue()});
  // For an object of the page the test asks for equality and not for the same pointer, so a new
  // wrapper round the same object is allowed.
  EXPECT_TRUE(same->equals(thing.get()));
  EXPECT_EQ(js::Handler(same.getValue())[S("a")].toInt32(), 1);

  try {
    global[S("fail")].toFunction()->call(js::Arguments());
    FAIL();
  } catch (const js::Error& error) {
    EXPECT_EQ(error.getType().toStdString(), "RangeError");
    EXPECT_EQ(error.getMessage().toStdString(), "too far");
  }
  // An exception during evaluate takes the same form as one from a called function.
  EXPECT_THROW(engine->evaluate(S("nosuchname.x"), AnswerMs), js::Error);
}

TEST_F(WebKit, AThrownValueReachesTheProgramAsItself) {
  ASSERT_NO_FATAL_FAILURE(load("<html><body><script>"
                              "window.throwText=function(){throw 'plain words';};"
                              "window.throwError=function(){throw new TypeError('bad');};"
                              "window.throwRecord=function(){throw {name:'Custom',message:'own',code:7};};"
                              "window.throwNumber=function(){throw 42;};"
                              "</script></body></html>"));
  js::Handler global = engine->objects().global();
  // Calls a page function and hands back a copy of the error, which outlives the catch block. An
  // empty result means that nothing was thrown, so callers assert on it before they look inside.
  auto thrown = [&](const char* name) -> std::optional<js::Error> {
    try {
      global[S(name)].toFunction()->call(js::Arguments());
    } catch (const js::Error& error) {
      return error;
    }
    return std::nullopt;
  };

  std::optional<js::Error> text = thrown("throwText");
  ASSERT_TRUE(text);
  // A borrowed pointer: the error in text keeps the string alive, so text must outlast words.
  auto* words = veko::castTo<js::String>(text->getValue().get());
  ASSERT_NE(words, nullptr) << "a thrown string is a script string";
  EXPECT_EQ(words->getText().toStdString(), "plain words");

  // The record is no Error instance, yet its name and message members are enough to fill type and
  // message. A number has neither, so both are empty.
  struct Case {
    const char* function;
    const char* type;
    const char* message;
  } cases[] = {{"throwError", "TypeError", "bad"}, {"throwRecord", "Custom", "own"}, {"throwNumber", "", ""}};
  for (const auto& c : cases) {
    std::optional<js::Error> error = thrown(c.function);
    ASSERT_TRUE(error) << c.function;
    EXPECT_EQ(error->getType().toStdString(), c.type) << c.function;
    EXPECT_EQ(error->getMessage().toStdString(), c.message) << c.function;
  }
  // The members beyond name and message stay readable on the thrown object.
  std::optional<js::Error> record = thrown("throwRecord");
  ASSERT_TRUE(record);
  // The thrown object can still be read after the call that threw it has ended.
  EXPECT_EQ(js::Handler(record->getValue())[S("code")].toInt32(), 7);
  std::optional<js::Error> number = thrown("throwNumber");
  ASSERT_TRUE(number);
  EXPECT_EQ(js::Handler(number->getValue()).toInt32(), 42);
}

TEST_F(WebKit, ALockedViewPaintsNothingUntilItIsUnlocked) {
  ASSERT_NO_FATAL_FAILURE(load("<html><body><p>still</p></body></html>"));
  // The lock is reached through the browser, while the draws are counted on the engine's widget,
  // the one the fixture shows.
  P<webbrowser::IWebBrowserWindow> browser = browserOver();
  int draws = 0;
  gulong id = g_signal_connect_after(engine->getWidget(), "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer n) -> gboolean {
    ++*static_cast<int*>(n);
    return FALSE;
  }), &draws);
  // Locked twice but unlocked once further down: locks do not add up, and a single unlock brings
  // the painting back.
  browser->lockWindowUpdate();
  browser->lockWindowUpdate();
  // Asks for a draw outright, so that a count of 0 is due to the lock and not to a view with
  // nothing to do.
  gtk_widget_queue_draw(engine->getWidget());
  // Round trips to the page run the loop through several frames.
  for (int i = 0; i < 5; ++i) engine->evaluate(S("document.body.innerHTML = 'changed ' + Math.random()"), AnswerMs);
  gt::pumpPending();
  EXPECT_EQ(draws, 0);
  browser->unlockWindowUpdate();
  gtk_widget_queue_draw(engine->getWidget());
  EXPECT_TRUE(gt::pumpUntil([&] { return draws > 0; }));
  g_signal_handler_disconnect(engine->getWidget(), id);
  browser = nullptr;
}

TEST_F(WebKit, PageScriptClosesTheWindowWhenTheClosingListenersAgree) {
  ASSERT_NO_FATAL_FAILURE(load("<html><body></body></html>"));
  P<webbrowser::IWebBrowserWindow> browser = browserOver();
  int closeRequests = 0;
  // The fixture keeps its window: the request is counted and refused here.
  gulong id = g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer n) -> gboolean {
    ++*static_cast<int*>(n);
    // TRUE stops GTK's default answer to delete-event, which destroys the window; TearDown still
    // has to do that.
    return TRUE;
  }), &closeRequests);
  int asked = 0;
  // Counts and agrees in one step: after the increment the value is above 0, so the answer is true
  // from the first call on.
  browser->windowClosingListeners.connect([&] { return ++asked > 0; });
  engine->evaluate(S("window.close()"), AnswerMs);
  // The request may come after evaluate has returned, so it is awaited. The count of askings in
  // the message tells a listener that was never asked from a close that got lost later.
  EXPECT_TRUE(engine->waitFor([&] { return closeRequests == 1; }, AnswerMs)) << "asked " << asked;
  EXPECT_EQ(asked, 1);
  g_signal_handler_disconnect(window, id);
  browser = nullptr;
}

TEST_F(WebKit, NavigationsGoToTheirTargetFrame) {
  test::LocalServer server;
  ASSERT_TRUE(server.running());
  server.page("frames.html", "<html><head><title>outer</title></head><body><iframe name='side'></iframe></body></html>");
  server.page("inner.html", "<html><head><title>inner</title></head><body>in the frame</body></html>");
  P<webbrowser::IWebBrowserWindow> browser = browserOver();
  browser->setWaitTimeout(StartMs);
  // The returned URI is a temporary. Dereferenced inside the call, it lives until the whole
  // waiting navigation has returned.
  auto at = [&](const char* path) { return veko::CURI::create(veko::String::fromUTF8(server.url(path))); };
  browser->navigateAndWait(*at("/frames.html"), veko::String());
  // The title is read through the top page, which the browser permits because both documents come
  // from the same server.
  auto frameTitle = [&] { return engine->evaluate(S("frames['side'].document.title"), AnswerMs).toString().toStdString(); };

  // The waiting forms return once the frame has its page.
  browser->navigateAndWait(*at("/inner.html"), S("side"));
  EXPECT_EQ(frameTitle(), "inner");
  // The ampersand belongs to the value and must be escaped: "1&2" travels as x=1%262, since a bare
  // & would begin another field. The answer to /form is a page titled "posted".
  browser->navigatePostAndWait(*at("/form"), webbrowser::FieldMap{{S("x"), S("1&2")}}, S("side"));
  EXPECT_EQ(frameTitle(), "posted");
  std::vector<std::string> requests = server.requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_NE(requests.back().find("\"method\": \"POST\""), std::string::npos) << requests.back();
  EXPECT_NE(requests.back().find("x=1%262"), std::string::npos) << requests.back();
  // The top page must be untouched: its title and address are still those of frames.html after two
  // navigations in the frame.
  EXPECT_EQ(engine->getTitle().toStdString(), "outer");
  EXPECT_EQ(engine->getURL().toStdString(), server.url("/frames.html"));
  screenshot("html_webkit_target_frame");
  browser = nullptr;
}

// The before-navigate listeners hear the top page alone: neither a frame's
// first page nor a link followed in a frame reaches them, so a listener that
// refuses those addresses cancels nothing. The program's own navigation, a
// link the user follows and a move by the page's script are each told once;
// a refused link is never requested.
TEST_F(WebKit, OnlyTheTopPagesNavigationsReachTheBeforeNavigateListeners) {
  test::LocalServer server;
  ASSERT_TRUE(server.running());
  server.page("outer.html", "<html><head><title>outer</title></head><body><h1>Top page</h1>"
                            "<iframe id='f' src='inner.html'></iframe><a id='stop' href='stop.html'>stop</a></body></html>");
  server.page("inner.html", "<html><head><title>inner</title></head><body>in the frame "
                            "<a id='deeper' href='inner2.html'>deeper</a></body></html>");
  server.page("inner2.html", "<html><head><title>inner2</title></head><body>deeper in the frame</body></html>");
  server.page("stop.html", "<html><head><title>stop</title></head><body>refused</body></html>");
  server.page("next.html", "<html><head><title>next</title></head><body><h1>Next page</h1></body></html>");
  P<webbrowser::IWebBrowserWindow> browser = browserOver();
  std::vector<std::string> heard;
  // Keeps the part after the last slash, so an address ending in /outer.html is noted as
  // "outer.html". "inner" also matches inner2.html, so a frame navigation that did get here would
  // be both listed and cancelled, and the waits for the frame's title would fail.
  browser->beforeNavigateListeners.connect([&](const P<veko::IURI>& uri) {
    std::string address = uri->toString().toStdString();
    heard.push_back(address.substr(address.rfind('/') + 1));
    return address.find("inner") == std::string::npos && address.find("stop") == std::string::npos;
  });
  auto frameTitle = [&] {
    return engine->evaluate(S("document.getElementById('f').contentDocument.title"), AnswerMs).toString().toStdString();
  };
  browser->navigate(*veko::CURI::create(veko::String::fromUTF8(server.url("/outer.html"))), veko::String());
  // The title can be set while the rest still loads, so the end of loading is awaited too.
  ASSERT_TRUE(engine->waitFor([&] { return engine->getTitle().equals("outer") && !engine->isLoading(); }, StartMs));
  ASSERT_TRUE(engine->waitFor([&] { return frameTitle() == "inner"; }, AnswerMs)) << frameTitle();
  engine->evaluate(S("document.getElementById('f').contentDocument.getElementById('deeper').click()"), AnswerMs);
  ASSERT_TRUE(engine->waitFor([&] { return frameTitle() == "inner2"; }, AnswerMs)) << frameTitle();
  screenshot("html_webkit_frame_navigations");
  engine->evaluate(S("document.getElementById('stop').click()"), AnswerMs);
  // A refused link loads nothing and changes no title, so the listener's own list is the sign to
  // wait for: outer.html, then stop.html.
  ASSERT_TRUE(engine->waitFor([&] { return heard.size() == 2; }, AnswerMs));
  // The timer lets evaluate return its answer before the page that gives it is replaced.
  engine->evaluate(S("setTimeout(function () { location.href = 'next.html'; }, 0)"), AnswerMs);
  ASSERT_TRUE(engine->waitFor([&] { return engine->getTitle().equals("next"); }, AnswerMs));
  // Comparing the whole list checks the order, that each address was told once, and that no frame
  // address is among them.
  EXPECT_EQ(heard, (std::vector<std::string>{"outer.html", "stop.html", "next.html"}));
  // Checked after next.html has arrived, so a request for the refused page would have had time to
  // reach the server.
  for (const auto& r : server.requests()) EXPECT_EQ(r.find("stop.html"), std::string::npos) << r;
  browser = nullptr;
}

// Silent flags keep script dialogs away from the page shown and from the
// pages it opens itself, until the program's next navigation: its page
// shows WebKit's own dialog again.
TEST_F(WebKit, ScriptDialogsComeBackWithTheNavigationAfterSilentFlags) {
  test::LocalServer server;
  ASSERT_TRUE(server.running());
  server.page("one.html", "<html><head><title>one</title></head><body><h1>First page</h1>"
                          "<a id='two' href='two.html'>two</a></body></html>");
  server.page("two.html", "<html><head><title>two</title></head><body><h1>Second page</h1>"
                          "<script>alert('second'); document.title = 'two done';</script></body></html>");
  server.page("three.html", "<html><head><title>three</title></head><body><h1>Third page</h1>"
                            "<script>alert('third'); document.title = 'three done';</script></body></html>");
  P<webbrowser::IWebBrowserWindow> browser = browserOver();
  // Connected after the engine's own handler: called for a dialog that one lets show.
  std::vector<std::string> shown;
  gulong id = g_signal_connect(engine->getView(), "script-dialog",
                               G_CALLBACK(+[](WebKitWebView*, WebKitScriptDialog* dialog, gpointer log) -> gboolean {
                                 // The message belongs to the dialog; the vector keeps a copy that
                                 // stays valid after the handler returns.
                                 static_cast<std::vector<std::string>*>(log)->push_back(
                                     webkit_script_dialog_get_message(dialog));
                                 // FALSE leaves the dialog to WebKit's default handler, which puts
                                 // it on screen.
                                 return FALSE;
                               }),
                               &shown);
  auto at = [&](const char* path) { return veko::CURI::create(veko::String::fromUTF8(server.url(path))); };
  browser->navigate(*at("/one.html"), veko::String());
  ASSERT_TRUE(engine->waitFor([&] { return engine->getTitle().equals("one") && !engine->isLoading(); }, StartMs));
  // Set once the first page is loaded, so the flags must take effect on the page already shown.
  browser->setFlags(webbrowser::FlagSilent);
  // An alert holds up its script until it is answered. The timer keeps evaluate out of that wait,
  // and since the title changes after the alert, "one done" shows that the dialog was dealt with
  // unseen.
  engine->evaluate(S("setTimeout(function () { alert('first'); document.title = 'one done'; }, 0)"), AnswerMs);
  ASSERT_TRUE(engine->waitFor([&] { return engine->getTitle().equals("one done"); }, AnswerMs))
      << engine->getTitle().toStdString();
  // The page follows its own link here, which must not end the silence: the alert of two.html
  // stays hidden as well.
  engine->evaluate(S("document.getElementById('two').click()"), AnswerMs);
  ASSERT_TRUE(engine->waitFor([&] { return engine->getTitle().equals("two done"); }, AnswerMs))
      << engine->getTitle().toStdString();
  EXPECT_TRUE(shown.empty());
  // The form without waiting is used because the alert stops the page in the middle of its
  // loading, and nobody answers it. The sign to wait for is the message in shown.
  browser->navigate(*at("/three.html"), veko::String());
  ASSERT_TRUE(engine->waitFor([&] { return !shown.empty(); }, AnswerMs)) << engine->getTitle().toStdString();
  EXPECT_EQ(shown, std::vector<std::string>{"third"});
  // The page waits for the user to answer its dialog.
  EXPECT_NE(engine->getTitle().toStdString(), "three done");
  screenshot("html_webkit_script_dialog_back");
  // The handler writes to shown, so it is removed before that vector goes away.
  g_signal_handler_disconnect(engine->getView(), id);
  browser = nullptr;
}

TEST_F(WebKit, EvaluationEndsAtItsTimeOut) {
  ASSERT_NO_FATAL_FAILURE(load("<html><body></body></html>"));
  // The page answers nothing while it waits; the engine gives up in time.
  EXPECT_THROW(engine->evaluate(S("var t = Date.now(); while (Date.now() - t < 1500) {}"), 300), veko::CException);
  // The loop runs for 1500 ms and the first call gave up after 300, so this one may have to sit
  // out the remaining 1200 or so, well within AnswerMs. The 4 also shows that a late end of the
  // first script is not taken for this answer.
  EXPECT_EQ(engine->evaluate(S("2 + 2"), AnswerMs).toInt32(), 4);
}

TEST_F(WebKit, DomWrappersWorkOverThePage) {
  ASSERT_NO_FATAL_FAILURE(load("<html lang='en'><head><title>T</title></head><body style='margin:0'>"
                              "<input id='i' value='v'><a id='a' href='https://x.test/'>l</a>"
                              "<ul id='u'><li>1</li><li>2</li></ul>"
                              "<div id='d' style='width:50px;height:20px'></div></body></html>"));
  // The wrappers need the engine alone; no browser window takes part in this test.
  P<IHtmlDocument> document(new CHtmlDocument(engine.get()), veko::adoptRef);
  EXPECT_EQ(document->getTitle().toStdString(), "T");
  EXPECT_EQ(document->getLanguage().toStdString(), "en");
  // The wrapper's interface follows the tag: input and a get their own types, which callers reach
  // by a cast.
  EXPECT_TRUE(veko::castTo<IHtmlInputElement>(document->getElementById(S("i")).get()));
  EXPECT_TRUE(veko::castTo<IHtmlAnchorElement>(document->getElementById(S("a")).get()));
  EXPECT_EQ(veko::castTo<IHtmlInputElement>(document->getElementById(S("i")).get())->getValue().toStdString(), "v");
  EXPECT_EQ(document->getElementById(S("u"))->getChildrenByTagName(S("li"))->getCount(), 2);
  // The div has no border or padding, so its offset size is just the styled 50 by 20.
  EXPECT_EQ(document->getElementById(S("d"))->getOffsetSize(), Size(50, 20));
  P<IHtmlElement> div = document->getElementById(S("d"));
  div->setAttribute(S("data-x"), S("y"));
  EXPECT_EQ(div->getAttribute(S("data-x"), S("")).toStdString(), "y");
  // A space is not allowed in an attribute name, so the DOM refuses the call, and the refusal
  // reaches the program as an exception.
  EXPECT_THROW(div->setAttribute(S("bad name"), S("y")), veko::CException);
  EXPECT_TRUE(document->getBody());
  // An unknown id gives an empty pointer and no exception, so callers have to test the result.
  EXPECT_FALSE(document->getElementById(S("none")));
  P<veko::gui::IImage> image = document->renderToImage();
  ASSERT_TRUE(image);
  EXPECT_GT(image->getWidth(), 0);
  screenshot("html_webkit_dom");
}

TEST_F(WebKit, FormPostAndUserAgentArriveAndExternalCallsAreChecked) {
  test::LocalServer server;
  ASSERT_TRUE(server.running());
  // The page's call gives a promise, and the outcome goes into the title, the one place the test
  // watches: "got" with the value, or "refused" with the error's name.
  server.page("call.html",
              "<html><head><title>call</title></head><body><script>"
              "function go(){ window.external.app.echo(7, 'x').then(function(v){document.title='got ' + v;},"
              "function(e){document.title='refused ' + e.name;}); }</script><h1>Page calling the program</h1></body></html>");
  P<webbrowser::CWebBrowserWindow> browser = browserOver();
  // Its first page starts the web process.
  browser->setWaitTimeout(StartMs);
  // Stands for the program's side of the call: it notes the path and returns six times the first
  // argument, so 7 becomes 42. A result that is computed shows that the argument arrived and the
  // answer went back.
  struct Echo : veko::CObject, IHtmlExternalListener {
    std::vector<std::string> calls;
    js::Handler onCall(const veko::String& path, const js::Arguments& args) override {
      calls.push_back(path.toStdString());
      return js::Handler(js::makeNumber(args.get(0).toInt32() * 6));
    }
  };
  P<Echo> echo(new Echo(), veko::adoptRef);
  browser->setExternalListenerOwned(echo.get());
  browser->addExternalFunction(S("app.echo"));

  // Chosen for their escapes: the space in "a b" becomes +, the two UTF-8 bytes C3 BC become
  // %C3%BC, and & becomes %26. The body is a+b=%C3%BC&x=1%262.
  webbrowser::FieldMap fields{{S("a b"), veko::String::fromUTF8("\xC3\xBC")}, {S("x"), S("1&2")}};
  webbrowser::FieldMap headers{{S("User-Agent"), S("BrindlexTest/1.0")}};
  browser->navigatePostAndWait(*veko::CURI::create(veko::String::fromUTF8(server.url("/form"))), fields, headers,
                               veko::String());
  std::vector<std::string> requests = server.requests();
  // Must hold before the first entry is read, and also shows that the form was sent once.
  ASSERT_EQ(requests.size(), 1u);
  const std::string& post = requests[0];
  EXPECT_NE(post.find("\"method\": \"POST\""), std::string::npos) << post;
  EXPECT_NE(post.find("\"body\": \"a+b=%C3%BC&x=1%262\""), std::string::npos) << post;
  EXPECT_NE(post.find("\"User-Agent\": \"BrindlexTest/1.0\""), std::string::npos) << post;
  EXPECT_NE(post.find("application/x-www-form-urlencoded"), std::string::npos) << post;
  EXPECT_TRUE(engine->waitFor([&] { return engine->getTitle().equals("posted"); }, AnswerMs));

  // Not an allowed origin: no window.external, and the call is refused.
  browser->navigateAndWait(*veko::CURI::create(veko::String::fromUTF8(server.url("/call.html"))), veko::String());
  // The && keeps the script from throwing when window.external is missing: the expression is then
  // undefined, and so is its typeof.
  EXPECT_TRUE(
      engine->evaluate(S("typeof (window.external && window.external.app)"), AnswerMs).toString().equals("undefined"));
  // The page is loaded again after its origin has been allowed, and the call is tried on that new
  // document.
  browser->setAllowedOrigins({veko::String::fromUTF8(server.origin())});
  browser->navigateAndWait(*veko::CURI::create(veko::String::fromUTF8(server.url("/call.html"))), veko::String());
  // Only starts the call. The promise settles after evaluate has returned, so the result is
  // awaited in the title.
  engine->evaluate(S("go()"), AnswerMs);
  ASSERT_TRUE(engine->waitFor([&] { return engine->getTitle().startsWith(S("got")); }, AnswerMs))
      << engine->getTitle().toStdString();
  EXPECT_EQ(engine->getTitle().toStdString(), "got 42");
  // One entry: the call was made once, and its path is the one registered with
  // addExternalFunction, without window.external in front.
  EXPECT_EQ(echo->calls, std::vector<std::string>{"app.echo"});
  screenshot("html_webkit_external");
  browser = nullptr;
}

// Uncaught exceptions of page script are told with their place; a picture
// that fails to load is none.
TEST_F(WebKit, UncaughtPageExceptionsAreToldAsScriptErrors) {
  test::LocalServer server;
  ASSERT_TRUE(server.running());
  server.page("throws.html",
              "<html><head><title>throws</title></head><body><img src='/status/404'>\n"
              "<script>\nfunction later() {\n  nope();\n}\nsetTimeout(later, 0);\n</script></body></html>");
  P<webbrowser::CWebBrowserWindow> browser = browserOver();
  // Its first page starts the web process.
  browser->setWaitTimeout(StartMs);
  struct Seen {
    std::string address;
    std::pair<int32_t, int32_t> position;
    std::string message;
  };
  std::vector<Seen> seen;
  browser->scriptErrorListeners.connect([&](const P<veko::IURI>& address, std::pair<int32_t, int32_t> position, int32_t,
                                            const veko::String& message) {
    // The address may be empty; it is then noted as "null", so that a failed comparison prints
    // something readable.
    seen.push_back({address ? address->toString().toStdString() : "null", position, message.toStdString()});
    return true;
  });
  browser->navigateAndWait(*veko::CURI::create(veko::String::fromUTF8(server.url("/throws.html"))), veko::String());
  // The timer may fire after the navigation has returned, so the report is awaited.
  ASSERT_TRUE(engine->waitFor([&] { return !seen.empty(); }, AnswerMs));
  // The page keeps running: the runtime still answers.
  EXPECT_TRUE(engine->evaluate(S("1 + 1"), AnswerMs).toString().equals("2"));
  // The evaluation just above gave a second report time to arrive. Exactly one means that the
  // picture answered with 404 was not told as a script error.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].address, server.url("/throws.html"));
  EXPECT_EQ(seen[0].position.first, 4);
  // The line is fixed by the markup, but the column is just required to be above 0.
  EXPECT_GT(seen[0].position.second, 0);
  EXPECT_NE(seen[0].message.find("nope"), std::string::npos) << seen[0].message;
  browser = nullptr;
}

// Unpaired surrogates cross the bridge as themselves, both ways, as they
// do between two scripts of the page.
TEST_F(WebKit, UnpairedSurrogatesCrossTheBridgeBothWays) {
  ASSERT_NO_FATAL_FAILURE(load("<html><body><script>window.keep=function(v){window.kept=v;return v;};"
                              "</script></body></html>"));
  // A high surrogate with no partner between two letters; the closing 0 ends the string. It is
  // given as UTF-16 units because well-formed UTF-8 has no way to write it.
  const char16_t units[] = {u'x', 0xD800, u'y', 0};
  js::Handler global = engine->objects().global();
  js::Handler back = global[S("keep")].toFunction()->call({js::makeString(veko::String(units))});
  // The page itself checks length and unit, so a replacement made on the way in is not hidden by
  // one made on the way back.
  EXPECT_TRUE(engine->evaluate(S("window.kept.length === 3 && window.kept.charCodeAt(1) === 0xD800"), AnswerMs)
                  .toString()
                  .equals("true"));
  EXPECT_EQ(test::unitsText(back.toString()), "s:78,d800,79");
  // The other direction starts with a low surrogate. The doubled backslash leaves the escape for
  // JavaScript to read, so the script text itself stays plain ASCII.
  EXPECT_EQ(test::unitsText(engine->evaluate(S("'\\udc00a'"), AnswerMs).toString()), "s:dc00,61");
}

// Malformed UTF-8 reads in the script bridge's JSON as in a page that
// decodes the bytes (TextDecoder, the Encoding standard) and then calls
// JSON.parse; the base library reads it as the string library's UTF-16
// units, so its parse is the same from UTF-8 and from UTF-16.
TEST_F(WebKit, MalformedUTF8ReadsAsThePageDecodesIt) {
  ASSERT_NO_FATAL_FAILURE(load("<html><body></body></html>"));
  // Defines the reference on the page: probeBytes decodes and parses the bytes there and returns a
  // description as text. DescribeScript supplies describe for the page, and test::describe gives
  // the text it is compared with.
  engine->evaluate(veko::String::fromUTF8(std::string(test::DescribeScript) +
                                          "window.probeBytes = function (b) { try { return describe(JSON.parse("
                                          "new TextDecoder().decode(Uint8Array.from(b)))); } catch (e) { return 'error'; } };"),
                   AnswerMs);
  const char* const texts[] = {
      "[\"\xFF\xFF\xFF\xFF\"]",       "[\"\x80\"]",          "[\"\xC0\xAF\"]",
      "[\"\xE0\x80\xAF\"]",          "[\"\xED\xA0\x80\"]",   "[\"\xF0\x9F\x98\"]",
      "[\"\xF0\x9F\x98x\"]",         "[\"\xF4\x90\x80\x80\"]", "[\"\xE2\x82\"]",
      "[\"a\xC3\"]",                 "[\"\xC3\xA9\\n\xFF\"]",  "{\"k\xFF\":1,\"\xFE\":[\"\xC1\"]}",
      "\xEF\xBB\xBF[\"\xFF\"]",       "[\"\xF8\x88\x80\x80\x80\"]",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::string bytes = "[";
    // Bytes travel as decimal numbers, which keeps the script ASCII and the bytes unchanged: a
    // text that begins with [" becomes [91,34 and so on. The first number gets no comma, and the
    // closing bracket is added in the call. Without the cast, a byte such as 0xFF would come out
    // as -1 where char is signed.
    for (const char* c = text; *c; ++c) bytes += (c == text ? "" : ",") + std::to_string(static_cast<unsigned char>(*c));
    std::string expected = engine->evaluate(S(("probeBytes(" + bytes + "])").c_str()), AnswerMs).toString().toStdString();
    // The page must be able to parse the text; otherwise there would be no description to compare
    // with.
    ASSERT_NE(expected, "error");
    EXPECT_EQ(test::describe(js::JSON::parseUTF8(text).get()), expected) << "script bridge";
    const veko::String utf8 = veko::String::fromUTF8(text);
    // The base library is compared with itself, once from UTF-8 and once from wide characters, and
    // not with the page, whose decoding follows another rule.
    EXPECT_EQ(test::describe(veko::CJsonParser().parse(utf8).get()),
              test::describe(veko::CJsonParser().parse(utf8.toWChar()).get()))
        << "base library";
  }
}

} // namespace
