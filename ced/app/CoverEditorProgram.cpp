// covereditor: the cover editor as a program of its own.
//   covereditor [--theme-editor] [--screenshot FILE] [PROJECT]
// --theme-editor starts the theme editor; PROJECT is opened at the start;
// --screenshot writes the window to FILE (PNG) once it is shown and ends.
#include <cstdio>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/image.h>
#include <wx/timer.h>

#include "ced/app/CApp.h"
#include "wxutil/AssertionLog.h"

namespace {

class CCoverEditorProgram : public wxApp {
public:
  bool OnInit() override {
    wxutil::logWxAssertions("ced");
    SetAppName(ced::CApp::ProductName);
    SetVendorName("Brindlex");
    wxCmdLineParser parser(argc, argv);
    parser.AddSwitch("", "theme-editor", "start the theme editor");
    parser.AddOption("", "screenshot", "write the window to this PNG file once shown, then end");
    parser.AddParam("project file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
    if (parser.Parse() != 0) return false;
    veko::P<ced::CApp> app = ced::CApp::getInstance();
    if (parser.Found("theme-editor")) app->setMode(ced::CApp::ModeThemeEditor);
    if (parser.GetParamCount() > 0) app->setStartProjectFile(parser.GetParam(0));
    if (!app->onInitStandAlone()) return false;
    wxString picture;
    if (parser.Found("screenshot", &picture)) {
      screenshot = picture;
      // After the first frames are drawn.
      CallAfter([this] { timer.StartOnce(300); });
      timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { takeScreenshot(); });
    }
    return true;
  }

private:
  void takeScreenshot() {
    wxWindow* window = ced::CApp::getInstance()->getMainWindow();
    // Whatever is due is drawn first.
    for (int pass = 0; pass < 3; ++pass) {
      Yield(true);
      gdk_display_sync(gdk_display_get_default());
    }
    GdkWindow* shown = window && window->GetHandle() ? gtk_widget_get_window(window->GetHandle()) : nullptr;
    // What the screen shows there, the editor's own windows included.
    int x = 0, y = 0;
    if (shown) gdk_window_get_origin(shown, &x, &y);
    GdkPixbuf* picture = shown ? gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y,
                                                            gdk_window_get_width(shown), gdk_window_get_height(shown))
                               : nullptr;
    if (!picture || !gdk_pixbuf_save(picture, screenshot.utf8_str().data(), "png", nullptr, nullptr)) {
      std::fprintf(stderr, "covereditor: could not write %s\n", screenshot.utf8_str().data());
      failed = true;
    }
    if (picture) g_object_unref(picture);
    if (window) window->Close(true);
    ExitMainLoop();
  }

  int OnExit() override {
    // The wizard lets go of its windows while wx still runs.
    ced::CApp::getInstance()->releaseStandAlone();
    return failed ? 1 : wxApp::OnExit();
  }

  wxString screenshot;
  wxTimer timer;
  bool failed = false;
};

} // namespace

wxIMPLEMENT_APP(CCoverEditorProgram);
