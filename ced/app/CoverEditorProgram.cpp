// covereditor: the cover editor as a program of its own.
//   covereditor [--theme-editor] [--print-to PDF] [--screenshot FILE] [PROJECT]
// --theme-editor starts the theme editor; PROJECT is opened at the start;
// --print-to prints into the PDF file instead of asking for a printer: the
// run's first print replaces the file, every later one adds its pages
// behind, and each tells on stderr what it wrote; --screenshot writes the
// window to FILE (PNG) once it is drawn and ends. --help and --version
// answer on stdout; exit codes: 0 success, 1 failure, 2 usage.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/cmdline.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgout.h>

#include "ced/app/CApp.h"
#include "ced/text/Texts.h"
#include "iwx2/SignInFrames.h"
#include "veko/gui/system/WindowSystem.h"
#include "veko/gui/win32/system/WindowSystemStartup.h"
#include "veko/log/Trace.h"
#include "wxutil/AppGuards.h"

namespace {

enum { ExitUsage = 2 };

// The program's options, for the start's parse and for the answer to --help.
void describeOptions(wxCmdLineParser& parser) {
  parser.AddSwitch("h", "help", "show this help and end", wxCMD_LINE_OPTION_HELP);
  parser.AddSwitch("", "version", "show the version and end");
  parser.AddSwitch("", "theme-editor", "start the theme editor");
  parser.AddOption("", "print-to", "print every sheet of this run into this PDF file instead of on a printer");
  parser.AddOption("", "screenshot", "write the window to this PNG file once drawn, then end");
  parser.AddParam("project file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

// The parser's complaints on stderr, each line under the program's name as
// a Unix tool writes them, so that the option at fault is told before the
// usage that follows.
class CProgramErrors : public wxMessageOutput {
public:
  void Output(const wxString& text) override {
    wxString lines = text;
    lines.Trim();
    for (const wxString& line : wxSplit(lines, '\n', '\0'))
      if (!line.empty()) std::fprintf(stderr, "covereditor: %s\n", line.utf8_str().data());
  }
};

// Help, version and wrong options are answered before any window or
// display is opened: the exit code, or -1 when the program starts.
int answerCommandLine(int argc, char** argv) {
  // The parser tells its errors through the message output wx sets up only later.
  CProgramErrors errors;
  wxMessageOutput* previous = wxMessageOutput::Set(&errors);
  wxCmdLineParser parser(argc, argv);
  describeOptions(parser);
  const int parsed = parser.Parse(false);
  wxMessageOutput::Set(previous);
  const std::string usage = parser.GetUsageString().utf8_string();
  if (parsed == -1) {
    std::fputs(usage.c_str(), stdout);
    return 0;
  }
  if (parsed != 0) {
    std::fprintf(stderr, "%s", usage.c_str());
    return ExitUsage;
  }
  if (parser.Found("version")) {
    std::printf("covereditor %s\n", COVEREDITOR_VERSION);
    return 0;
  }
  return -1;
}

class CCoverEditorProgram : public wxutil::CGuardedApp {
public:
  CCoverEditorProgram() : CGuardedApp("covereditor") {}

  bool OnInit() override {
    SetAppName(ced::CApp::ProductName);
    SetVendorName("Brindlex");
    // wx's debug records (focus bookkeeping and the like) say nothing a
    // user can act on: they reach stderr only with the debugger output on.
    if (!veko::isTraceOn()) wxLog::SetLogLevel(wxLOG_Info);
    wxCmdLineParser parser(argc, argv);
    describeOptions(parser);
    if (parser.Parse(false) != 0) return false;
    veko::P<ced::CApp> app = ced::CApp::getInstance();
    if (parser.Found("theme-editor")) app->setMode(ced::CApp::ModeThemeEditor);
    if (parser.GetParamCount() > 0) app->setStartProjectFile(parser.GetParam(0));
    wxString printFile;
    if (parser.Found("print-to", &printFile)) app->setPrintFile(printFile);
    // The window toolkit's own windows under wx's GTK: its message boxes,
    // and the browser frames in which the portals sign in.
    veko::gui::win32::installGtkWindowSystem();
    veko::gui::getWindowSystem();
    iwx2::installSignInFrames();
    if (!app->onInitStandAlone()) return false;
    wxString picture;
    if (parser.Found("screenshot", &picture)) {
      screenshot = picture;
      waitForFirstFrame();
    }
    return true;
  }

private:
  void showError(const wxString& text) const override {
    veko::P<ced::CApp> app = ced::CApp::getInstance();
    app->showMessageBox(app->getMainWindow(), text, ced::translateText("ced.Error.Title", "Error"),
                        wxOK | wxICON_ERROR);
  }

  // The picture is taken once GTK has painted the window's first frame and
  // the layout has come to rest: a fixed time after the start passes before
  // the first paint on a loaded machine, and sizers may still move the
  // controls after it. Each pass handles what is due, then has the whole
  // window painted again; two passes in a row with the same places of every
  // window make the picture.
  void waitForFirstFrame() {
    wxWindow* window = ced::CApp::getInstance()->getMainWindow();
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget) {
      CallAfter([this] { takeScreenshot(); });
      return;
    }
    if (gtk_widget_get_realized(widget)) onRealized(widget, this);
    else g_signal_connect(widget, "realize", G_CALLBACK(onRealized), this);
  }
  static void onRealized(GtkWidget* widget, gpointer self) {
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(onRealized), self);
    static_cast<CCoverEditorProgram*>(self)->paintAgain(widget);
  }
  void paintAgain(GtkWidget* widget) {
    GdkFrameClock* clock = gdk_window_get_frame_clock(gtk_widget_get_window(widget));
    g_signal_connect(clock, "after-paint", G_CALLBACK(onAfterPaint), this);
    gtk_widget_queue_draw(widget);
  }
  static void onAfterPaint(GdkFrameClock* clock, gpointer self) {
    g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(onAfterPaint), self);
    auto* program = static_cast<CCoverEditorProgram*>(self);
    program->CallAfter([program] { program->settle(); });
  }
  void settle() {
    Yield(true);
    gdk_display_sync(gdk_display_get_default());
    wxWindow* window = ced::CApp::getInstance()->getMainWindow();
    std::vector<int> places;
    if (window) placesOf(window, places);
    const bool resting = !places.empty() && places == lastPlaces;
    lastPlaces = std::move(places);
    // A layout that never rests is taken as it is after some seconds.
    if (resting || ++passes > 200 || !window || !window->GetHandle()) takeScreenshot();
    else paintAgain(window->GetHandle());
  }
  // Where each shown window lies, as wx and as GTK have it.
  static void placesOf(wxWindow* window, std::vector<int>& places) {
    if (!window->IsShown()) return;
    const wxRect rect = window->GetScreenRect();
    places.insert(places.end(), {rect.x, rect.y, rect.width, rect.height});
    if (GtkWidget* widget = window->GetHandle()) {
      GtkAllocation area;
      gtk_widget_get_allocation(widget, &area);
      places.insert(places.end(), {area.x, area.y, area.width, area.height});
    }
    for (wxWindow* child : window->GetChildren()) placesOf(child, places);
  }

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
    GError* error = nullptr;
    if (!picture || !gdk_pixbuf_save(picture, screenshot.utf8_str().data(), "png", &error, nullptr)) {
      // GdkPixbuf's message names the file and the system's reason.
      std::fprintf(stderr, "covereditor: could not write the screenshot %s: %s\n", screenshot.utf8_str().data(),
                   error ? error->message : "the window shows nothing to take");
      failed = true;
    }
    if (error) g_error_free(error);
    if (picture) g_object_unref(picture);
    if (window) window->Close(true);
    ExitMainLoop();
  }

  // wx takes the program's exit code from the loop, not from OnExit.
  int OnRun() override {
    const int code = CGuardedApp::OnRun();
    return failed ? 1 : code;
  }

  int OnExit() override {
    // The wizard lets go of its windows while wx still runs.
    ced::CApp::getInstance()->releaseStandAlone();
    return wxApp::OnExit();
  }

  wxString screenshot;
  std::vector<int> lastPlaces;
  int passes = 0;
  bool failed = false;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(CCoverEditorProgram);

int main(int argc, char** argv) {
  const int answered = answerCommandLine(argc, argv);
  if (answered >= 0) return answered;
  const int code = wxEntry(argc, argv);
  // wx ends with no word of why when GTK found no display; GTK must be
  // started by wx itself, so the display is asked after the fact.
  if (code != 0 && !gdk_display_get_default()) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "covereditor: no X11 display could be opened (DISPLAY='%s'): the cover editor needs one\n",
                 name ? name : "");
    return 1;
  }
  return code;
}
