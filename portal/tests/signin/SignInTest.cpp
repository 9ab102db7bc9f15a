// A person signs in to the services as at the screen: the program's own
// start of its windows installs the sign-in frames, the service's page shows
// in a WebKit window, a click on its allow link ends the sign-in, and the
// portal's next request carries the token. The services are the tests'
// fakes on the loopback, over HTTPS under the tests' own authority.

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "gtk/GtkTestSupport.h"
#include "oauth/ISignInFrame.h"
#include "portal/flickr/CPhotosets.h"
#include "portal/youtube/IYoutube.h"
#include "support/ManagedDisplay.h"
#include "support/ServiceFixture.h"
#include "trackwright_gui/GuiStartup.h"
#include "veko/containers/CArray.h"

namespace {

using namespace portal;
using namespace portal::test;
namespace gt = veko::test::gtk;

// The click goes to the pointer, which other programs on a shared display move.
const auto* ownDisplay = wxtest::addOwnDisplay();

// The first page starts WebKit's web process.
constexpr guint PageMs = 90000;

// The person at the screen: waits for the sign-in window to show the page
// at that path, looks at it (a screenshot), and clicks the link of that id
// where it shows, with the pointer. Runs on the loop that the sign-in turns.
class CPerson {
public:
  CPerson(std::string path, std::string link, std::string picture)
      : path(std::move(path)), link(std::move(link)), picture(std::move(picture)) {
    timer = g_timeout_add(50, &CPerson::look, this);
    deadline = g_timeout_add(PageMs, [](gpointer self) -> gboolean {
      auto* person = static_cast<CPerson*>(self);
      person->deadline = 0;
      person->gaveUp = true;
      // The user gives up: the window's close ends the sign-in.
      if (person->window) gtk_window_close(GTK_WINDOW(person->window));
      return G_SOURCE_REMOVE;
    }, this);
  }
  ~CPerson() {
    if (timer) g_source_remove(timer);
    if (deadline) g_source_remove(deadline);
  }

  bool clicked = false;
  bool gaveUp = false;
  bool pictured = false;
  std::string seenTitle;

private:
  enum class EStep { Find, Measuring, Drawing, Click, Done };

  static WebKitWebView* viewIn(GtkWidget* widget) {
    if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    WebKitWebView* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* it = children; it && !found; it = it->next) found = viewIn(GTK_WIDGET(it->data));
    g_list_free(children);
    return found;
  }

  static gboolean look(gpointer self) { return static_cast<CPerson*>(self)->step(); }

  gboolean step() {
    switch (state) {
    case EStep::Find: find(); break;
    case EStep::Click: click(); break;
    case EStep::Done: timer = 0; return G_SOURCE_REMOVE;
    default: break;
    }
    return G_SOURCE_CONTINUE;
  }

  void find() {
    GList* all = gtk_window_list_toplevels();
    for (GList* it = all; it && !view; it = it->next) {
      GtkWidget* top = GTK_WIDGET(it->data);
      if (!gtk_widget_get_mapped(top)) continue;
      if ((view = viewIn(top))) window = top;
    }
    g_list_free(all);
    if (!view) return;
    const char* uri = webkit_web_view_get_uri(view);
    if (!uri || std::string(uri).find(path) == std::string::npos || webkit_web_view_is_loading(view)) return;
    state = EStep::Measuring;
    std::string script = "(function(){var r=document.getElementById('" + link +
                         "').getBoundingClientRect();return JSON.stringify([document.title,r.left+r.width/2,"
                         "r.top+r.height/2]);})()";
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, &CPerson::measured, this);
  }

  static void measured(GObject* source, GAsyncResult* result, gpointer self) {
    auto* person = static_cast<CPerson*>(self);
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
    if (!value) {
      person->state = EStep::Find;
      return;
    }
    gchar* text = jsc_value_to_string(value);
    nlohmann::json place = nlohmann::json::parse(text ? text : "[]", nullptr, false);
    g_free(text);
    g_object_unref(value);
    if (!place.is_array() || place.size() != 3) {
      person->state = EStep::Find;
      return;
    }
    person->seenTitle = place[0].get<std::string>();
    person->x = place[1].get<double>();
    person->y = place[2].get<double>();
    // What the person sees: the page as drawn in its window.
    person->state = EStep::Drawing;
    person->drawn = g_signal_connect_after(person->window, "draw", G_CALLBACK(&CPerson::onDrawn), person);
    gtk_widget_queue_draw(person->window);
  }

  static gboolean onDrawn(GtkWidget* widget, cairo_t*, gpointer self) {
    auto* person = static_cast<CPerson*>(self);
    g_signal_handler_disconnect(widget, person->drawn);
    person->state = EStep::Click;
    return FALSE;
  }

  void click() {
    pictured = gt::saveScreenshot(window, picture);
    int left = 0, top = 0, dx = 0, dy = 0;
    gdk_window_get_origin(gtk_widget_get_window(window), &left, &top);
    gtk_widget_translate_coordinates(GTK_WIDGET(view), window, 0, 0, &dx, &dy);
    Display* x11 = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XTestFakeMotionEvent(x11, -1, left + dx + static_cast<int>(x), top + dy + static_cast<int>(y), CurrentTime);
    XTestFakeButtonEvent(x11, 1, True, CurrentTime);
    XTestFakeButtonEvent(x11, 1, False, CurrentTime);
    XFlush(x11);
    clicked = true;
    state = EStep::Done;
  }

  std::string path, link, picture;
  guint timer = 0, deadline = 0;
  gulong drawn = 0;
  EStep state = EStep::Find;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  double x = 0, y = 0;
};

// An HTML page of the service.
nlohmann::json page(const std::string& markup) {
  return CFakeService::reply(200, markup, {{"Content-Type", "text/html; charset=utf-8"}});
}

std::string allowPage(const std::string& service, const std::string& allowHref) {
  return "<html><head><title>" + service + " sign-in</title></head><body style='font-family:sans-serif'>"
         "<h1>Sign in to " + service + "</h1><p>The Brindlex test program asks to use your account.</p>"
         "<p><a id='allow' href='" + allowHref + "' style='font-size:32px'>Allow</a></p></body></html>";
}

class PersonSignsIn : public CServiceHosts {
protected:
  void SetUp() override {
    CServiceHosts::SetUp();
    ::setenv("BRINDLEX_YOUTUBE_API_HOST", ("127.0.0.1:" + std::to_string(service.port)).c_str(), 1);
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    ASSERT_TRUE(gt::requireDisplay());
    // The GUI module's start, as the library makes it.
    TrackwrightGuiServices services{TRACKWRIGHT_GUI_INTERFACE_VERSION, sizeof(TrackwrightGuiServices), "", nullptr};
    trackwright::gui::startGui(services);
    ASSERT_TRUE(oauth::getSignInFrameFactory()) << "the start installed no sign-in frames";
  }
  void TearDown() override {
    ::unsetenv("BRINDLEX_YOUTUBE_API_HOST");
    CServiceHosts::TearDown();
  }
  // The portal's login while the person answers the page at that path,
  // whose title it checks, leaving a picture of what it saw.
  bool signInAsAPerson(IPortal& made, const char* path, const char* title, const char* picture) {
    CPerson person(path, "allow", picture);
    bool signedIn = made.login(0);
    EXPECT_TRUE(person.clicked);
    EXPECT_FALSE(person.gaveUp);
    EXPECT_TRUE(person.pictured);
    EXPECT_EQ(person.seenTitle, title);
    return signedIn;
  }
};

TEST_F(PersonSignsIn, ToAnOAuth2ServiceWhoseNextCallCarriesTheToken) {
  service.script("/o/oauth2/auth", page(allowPage("Tube", "/approve?state={state}")));
  service.script("/approve", CFakeService::reply(302, "", {{"Location", service.url("/success.php") +
                                                                            "#access_token=TOKEN&expires_in=3600&state={state}"}}));
  service.script("/success.php", page("<html><head><title>Signed in</title></head><body>Signed in</body></html>"));
  P<IPortal> made = portal("youtube");
  ASSERT_TRUE(signInAsAPerson(*made, "/o/oauth2/auth", "Tube sign-in", "signin-oauth2-allow-page"));
  ASSERT_EQ(service.requestsTo("/approve").size(), 1u);

  service.script("/upload/youtube/v3/videos", CFakeService::reply(200, "", {{"Location", service.url("/session/1")}}));
  service.script("/session/1", CFakeService::reply(200, R"({"id":"v1"})", {{"Content-Type", "application/json"}}));
  const std::string clip = config.path + "/clip.mp4";
  std::ofstream(clip, std::ios::binary) << std::string(1000, 'v');
  P<veko::IURI> file = veko::CURI::create(s("file://" + clip));
  auto* tube = veko::castTo<youtube::IYoutube>(made.get());
  ASSERT_TRUE(tube);
  EXPECT_TRUE(tube->uploadVideo(*file, s("T"), s("D"), veko::CArray::create(0).get()));
  auto starts = service.requestsTo("/upload/youtube/v3/videos");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].header("Authorization"), "Bearer TOKEN");
}

TEST_F(PersonSignsIn, ToAnOAuth1ServiceWhoseNextCallCarriesTheToken) {
  service.script("/services/oauth/request_token", CFakeService::reply(200, "oauth_token=RT&oauth_token_secret=RS"));
  service.script("/services/oauth/authorize",
                 page(allowPage("Photos", service.url("/cb") + "?oauth_token={oauth_token}&oauth_verifier=V")));
  service.script("/cb", page("<html><head><title>Signed in</title></head><body>Signed in</body></html>"));
  service.script("/services/oauth/access_token", CFakeService::reply(200, "oauth_token=AT&oauth_token_secret=AS"));
  P<IPortal> made = portal("Flickr");
  made->setProperty(102, s(service.url("/cb")));
  ASSERT_TRUE(signInAsAPerson(*made, "/services/oauth/authorize", "Photos sign-in", "signin-oauth1-allow-page"));
  auto exchanges = service.requestsTo("/services/oauth/access_token");
  ASSERT_EQ(exchanges.size(), 1u);
  EXPECT_NE(exchanges[0].body.find("oauth_verifier=V"), std::string::npos) << exchanges[0].body;

  service.script("/services/rest/", CFakeService::reply(200, R"({"stat":"ok","photosets":{"photoset":[]}})"));
  auto* flickrPortal = veko::castTo<flickr::CPortal>(made.get());
  ASSERT_TRUE(flickrPortal);
  P<flickr::CPhotosets> sets = flickrPortal->getPhotosets();
  ASSERT_TRUE(sets);
  EXPECT_EQ(sets->getPhotosets()->getCount(), 0);
  auto rest = service.requestsTo("/services/rest/");
  ASSERT_FALSE(rest.empty());
  EXPECT_NE(rest[0].path.find("oauth_token=AT"), std::string::npos) << rest[0].path;
}

} // namespace
