/*
 * Drives one WebKitGTK web view for the program. View signals arrive in static callbacks that
 * recover the engine from their data pointer and tell the listener. Requests to the page go out as
 * script text behind the runtime's source, and runRaw turns the main loop until the answer is in.
 * Values cross as tagged JSON, written by encode and read by decode: page objects travel as
 * handles, program objects as ids kept in programs until the next page. Each load notes its
 * address first, so that decidePolicy can recognise it. After shutdown no callback reaches the
 * engine.
 */
#include "html/webkit/CWebKitEngine.h"

// GCC 12 warns wrongly about the string concatenations here (its bug 105329).
#pragma GCC diagnostic ignored "-Wrestrict"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <cstdio>
#include <random>

#include "html/browser/FormEncoding.h"
#include "html/dom/CHtmlElement.h"
#include "html/dom/CMouseEvent.h"
#include "html/engine/CPageObject.h"
#include "html/js/DomValue.h"
#include "html/js/JSON.h"
#include "html/js/Primitive.h"
#include "html/webkit/Runtime.h"
#include "veko/base/Cast.h"
#include "veko/gui/image/CRGBAImage.h"

namespace html::webkit {

using namespace engine;

namespace {

veko::String S(const char* text) { return veko::String(text); }

// Makes a script string literal. The escaping keeps a quote or line break in the text from ending
// the literal early.
std::string quote(const veko::String& text) {
  return std::string("\"") + js::JSON::escapeString(text).toStdString() + "\"";
}

std::string quote(const std::string& utf8) { return quote(veko::String::fromUTF8(utf8)); }

// Null both for a value that is no object and for a missing member. The pointer is borrowed: the
// temporary handle is gone on return, so the object must stay alive to keep the member.
js::Value* member(js::Value* object, const char* name) {
  auto* o = veko::castTo<js::Object>(object);
  if (!o || !o->hasMember(S(name))) return nullptr;
  return o->getMember(S(name)).get();
}

// Gives UTF-8, and an empty text for anything that is no string, so a caller cannot tell a missing
// member from an empty one.
std::string textOf(js::Value* v) {
  auto* s = veko::castTo<js::String>(v);
  return s ? s->getText().toStdString() : std::string();
}

// The text as read, an unpaired surrogate of page script kept.
veko::String stringOf(js::Value* v) {
  auto* s = veko::castTo<js::String>(v);
  return s ? s->getText() : veko::String::emptyUTF8();
}

// Anything but a number reads as 0, a missing member included.
double numberOf(js::Value* v) {
  auto* n = veko::castTo<js::Number>(v);
  return n ? n->getValue() : 0;
}

// Each digit takes the low four bits of one draw, so 32 digits make 128 random bits.
std::string newToken() {
  std::random_device device;
  std::string token;
  static const char digits[] = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) token += digits[device() & 15];
  return token;
}

// Shared by runRaw, which waits, and the evaluated callback, which fills it in. It lives on the
// heap because the callback may come after the waiter has given up; exactly one of the two frees
// it.
struct Evaluation {
  bool done = false;
  // The waiter gave up: the callback frees the evaluation.
  bool abandoned = false;
  // Stays empty when the script's result is no string.
  std::string result;
  // Empty means that the evaluation succeeded.
  std::string error;
};

// Ends a wait at its deadline.
gboolean markTimedOut(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  // The source removes itself once it has fired, so waitFor must not remove it a second time.
  return G_SOURCE_REMOVE;
}

} // namespace

// The GLib callbacks: each catches what the program throws, so nothing unwinds through WebKit.
struct CWebKitEngine::Glue {
  // Runs f and gives the fallback if it throws. The fallback has f's own return type, which is why
  // callbacks without a result return a dummy 0.
  template <class F>
  static auto safe(F&& f, decltype(f()) fallback) -> decltype(f()) {
    try {
      return f();
    } catch (...) {
      return fallback;
    }
  }

  // Receives what page script posts to the registered handler. Anything but a string is dropped; a
  // string goes to onMessage, which checks its token.
  static void message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    safe([&] {
      JSCValue* value = webkit_javascript_result_get_js_value(result);
      if (!jsc_value_is_string(value)) return 0;
      gchar* text = jsc_value_to_string(value);
      std::string json = text ? text : "";
      // jsc_value_to_string gives memory the caller owns, so it is freed once copied.
      g_free(text);
      static_cast<CWebKitEngine*>(self)->onMessage(json);
      return 0;
    }, 0);
  }

  // Passes the stages of a load on to the listener, in the order WebKit reports them.
  static void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<CWebKitEngine*>(data);
    safe([&] {
      veko::String url = veko::String::fromUTF8(webkit_web_view_get_uri(view) ? webkit_web_view_get_uri(view) : "");
      if (self->formPage) {
        // While postForm's helper page is up, about: addresses belong to it and are not told. The
        // first other address is the form's target and ends that state.
        if (url.startsWith(veko::String("about:"))) return 0;
        self->formPage = false;
      }
      if (!self->listener) return 0;
      switch (event) {
        case WEBKIT_LOAD_STARTED: self->listener->onLoad(ELoadEvent::Started, url); break;
        case WEBKIT_LOAD_REDIRECTED: self->listener->onLoad(ELoadEvent::Redirected, url); break;
        case WEBKIT_LOAD_COMMITTED: {
          // A new document: the old page's objects and copies are gone.
          self->clearPage();
          self->listener->onLoad(ELoadEvent::Committed, url);
          WebKitWebResource* main = webkit_web_view_get_main_resource(view);
          WebKitURIResponse* response = main ? webkit_web_resource_get_response(main) : nullptr;
          // A load without a response counts as status 0 and so never as an error.
          guint status = response ? webkit_uri_response_get_status_code(response) : 0;
          // The listener is tested again because onLoad may have shut the engine down, which
          // clears it. With status 404, for instance, onLoadError is asked, and false stops the
          // load.
          if (status >= 400 && self->listener &&
              !self->listener->onLoadError(SLoadError{url, static_cast<int32_t>(status), veko::String()}))
            webkit_web_view_stop_loading(view);
          break;
        }
        case WEBKIT_LOAD_FINISHED: self->listener->onLoad(ELoadEvent::Finished, url); break;
      }
      return 0;
    }, 0);
  }

  static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
    auto* self = static_cast<CWebKitEngine*>(data);
    // A failed load brings no response to match, so a remembered address would wrongly silence a
    // later navigation to the same page.
    self->toldTopPage.clear();
    return safe([&]() -> gboolean {
      // A load the program stopped, or one it handed elsewhere, is no failure.
      if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
          g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
        return FALSE;
      self->formPage = false;
      // The value has its top bit set and is negative as an int32_t: 0x800C0004 becomes
      // -2146697212. It stands unless one of the two tests below finds a closer match.
      int32_t status = static_cast<int32_t>(0x800C0004);  // cannot connect
      if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL))
        status = static_cast<int32_t>(0x800C000D);
      else if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST))
        status = static_cast<int32_t>(0x800C0005);
      // A refused error shows no error page: TRUE tells the view it was handled.
      bool allowed = !self->listener ||
                     self->listener->onLoadError(SLoadError{veko::String::fromUTF8(uri ? uri : ""), status,
                                                            veko::String::fromUTF8(error ? error->message : "")});
      // FALSE lets WebKit go on to its own error page.
      return allowed ? FALSE : TRUE;
    }, FALSE);
  }

  // With the setting BRINDLEX_CA_BUNDLE, the certificates that file holds
  // are trusted here as the HTTP client trusts them: a server whose chain
  // they sign, and that fails no other check, is allowed for its host and
  // its page loaded again. A form post is not sent twice: it fails once.
  static gboolean tlsErrors(WebKitWebView* view, gchar* uri, GTlsCertificate* certificate,
                            GTlsCertificateFlags errors, gpointer data) {
    auto* self = static_cast<CWebKitEngine*>(data);
    return safe([&]() -> gboolean {
      const char* bundle = std::getenv("BRINDLEX_CA_BUNDLE");
      // The flags are a bit set and are compared whole: a certificate that is also expired, say,
      // carries a further bit and is turned down here.
      if (errors != G_TLS_CERTIFICATE_UNKNOWN_CA || !bundle || !*bundle || !uri || !certificate) return FALSE;
      GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
      std::string host = parsed && g_uri_get_host(parsed) ? g_uri_get_host(parsed) : "";
      if (parsed) g_uri_unref(parsed);
      // insert reports false for a host seen before, so each host gets one try. Without that, a
      // load that kept failing would be started again without end.
      if (host.empty() || !self->trustedHosts.insert(host).second || !signedByBundle(certificate, bundle)) return FALSE;
      webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(view), certificate, host.c_str());
      // The host is allowed by now, but loading the address again would send a GET without the
      // form's fields. FALSE lets the failure be reported, and the program can post again.
      if (self->postedTo == uri) return FALSE;
      webkit_web_view_load_uri(view, uri);
      return TRUE;
    }, FALSE);
  }

  // A result of 0 means that no check failed against that one authority. No host identity is
  // passed, so names are not compared here; the caller has already seen that an unknown authority
  // was the sole complaint.
  static bool signedByBundle(GTlsCertificate* certificate, const char* bundle) {
    // An unreadable file gives a null list, and the answer is then false.
    GList* authorities = g_tls_certificate_list_new_from_file(bundle, nullptr);
    bool signedBy = false;
    for (GList* it = authorities; it && !signedBy; it = it->next)
      signedBy = g_tls_certificate_verify(certificate, nullptr, G_TLS_CERTIFICATE(it->data)) == 0;
    // Both the list and the reference it holds on each certificate are ours to free.
    g_list_free_full(authorities, g_object_unref);
    return signedBy;
  }

  // WebKit names no frame in a navigation action (its frame name is that of
  // a new window's target only); the response of a load tells whether it is
  // the top page's. So a navigation the program itself started in the top
  // page, or a link followed there, is told as the top page's at once, before
  // its request; any other as a frame's, and again, as the top page's and
  // marked as told from its response, when its response shows it is: the
  // listeners can still refuse it before the page is committed.
  static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                               gpointer data) {
    auto* self = static_cast<CWebKitEngine*>(data);
    // A response is judged apart, since it alone tells whether the address is the top page's.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return decideResponse(self, WEBKIT_RESPONSE_POLICY_DECISION(decision));
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
      return FALSE;
    return safe([&]() -> gboolean {
      auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
      WebKitURIRequest* request = webkit_navigation_action_get_request(action);
      std::string uri = webkit_uri_request_get_uri(request) ? webkit_uri_request_get_uri(request) : "";
      bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
      const bool redirect = webkit_navigation_action_is_redirect(action);
      // Compared as text, so programLoad must hold the address as WebKit writes it. A redirect
      // never counts as the program's own load, even to the same address.
      const bool programs = !redirect && !self->programLoad.empty() && uri == self->programLoad;
      const bool followed = !redirect && !self->followedLink.empty() && uri == self->followedLink;
      // A followed link's navigation is the next one, or none.
      self->followedLink.clear();
      bool topPage = newWindow || programs || followed;
      if (topPage && !newWindow) {
        // Used up by the first match: a later navigation to the same address by the page itself is
        // not taken for the program's.
        if (programs) self->programLoad.clear();
        // decideResponse finds the address here and does not ask the listener a second time.
        self->toldTopPage = uri;
      } else if (!topPage) {
        // Frames' addresses never meet a top page's response: the latest few suffice.
        if (self->toldAsFrames.size() >= 64) self->toldAsFrames.clear();
        self->toldAsFrames.insert(uri);
      }
      // The form helper page is let through unasked; the listener hears of the form's target
      // instead.
      bool allowed = (self->formPage && uri.rfind("about:", 0) == 0) || !self->listener ||
                     self->listener->onNavigation(SNavigation{veko::String::fromUTF8(uri), topPage, newWindow});
      if (newWindow) {
        // No second window: an allowed one is shown in place.
        webkit_policy_decision_ignore(decision);
        // The load started here comes back to this function as a plain top page navigation, so the
        // listener is asked once more, with newWindow false.
        if (allowed && !uri.empty()) self->loadInTopPage(uri);
      } else if (allowed) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      // TRUE says the decision is made, whether used or ignored.
      return TRUE;
    }, FALSE);
  }

  // Say the program loads A and the server redirects to B. A is told as the top page, B as a
  // frame's. When B's response arrives, toldTopPage still holds A, so B is told again, now as the
  // top page's and with toldAsFrame set.
  static gboolean decideResponse(CWebKitEngine* self, WebKitResponsePolicyDecision* decision) {
    // FALSE leaves frames and subresources to WebKit's default handling.
    if (!webkit_response_policy_decision_is_main_frame_main_resource(decision)) return FALSE;
    return safe([&]() -> gboolean {
      WebKitURIRequest* request = webkit_response_policy_decision_get_request(decision);
      std::string uri = request && webkit_uri_request_get_uri(request) ? webkit_uri_request_get_uri(request) : "";
      bool told = uri == self->toldTopPage;
      // Cleared whether it matched or not, because it speaks for a single top page load.
      self->toldTopPage.clear();
      // erase returns how many entries it removed, so this both asks and forgets.
      bool toldAsFrame = self->toldAsFrames.erase(uri) > 0;
      if (told || !self->listener ||
          self->listener->onNavigation(SNavigation{veko::String::fromUTF8(uri), true, false, toldAsFrame}))
        return FALSE;
      webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
      return TRUE;
    }, FALSE);
  }

  static void titleChanged(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<CWebKitEngine*>(data);
    safe([&] {
      if (self->listener) self->listener->onTitle(self->getTitle());
      return 0;
    }, 0);
  }

  static void progressChanged(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<CWebKitEngine*>(data);
    safe([&] {
      if (self->listener) self->listener->onProgress(webkit_web_view_get_estimated_load_progress(self->view));
      return 0;
    }, 0);
  }

  static void close(WebKitWebView* view, gpointer data) {
    auto* self = static_cast<CWebKitEngine*>(data);
    safe([&] {
      // Without a listener, or when it declines, a page's request to close does nothing.
      if (!self->listener || !self->listener->onCloseRequest()) return 0;
      // Closed as the user would close it: the window's owner may still keep it.
      GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
      // gtk_widget_get_toplevel returns the topmost widget even when that is no window, so both
      // tests are needed before the cast.
      if (gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top)) gtk_window_close(GTK_WINDOW(top));
      return 0;
    }, 0);
  }

  // Connected handlers run before the view's own, so TRUE keeps the key from reaching the page.
  static gboolean keyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<CWebKitEngine*>(data);
    return safe([&]() -> gboolean {
      if (!self->listener) return FALSE;
      SKeyEvent key;
      key.keyval = event->keyval;
      key.modifiers = event->state;
      return self->listener->onKey(key) ? TRUE : FALSE;
    }, FALSE);
  }

  // Wheel turns go through onKey too, marked by the wheel flag, so one listener method handles
  // both kinds of input.
  static gboolean scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    auto* self = static_cast<CWebKitEngine*>(data);
    return safe([&]() -> gboolean {
      if (!self->listener) return FALSE;
      SKeyEvent key;
      key.wheel = true;
      key.modifiers = event->state;
      key.wheelDelta = event->direction == GDK_SCROLL_UP ? 1 : event->direction == GDK_SCROLL_DOWN ? -1 : event->delta_y;
      return self->listener->onKey(key) ? TRUE : FALSE;
    }, FALSE);
  }

  // TRUE suppresses the menu. With contextMenuInTextOnly set it appears on editable content only;
  // a missing hit result counts as not editable.
  static gboolean contextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit, gpointer data) {
    auto* self = static_cast<CWebKitEngine*>(data);
    bool editable = hit && webkit_hit_test_result_context_is_editable(hit);
    return self->options.contextMenuInTextOnly && !editable ? TRUE : FALSE;
  }

  // TRUE claims the dialog as handled, so WebKit shows none.
  static gboolean scriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer data) {
    return static_cast<CWebKitEngine*>(data)->options.silent ? TRUE : FALSE;
  }

  // Completes one runRaw call from the main loop. A script that yields no string leaves both texts
  // empty.
  static void evaluated(GObject* source, GAsyncResult* result, gpointer data) {
    auto* evaluation = static_cast<Evaluation*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (value) {
      if (jsc_value_is_string(value)) {
        gchar* text = jsc_value_to_string(value);
        evaluation->result = text ? text : "";
        g_free(text);
      }
      g_object_unref(value);
    } else {
      evaluation->error = error ? error->message : "evaluation failed";
    }
    if (error) g_error_free(error);
    // Set after the result and the error are in place, since the waiter reads them as soon as it
    // sees this flag.
    evaluation->done = true;
    // Nobody waits any more, so the evaluation has no other owner.
    if (evaluation->abandoned) delete evaluation;
  }

  // Finishing is needed even when nobody wants the answer: it hands over a value or an error that
  // has to be released.
  static void ignored(GObject* source, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (value) g_object_unref(value);
    if (error) g_error_free(error);
  }

  // done is kept apart from surface because a failed snapshot finishes too, with a null surface.
  struct Snapshot {
    bool done = false;
    cairo_surface_t* surface = nullptr;
  };

  static void snapshotTaken(GObject* source, GAsyncResult* result, gpointer data) {
    auto* shot = static_cast<Snapshot*>(data);
    GError* error = nullptr;
    shot->surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (error) g_error_free(error);
    shot->done = true;
  }
};

veko::P<CWebKitEngine> CWebKitEngine::create() {
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  // A new widget has a floating reference. Sinking it makes it ours; the constructor then takes
  // the engine's own, and ours is dropped below.
  g_object_ref_sink(view);
  veko::P<CWebKitEngine> engine(new CWebKitEngine(view), veko::adoptRef);
  g_object_unref(view);
  return engine;
}

// The token has to exist before connect runs, because connect installs the runtime script built
// from it.
CWebKitEngine::CWebKitEngine(WebKitWebView* view) : view(view), token(newToken()) {
  g_object_ref(view);
  connect();
}

// shutdown still works on the view, so the engine's reference is dropped only after it.
CWebKitEngine::~CWebKitEngine() {
  shutdown();
  g_object_unref(view);
}

GtkWidget* CWebKitEngine::getWidget() const noexcept { return GTK_WIDGET(view); }

void CWebKitEngine::connect() {
  auto* manager = webkit_web_view_get_user_content_manager(view);
  contentManager = manager;
  // This must stay the first entry of signals: shutdown disconnects index 0 from the content
  // manager and the others from the view. The detail after the two colons has to equal the handler
  // name registered next.
  signals.push_back(g_signal_connect(manager, "script-message-received::brindlex", G_CALLBACK(Glue::message), this));
  webkit_user_content_manager_register_script_message_handler(manager, MessageHandlerName);
  // Called here for its second half, which installs the runtime script.
  removeUserScripts();
  signals.push_back(g_signal_connect(view, "load-changed", G_CALLBACK(Glue::loadChanged), this));
  signals.push_back(g_signal_connect(view, "load-failed", G_CALLBACK(Glue::loadFailed), this));
  signals.push_back(g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(Glue::tlsErrors), this));
  signals.push_back(g_signal_connect(view, "decide-policy", G_CALLBACK(Glue::decidePolicy), this));
  signals.push_back(g_signal_connect(view, "notify::title", G_CALLBACK(Glue::titleChanged), this));
  signals.push_back(g_signal_connect(view, "notify::estimated-load-progress", G_CALLBACK(Glue::progressChanged), this));
  signals.push_back(g_signal_connect(view, "close", G_CALLBACK(Glue::close), this));
  signals.push_back(g_signal_connect(view, "key-press-event", G_CALLBACK(Glue::keyPress), this));
  signals.push_back(g_signal_connect(view, "scroll-event", G_CALLBACK(Glue::scroll), this));
  signals.push_back(g_signal_connect(view, "context-menu", G_CALLBACK(Glue::contextMenu), this));
  signals.push_back(g_signal_connect(view, "script-dialog", G_CALLBACK(Glue::scriptDialog), this));
}

// Freezing and thawing are counted by GDK and must pair up. frozenWindow records the one freeze in
// force, so repeated calls with the same argument change nothing.
void CWebKitEngine::setPaintingFrozen(bool frozen) {
  if (frozenWindow) {
    if (frozen) return;
    gdk_window_thaw_updates(frozenWindow);
    g_object_unref(frozenWindow);
    frozenWindow = nullptr;
    return;
  }
  // A view not yet realised has no window to freeze.
  GdkWindow* window = frozen ? gtk_widget_get_window(GTK_WIDGET(view)) : nullptr;
  if (!window) return;
  // The reference keeps the window alive until the thaw, even if the view gets another window
  // meanwhile.
  frozenWindow = GDK_WINDOW(g_object_ref(window));
  gdk_window_freeze_updates(frozenWindow);
}

void CWebKitEngine::shutdown() {
  // The destructor calls this again after an explicit shutdown; the second call must not
  // disconnect anything twice.
  if (down) return;
  down = true;
  // Done while the view is still whole, since a freeze left behind would never be undone.
  setPaintingFrozen(false);
  // Cleared before the steps below, so nothing they set off can reach the listener.
  listener = nullptr;
  auto* manager = static_cast<WebKitUserContentManager*>(contentManager);
  for (size_t i = 0; i < signals.size(); ++i) {
    g_signal_handler_disconnect(i == 0 ? static_cast<gpointer>(manager) : static_cast<gpointer>(view), signals[i]);
  }
  signals.clear();
  webkit_user_content_manager_unregister_script_message_handler(manager, MessageHandlerName);
  webkit_user_content_manager_remove_all_scripts(manager);
  // Stopping can raise load signals; by now they are disconnected.
  webkit_web_view_stop_loading(view);
  clearPage();
}

void CWebKitEngine::clearPage() {
  // The pending releases name handles of the old page, which mean nothing in the new one.
  released.clear();
  // Moved out first: destroying program objects can run code that comes back to the engine, and it
  // then finds empty maps. The objects go when this local leaves scope.
  auto gone = std::move(programs);
  programs.clear();
  programIds.clear();
}

namespace {

// The address as WebKit writes it in its requests.
std::string normalized(const std::string& url) {
  // Goes through a throwaway request so that the text can be compared directly with the addresses
  // decidePolicy sees.
  WebKitURIRequest* request = webkit_uri_request_new(url.c_str());
  std::string text = webkit_uri_request_get_uri(request) ? webkit_uri_request_get_uri(request) : url;
  g_object_unref(request);
  return text;
}

} // namespace

void CWebKitEngine::loadInTopPage(const std::string& uri) {
  // Set before the load starts; otherwise its navigation would be told as a frame's.
  programLoad = normalized(uri);
  webkit_web_view_load_uri(view, uri.c_str());
}

void CWebKitEngine::navigate(const veko::String& url, const std::vector<SHeader>& headers) {
  WebKitURIRequest* request = webkit_uri_request_new(url.toStdString().c_str());
  programLoad = webkit_uri_request_get_uri(request) ? webkit_uri_request_get_uri(request) : "";
  // May be null, in which case the loop below skips every header.
  SoupMessageHeaders* soupHeaders = webkit_uri_request_get_http_headers(request);
  for (const auto& h : headers) {
    // The agent travels in the settings; WebKit owns the other standard headers.
    if (h.name.equalsIgnoreCase(S("User-Agent")) || !soupHeaders) continue;
    // Replaces rather than appends, so the last of several headers with the same name wins.
    soup_message_headers_replace(soupHeaders, h.name.toStdString().c_str(), h.value.toStdString().c_str());
  }
  webkit_web_view_load_request(view, request);
  g_object_unref(request);
}

void CWebKitEngine::postForm(const veko::String& url, const std::vector<SFormField>& fields,
                             const std::vector<SHeader>&) {
  // WebKit has no request body for the program to set: a form of hidden
  // fields that submits itself sends the same names and values.
  std::string page = "<!DOCTYPE html><html><body><form id=\"f\" method=\"post\" "
                     "enctype=\"application/x-www-form-urlencoded\" accept-charset=\"UTF-8\"></form><script>"
                     "const f=document.getElementById('f');f.action=" + quote(url) + ";";
  for (const auto& field : fields) {
    // Each field gets a block of its own, so that every one can declare the const i again.
    page += "{const i=document.createElement('input');i.type='hidden';i.name=" + quote(field.name) +
            ";i.value=" + quote(field.value) + ";f.appendChild(i);}";
  }
  page += "f.submit();</script></body></html>";
  // Set before the load, so that the helper page's own navigation and load events already find it.
  formPage = true;
  // Holds the form's target, not about:blank: the submit that follows is then recognised as the
  // program's load. postedTo tells tlsErrors not to repeat it.
  programLoad = postedTo = normalized(url.toStdString());
  webkit_web_view_load_html(view, page.c_str(), "about:blank");
}

void CWebKitEngine::loadHTML(const veko::String& html, const veko::String& baseUrl) {
  std::string base = baseUrl.isEmpty() ? std::string("about:blank") : baseUrl.toStdString();
  // WebKit reports this load under the base address, so that is the address to expect.
  programLoad = normalized(base);
  webkit_web_view_load_html(view, html.toStdString().c_str(), base.c_str());
}

// Gives true only when the page answers with true. An error raised in the page is thrown, not
// turned into false.
bool CWebKitEngine::navigateFrame(const veko::String& target, const veko::String& url,
                                  const std::vector<SFormField>& fields) {
  std::string list = "[";
  // Builds a list of pairs: the fields a=1 and b=2 become [["a","1"],["b","2"]].
  for (size_t i = 0; i < fields.size(); ++i)
    list += (i ? ",[" : "[") + quote(fields[i].name) + "," + quote(fields[i].value) + "]";
  list += "]";
  veko::P<js::Value> answer = run("frame(" + quote(target) + "," + quote(url) + "," + list + ")");
  auto* found = veko::castTo<js::Boolean>(answer.get());
  return found && found->getValue();
}

void CWebKitEngine::stop() { webkit_web_view_stop_loading(view); }
void CWebKitEngine::reload() {
  const gchar* uri = webkit_web_view_get_uri(view);
  // The view's address is already in WebKit's own form and needs no normalizing.
  programLoad = uri ? uri : "";
  webkit_web_view_reload(view);
}
bool CWebKitEngine::isLoading() { return webkit_web_view_is_loading(view); }

veko::String CWebKitEngine::getURL() {
  // Null before the first load, which gives an empty text.
  const gchar* uri = webkit_web_view_get_uri(view);
  return veko::String::fromUTF8(uri ? uri : "");
}

veko::String CWebKitEngine::getTitle() {
  const gchar* title = webkit_web_view_get_title(view);
  return veko::String::fromUTF8(title ? title : "");
}

void CWebKitEngine::setUserAgent(const veko::String& agent) {
  webkit_settings_set_user_agent(webkit_web_view_get_settings(view), agent.toStdString().c_str());
}

veko::String CWebKitEngine::getUserAgent() {
  return veko::String::fromUTF8(webkit_settings_get_user_agent(webkit_web_view_get_settings(view)));
}

// The zoom is worked out anew on each call, so turning dpiAware off brings it back to 1.
void CWebKitEngine::setOptions(const SEngineOptions& newOptions) {
  options = newOptions;
  double zoom = 1.0;
  if (options.dpiAware) {
    double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
    // At 120 dpi the zoom is 120 / 96 = 1.25. GDK reports -1 when no resolution is set, and the
    // zoom then stays at 1.
    if (dpi > 0) zoom = dpi / 96.0;
  }
  webkit_web_view_set_zoom_level(view, zoom);
  if (!options.dropTarget) gtk_drag_dest_unset(GTK_WIDGET(view));
}

// Turns the main loop instead of blocking, so signals, page calls and listener code run while the
// caller waits. A caller must expect the engine's state to have changed on return.
bool CWebKitEngine::waitFor(const std::function<bool()>& condition, int32_t timeout) {
  bool timedOut = false;
  // A timeout below 0 counts as 0. The timer also wakes the blocking iteration, which might
  // otherwise sleep past the deadline.
  guint source = g_timeout_add(static_cast<guint>(std::max(timeout, 0)), markTimedOut, &timedOut);
  while (!condition() && !timedOut) g_main_context_iteration(nullptr, TRUE);
  // The timer points at a local variable, so it must not outlive this function.
  if (!timedOut) g_source_remove(source);
  // Asked once more, so an answer that came in together with the deadline still counts.
  return condition();
}

// Sends the script and waits for its text. A negative timeout means timeoutMs. A closed engine and
// a missed deadline throw CException, a failed script js::Error, and attempt relies on that
// difference.
std::string CWebKitEngine::runRaw(const std::string& script, int32_t timeout) {
  if (down) throw veko::CException(S("The browser is closed"), veko::String());
  std::string full = runtimeSource(token);
  // Queued releases travel in front of the script: handles 4 and 9 add __bx.release([4,9]); and
  // the queue is emptied.
  if (!released.empty()) {
    full += "__bx.release([";
    for (size_t i = 0; i < released.size(); ++i) full += (i ? "," : "") + std::to_string(released[i]);
    full += "]);";
    released.clear();
  }
  full += script;
  auto* evaluation = new Evaluation();
  GCancellable* cancellable = g_cancellable_new();
  webkit_web_view_evaluate_javascript(view, full.c_str(), static_cast<gssize>(full.size()), nullptr, nullptr,
                                      cancellable, Glue::evaluated, evaluation);
  bool done = waitFor([&] { return evaluation->done; }, timeout < 0 ? timeoutMs : timeout);
  if (!done) {
    g_cancellable_cancel(cancellable);
    g_object_unref(cancellable);
    // From here on the callback owns the evaluation, and this function must not touch it again.
    evaluation->abandoned = true;
    throw veko::CException(S("The page did not answer in time"), veko::String());
  }
  g_object_unref(cancellable);
  // The callback has run, so ownership is back here; the pointer frees the evaluation on the throw
  // below as well.
  std::unique_ptr<Evaluation> finished(evaluation);
  if (!finished->error.empty()) throw js::Error(S("Error"), veko::String::fromUTF8(finished->error));
  return finished->result;
}

// Opens the runtime's envelope: a member err is decoded and thrown as js::Error, otherwise the
// member ok is the answer, still in its tagged form if it has one.
veko::P<js::Value> CWebKitEngine::decodeText(const std::string& json) {
  veko::P<js::Value> envelope = js::JSON::parseUTF8(json);
  if (js::Value* error = member(envelope.get(), "err")) {
    veko::P<js::Value> thrown = decode(error);
    throw js::Error(thrown.get());
  }
  // The returned pointer is made before the envelope is destroyed, so the answer outlives it.
  return member(envelope.get(), "ok");
}

// The answer is not decoded: names or flags are read as plain JSON, while callers that expect a
// script value pass it through decode.
veko::P<js::Value> CWebKitEngine::run(const std::string& call, int32_t timeout) {
  return decodeText(runRaw("__bx." + call, timeout));
}

// Turns an error raised in the page into an empty optional. A closed engine or a missed deadline
// is thrown on to the caller.
std::optional<veko::P<js::Value>> CWebKitEngine::attempt(const std::string& call) {
  try {
    return run(call);
  } catch (const js::Error&) {
    return std::nullopt;
  }
}

// Turns a tagged value from the page into a program value. The tag in t chooses the case; an
// unknown tag ends up as a plain page object with the handle in id.
veko::P<js::Value> CWebKitEngine::decode(js::Value* e) {
  std::string t = textOf(member(e, "t"));
  if (t == "u") return js::makeUndefined();
  // Script null, and a value without a tag, become a null pointer rather than a Null object.
  if (t == "n" || t.empty()) return nullptr;
  if (t == "s") return js::makeString(stringOf(member(e, "v")));
  if (t == "d") return js::makeNumber(numberOf(member(e, "v")));
  // For numbers JSON cannot write, sent as text: strtod reads NaN and Infinity.
  if (t == "D") return js::makeNumber(std::strtod(textOf(member(e, "v")).c_str(), nullptr));
  if (t == "b") {
    auto* b = veko::castTo<js::Boolean>(member(e, "v"));
    return js::makeBoolean(b && b->getValue());
  }
  auto id = static_cast<Handle>(numberOf(member(e, "id")));
  if (t == "p") {
    // A program object that comes back is the very object that was sent, not a wrapper. Its id is
    // unknown once clearPage has run, and then it reads as undefined.
    auto it = programs.find(id);
    return it == programs.end() ? js::makeUndefined() : it->second;
  }
  if (t == "e") {
    veko::P<js::Value> element;
    js::newDomElement(element, createHtmlElement(this, id));
    return element;
  }
  if (t == "m") {
    veko::P<js::Value> event;
    Point screen{static_cast<int32_t>(numberOf(member(e, "sx"))), static_cast<int32_t>(numberOf(member(e, "sy")))};
    Point client{static_cast<int32_t>(numberOf(member(e, "cx"))), static_cast<int32_t>(numberOf(member(e, "cy")))};
    js::newHtmlMouseEvent(event, veko::P<IHtmlMouseEvent>(
                                     new CMouseEvent(veko::String::fromUTF8(textOf(member(e, "type"))), screen, client,
                                                     static_cast<int32_t>(numberOf(member(e, "b")))),
                                     veko::adoptRef));
    return event;
  }
  EPageKind kind = t == "a" ? EPageKind::Array : t == "f" ? EPageKind::Function : EPageKind::Object;
  return makePageValue(this, id, kind);
}

// An object keeps one id for as long as the page lives, so the page can recognise it when it is
// sent again. The entry in programs also holds the object, which keeps the raw pointer used as key
// in programIds from being reused.
int64_t CWebKitEngine::registerProgram(js::Value* value) {
  auto it = programIds.find(value);
  if (it != programIds.end()) return it->second;
  // The counter goes on across pages, so an id left over from an old page does not hit a new
  // object.
  int64_t id = nextProgram++;
  programs[id] = value;
  programIds[value] = id;
  return id;
}

// The counterpart of decode: the number 3 becomes an object with t "d" and v 3. Program objects
// are copied with their members and elements, recursively, each under its id.
veko::P<js::Value> CWebKitEngine::encodeValue(js::Value* value, std::map<js::Value*, int64_t>& seen) {
  veko::P<js::BasicObject> e = js::makeObject();
  auto set = [&](const char* name, const veko::P<js::Value>& v) { e->setMember(S(name), v.get()); };
  auto type = [&](const char* t) { set("t", js::makeString(S(t))); };
  if (!value || veko::castTo<js::Null>(value)) {
    type("n");
  } else if (veko::castTo<js::Undefined>(value)) {
    type("u");
  } else if (auto* s = veko::castTo<js::String>(value)) {
    type("s");
    set("v", js::makeString(s->getText()));
  } else if (auto* n = veko::castTo<js::Number>(value)) {
    bool finite = std::isfinite(n->getValue());
    // JSON has no form for infinity and NaN, so they go as text: infinity is sent with tag D and
    // the text inf.
    type(finite ? "d" : "D");
    set("v", finite ? js::makeNumber(n->getValue()) : js::makeString(n->toString()));
  } else if (auto* b = veko::castTo<js::Boolean>(value)) {
    type("b");
    set("v", js::makeBoolean(b->getValue()));
  } else if (auto* page = veko::castTo<CPageObject>(value); page && page->getEngine() == this) {
    // The page's own object goes back as its handle, so the page gets the original. One that
    // belongs to another engine does not enter this branch.
    type("h");
    set("id", js::makeNumber(static_cast<double>(page->getHandle())));
  } else if (auto* element = veko::castTo<js::DomElement>(value)) {
    auto* wrapper = veko::castTo<CHtmlElement>(element->getElement().get());
    // A handle has meaning only within the engine that gave it out, so an element of another
    // engine is refused.
    if (!wrapper || wrapper->getEngine() != this)
      throw veko::CInvalidArgError(S("value is of unknown type"), S("convertValueToIDispatch"));
    type("h");
    set("id", js::makeNumber(static_cast<double>(wrapper->getHandle())));
  } else if (auto* object = veko::castTo<js::Object>(value)) {
    // A copy for the page; its functions call back into the program.
    int64_t id = registerProgram(value);
    type("p");
    set("id", js::makeNumber(static_cast<double>(id)));
    // A second meeting sends the id alone. This ends the recursion on objects that refer to
    // themselves.
    if (seen.count(value)) return e;
    // Entered before the children are visited, or a cycle would not be noticed.
    seen[value] = id;
    bool function = veko::castTo<js::Function>(value) != nullptr;
    // A function is marked as one even if it were an array too; the elements are sent for anything
    // that is an array.
    auto* array = veko::castTo<js::Array>(value);
    set("kind", js::makeString(S(function ? "f" : array ? "a" : "o")));
    if (array) {
      veko::P<js::BasicArray> elements = js::makeArray();
      // The same seen map goes down into every child, so an object shared by two elements is
      // copied once.
      for (int32_t i = 0; i < array->length(); ++i) elements->push(encodeValue(array->getAt(i).get(), seen).get());
      set("elements", elements);
    } else {
      veko::P<js::BasicObject> members = js::makeObject();
      for (const auto& name : object->getMemberNames()) {
        // Every program object has its text member; the page has its own.
        if (name.equals("toString")) continue;
        members->setMember(name, encodeValue(object->getMember(name).get(), seen).get());
      }
      set("members", members);
    }
  } else {
    throw veko::CInvalidArgError(S("value is of unknown type"), S("convertValueToIDispatch"));
  }
  return e;
}

// The map starts empty for each call, so an object sent earlier is copied again with its present
// members, under its old id. Each nesting level of the program's objects takes two of JSON's 512,
// the tagged object and its list of members, so about 256 levels fit.
std::string CWebKitEngine::encode(js::Value* value) {
  std::map<js::Value*, int64_t> seen;
  veko::P<js::Value> e = encodeValue(value, seen);
  return js::JSON::stringify(e.get()).toStdString();
}

// Does not turn the main loop and reports no failure, which makes it fit for use inside a
// callback. On a closed engine it does nothing.
void CWebKitEngine::fireAndForget(const std::string& script) {
  if (down) return;
  std::string full = runtimeSource(token) + script;
  webkit_web_view_evaluate_javascript(view, full.c_str(), static_cast<gssize>(full.size()), nullptr, nullptr, nullptr,
                                      Glue::ignored, nullptr);
}

// Handles what the runtime posts: a script error, a followed link, a finished frame, or, for any
// other kind, a call of a program function that has to be answered.
void CWebKitEngine::onMessage(const std::string& json) {
  veko::P<js::Value> message = js::JSON::parseUTF8(json);
  // Only the runtime knows the token: other script cannot pose as it.
  if (textOf(member(message.get(), "token")) != token) return;
  if (textOf(member(message.get(), "kind")) == "error") {
    SScriptError error;
    error.url = veko::String::fromUTF8(textOf(member(message.get(), "url")));
    error.line = static_cast<int32_t>(numberOf(member(message.get(), "line")));
    error.character = static_cast<int32_t>(numberOf(member(message.get(), "character")));
    error.message = veko::String::fromUTF8(textOf(member(message.get(), "message")));
    // WebKit tells after the fact: the answer cannot stop the page's scripts.
    if (listener) (void)listener->onScriptError(error);
    return;
  }
  if (textOf(member(message.get(), "kind")) == "topLink") {
    // Kept for the next navigation, which decidePolicy then tells as the top page's at once.
    followedLink = normalized(textOf(member(message.get(), "url")));
    return;
  }
  if (textOf(member(message.get(), "kind")) == "frameLoaded") {
    if (listener) listener->onLoad(ELoadEvent::FrameFinished, veko::String::fromUTF8(textOf(member(message.get(), "url"))));
    return;
  }
  auto call = static_cast<int64_t>(numberOf(member(message.get(), "call")));
  auto fn = static_cast<int64_t>(numberOf(member(message.get(), "fn")));
  veko::String origin = veko::String::fromUTF8(textOf(member(message.get(), "origin")));
  std::string answer;
  // Everything that can fail for a call is inside: the refusal, the arguments, the function itself
  // and the encoding of its result. The page thus gets an answer under its call number either way.
  try {
    if (!listener || !listener->onPageCall(origin, true))
      throw js::Error(S("SecurityError"), S("The program refused the call"));
    auto it = programs.find(fn);
    auto* function = it == programs.end() ? nullptr : veko::castTo<js::Function>(it->second.get());
    if (!function) throw js::Error(S("TypeError"), S("The program function is gone"));
    // The function may turn the main loop, and a new page would then clear programs. This
    // reference keeps it alive until it returns.
    veko::P<js::Value> keep = it->second;
    js::Arguments args;
    if (auto* list = veko::castTo<js::Array>(member(message.get(), "args"))) {
      for (int32_t i = 0; i < list->length(); ++i) args.add(decode(list->getAt(i).get()).get());
    }
    js::Handler result = function->call(args);
    answer = "__bx.settle(" + std::to_string(call) + ",true," + encode(result.get()) + ");";
  } catch (const veko::CException& error) {
    // An error without a type is given the name Error, so the page has a name in every case.
    answer = "__bx.settle(" + std::to_string(call) + ",false,{name:" + quote(error.getType().isEmpty() ? S("Error") : error.getType()) +
             ",message:" + quote(error.getMessage()) + "});";
  } catch (const std::exception& error) {
    answer = "__bx.settle(" + std::to_string(call) + ",false,{name:\"Error\",message:" + quote(std::string(error.what())) + "});";
  }
  // Sent without waiting: a wait here would turn the main loop inside the message callback. If the
  // function closed the engine, the answer is dropped.
  fireAndForget(answer);
}

js::Handler CWebKitEngine::evaluate(const veko::String& script, int32_t timeout) {
  // The program's script travels as a string literal, so a syntax error in it cannot spoil the
  // runtime source sent in the same text. Two steps read the answer: decodeText opens the
  // envelope, decode the tagged value.
  return js::Handler(decode(decodeText(runRaw("__bx.eval(" + quote(script) + ")", timeout)).get()));
}

// Takes effect with the next document, before that document's own scripts run.
void CWebKitEngine::addUserScript(const veko::String& source, bool topFrameOnly) {
  auto* manager = static_cast<WebKitUserContentManager*>(contentManager);
  WebKitUserScript* script = webkit_user_script_new(
      source.toStdString().c_str(), topFrameOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  // The manager holds its own reference after the add, so ours is given back.
  webkit_user_script_unref(script);
  userScripts.push_back(source.toStdString());
}

// WebKit removes all scripts together, the runtime among them, so the runtime is put back
// afterwards. Scripts already run in the present document are not undone.
void CWebKitEngine::removeUserScripts() {
  auto* manager = static_cast<WebKitUserContentManager*>(contentManager);
  webkit_user_content_manager_remove_all_scripts(manager);
  userScripts.clear();
  // The runtime stays: it is in the top frame of every document from its start.
  std::string runtime = runtimeSource(token);
  WebKitUserScript* script = webkit_user_script_new(runtime.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// The DOM, one evaluation per step.

std::optional<veko::String> CWebKitEngine::getText(Handle element, EText what) {
  // The enumerator travels as its bare number, so its values are a contract with the runtime and
  // cannot be reordered on one side alone. The same holds for the other calls here that send one.
  auto v = attempt("text(" + std::to_string(element) + "," + std::to_string(static_cast<int>(what)) + ")");
  // An empty optional means that the page raised an error; an empty text is a real answer.
  if (!v) return std::nullopt;
  return veko::String::fromUTF8(textOf(v->get()));
}

bool CWebKitEngine::setText(Handle element, EText what, const veko::String& text) {
  // Success means that the page raised no error; the answer itself is not looked at.
  return attempt("setText(" + std::to_string(element) + "," + std::to_string(static_cast<int>(what)) + "," +
                 quote(text) + ")").has_value();
}

std::optional<double> CWebKitEngine::getNumber(Handle element, ENumber what) {
  auto v = attempt("number(" + std::to_string(element) + "," + std::to_string(static_cast<int>(what)) + ")");
  if (!v) return std::nullopt;
  // An answer that is no number gives 0, not an empty optional.
  return numberOf(v->get());
}

std::optional<bool> CWebKitEngine::getFlag(Handle element, EFlag what) {
  auto v = attempt("flag(" + std::to_string(element) + "," + std::to_string(static_cast<int>(what)) + ")");
  if (!v) return std::nullopt;
  auto* b = veko::castTo<js::Boolean>(v->get());
  return b && b->getValue();
}

bool CWebKitEngine::setFlag(Handle element, EFlag what, bool value) {
  return attempt("setFlag(" + std::to_string(element) + "," + std::to_string(static_cast<int>(what)) + "," +
                 (value ? "true" : "false") + ")").has_value();
}

bool CWebKitEngine::act(Handle element, EAction what) {
  return attempt("act(" + std::to_string(element) + "," + std::to_string(static_cast<int>(what)) + ")").has_value();
}

std::optional<veko::P<js::Value>> CWebKitEngine::getAttribute(Handle element, const veko::String& name) {
  auto v = attempt("attr(" + std::to_string(element) + "," + quote(name) + ")");
  if (!v) return std::nullopt;
  // Two kinds of nothing: an empty optional for an error in the page, and a filled one holding a
  // null pointer when the page answers null.
  return decode(v->get());
}

bool CWebKitEngine::setAttribute(Handle element, const veko::String& name, const veko::String& value) {
  return attempt("setAttr(" + std::to_string(element) + "," + quote(name) + "," + quote(value) + ")").has_value();
}

bool CWebKitEngine::removeAttribute(Handle element, const veko::String& name) {
  return attempt("removeAttr(" + std::to_string(element) + "," + quote(name) + ")").has_value();
}

std::optional<std::vector<veko::String>> CWebKitEngine::getAttributeNames(Handle element) {
  auto v = attempt("attrNames(" + std::to_string(element) + ")");
  // An answer that is no array is treated like an error in the page.
  auto* list = v ? veko::castTo<js::Array>(v->get()) : nullptr;
  if (!list) return std::nullopt;
  std::vector<veko::String> names;
  for (int32_t i = 0; i < list->length(); ++i) names.push_back(veko::String::fromUTF8(textOf(list->getAt(i).get())));
  return names;
}

std::optional<std::vector<std::optional<Handle>>> CWebKitEngine::query(Handle element, EQuery what,
                                                                       const veko::String& arg) {
  auto v = attempt("query(" + std::to_string(element) + "," + std::to_string(static_cast<int>(what)) + "," +
                   quote(arg) + ")");
  auto* list = v ? veko::castTo<js::Array>(v->get()) : nullptr;
  if (!list) return std::nullopt;
  std::vector<std::optional<Handle>> out;
  for (int32_t i = 0; i < list->length(); ++i) out.push_back(static_cast<Handle>(numberOf(list->getAt(i).get())));
  return out;
}

std::optional<Handle> CWebKitEngine::createElement(const veko::String& tagName) {
  auto v = attempt("create(" + quote(tagName) + ")");
  if (!v) return std::nullopt;
  return static_cast<Handle>(numberOf(v->get()));
}

bool CWebKitEngine::insertAdjacentHTML(Handle element, const veko::String& position, const veko::String& markup) {
  return attempt("insert(" + std::to_string(element) + "," + quote(position) + "," + quote(markup) + ")").has_value();
}

bool CWebKitEngine::appendChild(Handle parent, Handle child) {
  return attempt("append(" + std::to_string(parent) + "," + std::to_string(child) + ")").has_value();
}

bool CWebKitEngine::fireEvent(Handle element, const veko::String& name) {
  return attempt("fire(" + std::to_string(element) + "," + quote(name) + ")").has_value();
}

bool CWebKitEngine::attachEvent(Handle element, const veko::String& name, const veko::P<js::Function>& handler) {
  // Encoding registers the handler in programs, which keeps it alive until the page is cleared and
  // lets onMessage find it when the event fires.
  return attempt("attach(" + std::to_string(element) + "," + quote(name) + "," + encode(handler.get()) + ")")
      .has_value();
}

veko::P<veko::gui::IImage> CWebKitEngine::snapshot(int32_t maxWidth, int32_t maxHeight) {
  Glue::Snapshot shot;
  webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_FULL_DOCUMENT, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                               Glue::snapshotTaken, &shot);
  waitFor([&] { return shot.done; }, timeoutMs);
  if (!shot.done) waitFor([&] { return shot.done; }, timeoutMs);
  // Reached with no surface when the snapshot failed or did not arrive; the caller gets null.
  if (!shot.surface) return nullptr;
  // Cairo may still hold drawing back; flushing puts it into the memory read below.
  cairo_surface_flush(shot.surface);
  // For a page of 1200 by 9000 and a cap of 1000 by 1000, the image is 1000 by 1000. The stride
  // passed on stays that of the full surface, so that each row starts where it should.
  int32_t width = cairo_image_surface_get_width(shot.surface);
  int32_t height = cairo_image_surface_get_height(shot.surface);
  // Only the top-left part of a huge page: the cap bounds the memory taken.
  veko::P<veko::gui::IImage> image = veko::gui::CRGBAImage::createFromPixels(
      cairo_image_surface_get_data(shot.surface), cairo_image_surface_get_stride(shot.surface),
      std::min(width, maxWidth), std::min(height, maxHeight));
  cairo_surface_destroy(shot.surface);
  return image;
}

// Page objects.

bool CWebKitEngine::has(Handle object, const veko::String& name) {
  // Uses run, not attempt, as the other page object calls do: an error raised by the page, such as
  // one from a getter, reaches the program as js::Error.
  auto v = run("has(" + std::to_string(object) + "," + quote(name) + ")");
  auto* b = veko::castTo<js::Boolean>(v.get());
  return b && b->getValue();
}

js::Handler CWebKitEngine::get(Handle object, const veko::String& name) {
  return js::Handler(decode(run("get(" + std::to_string(object) + "," + quote(name) + ")").get()));
}

void CWebKitEngine::set(Handle object, const veko::String& name, js::Value* value) {
  // The answer is dropped, but the wait matters: an error from the page is thrown here, and the
  // change is made before the next statement.
  run("set(" + std::to_string(object) + "," + quote(name) + "," + encode(value) + ")");
}

void CWebKitEngine::remove(Handle object, const veko::String& name) {
  run("remove(" + std::to_string(object) + "," + quote(name) + ")");
}

std::vector<veko::String> CWebKitEngine::names(Handle object) {
  auto v = run("names(" + std::to_string(object) + ")");
  std::vector<veko::String> out;
  // An answer that is no array gives an empty list.
  if (auto* list = veko::castTo<js::Array>(v.get())) {
    for (int32_t i = 0; i < list->length(); ++i) out.push_back(veko::String::fromUTF8(textOf(list->getAt(i).get())));
  }
  return out;
}

js::Handler CWebKitEngine::call(Handle function, Handle thisObject, const js::Arguments& args) {
  std::string list = "[";
  // Each argument is encoded on its own, so an object passed twice is written out twice, though
  // under one id.
  for (int32_t i = 0; i < args.count(); ++i) list += (i ? "," : "") + encode(args.at(i));
  list += "]";
  return js::Handler(decode(
      run("call(" + std::to_string(function) + "," + std::to_string(thisObject) + "," + list + ")").get()));
}

js::Handler CWebKitEngine::global() {
  try {
    return js::Handler(decode(run("global()").get()));
  } catch (const veko::CException&) {
    // A page that cannot answer gives a handle holding a null pointer, which is neither Undefined
    // nor Null to the kind tests.
    return js::Handler(veko::P<js::Value>());
  }
}

// Waits for the page, unlike releaseHandle. A failure is swallowed, so callers are not told
// whether the handle was still known.
void CWebKitEngine::retainHandle(Handle object) {
  if (down) return;
  try {
    run("retain(" + std::to_string(object) + ")");
  } catch (const veko::CException&) {
  }
}

void CWebKitEngine::releaseHandle(Handle object) {
  // Sent with the next evaluation: releasing needs no round trip of its own.
  if (!down) released.push_back(object);
}

} // namespace html::webkit
