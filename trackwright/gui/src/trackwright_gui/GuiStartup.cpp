#include "trackwright_gui/GuiStartup.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <sys/stat.h>

#include <gtk/gtk.h>

#include <utility>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/xrc/xmlres.h>

#include "ced/app/CApp.h"
#include "iwx2/SignInFrames.h"
#include "skin/CBaseSkinProvider.h"
#include "trackwright_gui/GtkClipboardHook.h"
#include "veko/errors/CException.h"
#include "veko/gui/format/svg/CSvgLoader.h"
#include "veko/gui/imaging/IImageManager.h"
#include "veko/gui/system/WindowSystem.h"
#include "veko/gui/win32/system/WindowSystemStartup.h"
#include "veko/uri/IPathes.h"
#include "wxutil/AppGuards.h"
#include "wxutil/CAppTraits.h"

namespace trackwright::gui {

namespace {

const char* const Component = "trackwright_gui";

// The private wx application: it only exists, the host's loop runs. An
// exception out of an editor's handler is told to the host's log and the
// user instead of unwinding through the host.
class CwxApp : public wxutil::CGuardedApp, public wxutil::CAppBase {
public:
  CwxApp() : CGuardedApp(Component) {}
  bool OnInit() override { return true; }
  wxAppTraits* CreateTraits() override { return new wxutil::CAppTraits; }

private:
  void showError(const wxString& text) const override {
    logLine(TRACKWRIGHT_GUI_LOG_ERROR, text.utf8_str().data());
    veko::P<ced::CApp> app = ced::CApp::getInstance();
    app->showMessageBox(app->getMainWindow(), text, "Error", wxOK | wxICON_ERROR);
  }
};

// The wx loop that is active while the host's own loop runs; wx never runs it.
wxEventLoopBase* standInLoop = nullptr;

// A modal wx loop that ends also quits the GTK loop around it, for the wx
// loop there to see whether it ends too and run again if not. Around a
// dialog opened from the editor runs the host's own GTK loop, which would
// end instead, and the host with it. Such a dialog therefore runs inside a
// GTK loop level of the module's own, which runs again until the dialog
// has ended. Dialogs within a running wx loop need nothing.
class CHostLoopGuard : public wxModalDialogHook {
protected:
  int Enter(wxDialog* dialog) override {
    if (dialog == running) return wxID_NONE;
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    if (active && active != standInLoop) return wxID_NONE;
    SRun run{dialog};
    wxDialog* outer = std::exchange(running, dialog);
    g_idle_add_full(G_PRIORITY_HIGH_IDLE, &CHostLoopGuard::show, &run, nullptr);
    while (!run.done) gtk_main();
    running = outer;
    // wx would show the dialog again for wxID_NONE.
    return run.result == wxID_NONE ? wxID_CANCEL : run.result;
  }

private:
  struct SRun {
    wxDialog* dialog;
    int result = wxID_NONE;
    bool done = false;
  };
  static gboolean show(gpointer data) {
    auto* run = static_cast<SRun*>(data);
    run->result = run->dialog->ShowModal();
    run->done = true;
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  wxDialog* running = nullptr;
};

struct SState {
  std::mutex lock;
  bool started = false;
  bool windowSystem = false;
  bool wxStarted = false;
  bool svgRegistered = false;
  std::atomic<void (*)(int32_t, const char*, const char*)> log{nullptr};
  CHostLoopGuard loopGuard;
  veko::P<veko::gui::IBaseSkinProvider> baseSkin;
};

// Lives until the process ends, as the wx application does.
SState& state() {
  static auto* s = new SState();
  return *s;
}

// wx stays up for the life of the process; its clean-up runs only when
// the process ends, so that leak checkers see what it made freed.
struct SWxAtExit {
  wxEventLoopBase* loop = nullptr;
  ~SWxAtExit() {
    if (!loop) return;
    wxEventLoopBase::SetActive(nullptr);
    delete loop;
    wxEntryCleanup();
  }
};

void startWx() {
  static SWxAtExit atExit;
  auto* app = new CwxApp();
  wxApp::SetInstance(app);
  app->SetAppName("kettle");
  app->SetVendorName("Brindlex");
  int argc = 0;
  if (!wxEntryStart(argc, static_cast<wxChar**>(nullptr))) {
    wxApp::SetInstance(nullptr);
    delete app;
    throw veko::CError(veko::String::fromLatin1("could not start wxWidgets"));
  }
  // Never run: wx only needs an active loop to post its events to.
  atExit.loop = standInLoop = new wxEventLoop();
  wxEventLoopBase::SetActive(atExit.loop);
  app->CallOnInit();
  wxXmlResource::Get()->InitAllHandlers();
  wxInitAllImageHandlers();
}

bool isFolder(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

veko::P<veko::gui::IBaseSkinProvider> loadBaseSkin(const std::string& programFolder) {
  std::string folder = programFolder + "skins/baseskin/";
  if (programFolder.empty() || !isFolder(folder)) {
    logLine(TRACKWRIGHT_GUI_LOG_WARNING, ("the base skin folder is missing: " + folder).c_str());
    return nullptr;
  }
  veko::P<veko::IURI> uri = veko::getPathes()->nativePathToURI(veko::String::fromUTF8(folder));
  return veko::makeP<common::skin::CBaseSkinProvider>(*uri);
}

void startGui(const TrackwrightGuiServices& services) {
  SState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.started) return;
  s.log = services.log;
  if (!s.windowSystem) {
    veko::gui::win32::installGtkWindowSystem();
    // Throws naming the display when there is none.
    veko::gui::getWindowSystem();
    s.windowSystem = true;
  }
  if (!s.wxStarted) {
    startWx();
    s.loopGuard.Register();
    s.wxStarted = true;
  }
  if (!s.svgRegistered) {
    veko::gui::getImageManager()->registerLoader(veko::makeP<veko::gui::format::svg::CSvgLoader>().get());
    s.svgRegistered = true;
  }
  s.baseSkin = loadBaseSkin(services.programFolder ? services.programFolder : "");
  installGtkClipboardHook();
  // A portal's sign-in shows the service's page in a browser frame.
  iwx2::installSignInFrames();
  s.started = true;
}

bool isGuiStarted() {
  SState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.started;
}

veko::P<veko::gui::IBaseSkinProvider> getBaseSkinProvider() {
  SState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.baseSkin;
}

void processIdle() {
  if (!isGuiStarted() || !wxTheApp) return;
  // Events posted for later run here, outside any handler's guard.
  try {
    wxTheApp->ProcessIdle();
  } catch (...) {
    if (!wxTheApp->OnExceptionInMainLoop()) throw;
  }
}

void logLine(int32_t level, const char* text) {
  if (auto log = state().log.load()) {
    log(level, Component, text);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", Component, text);
}

} // namespace trackwright::gui
