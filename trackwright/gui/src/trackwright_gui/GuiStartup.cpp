#include "trackwright_gui/GuiStartup.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "graphics/components/modal/CModalData.h"
#include "iwx2/SignInFrames.h"
#include "skin/CBaseSkinProvider.h"
#include "trackwright_gui/CoverEditorHost.h"
#include "trackwright_gui/GtkClipboardHook.h"
#include "veko/errors/CException.h"
#include "veko/gui/format/svg/CSvgLoader.h"
#include "veko/gui/imaging/IImageManager.h"
#include "veko/gui/system/WindowSystem.h"
#include "veko/gui/win32/system/WindowSystemStartup.h"
#include "veko/uri/IPathes.h"
#include "wxutil/AppGuards.h"
#include "wxutil/CAppTraits.h"
#include "wxutil/ModalRuns.h"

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

// A wx loop that ends also quits the GTK loop level it began on, for the wx
// loop there to see whether it ends too and run again if not. Begun straight
// from the host's loop, that level is the host's own, which would end
// instead, and the host with it. Every modal run of the editor (a wx
// dialog's, a message box's, a modal frame's such as the text and table
// editors) therefore goes through here: from the host's loop it runs inside
// a GTK loop level of the module's own, run again until the run is over.
// Within a running wx loop it runs as it is.
bool insideWxLoop() {
  wxEventLoopBase* active = wxEventLoopBase::GetActive();
  return active && active != standInLoop;
}

void runModal(const std::function<void()>& run) {
  if (insideWxLoop()) return run();
  struct SRun {
    const std::function<void()>& run;
    std::exception_ptr failure;
    bool done = false;
  } state{run, nullptr};
  // From an idle of the new level: it is the innermost when the run begins.
  const GSourceFunc start = [](gpointer data) -> gboolean {
    auto* state = static_cast<SRun*>(data);
    // Nothing may unwind through GLib: the failure goes on after the level.
    try {
      state->run();
    } catch (...) {
      state->failure = std::current_exception();
    }
    state->done = true;
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  };
  g_idle_add_full(G_PRIORITY_HIGH_IDLE, start, &state, nullptr);
  while (!state.done) gtk_main();
  if (state.failure) std::rethrow_exception(state.failure);
}

// A modal frame's run. A wx dialog takes a GTK grab; the frame's run
// disables only wx's windows, so it takes the same grab. Each run is
// counted, and the host, told of it, keeps its own buttons and its
// window's close from input until the run is done.
void runModalFrame(wxWindow* frame, const std::function<void()>& runLoop) {
  const wxutil::CModalRunScope counted;
  GtkWidget* widget = frame ? frame->GetHandle() : nullptr;
  GtkWindow* window = widget && GTK_IS_WINDOW(widget) ? GTK_WINDOW(widget) : nullptr;
  if (window && gtk_window_get_modal(window)) window = nullptr;
  struct SModal {
    GtkWindow* window;
    explicit SModal(GtkWindow* window) : window(window) {
      if (window) {
        g_object_ref(window);
        gtk_window_set_modal(window, TRUE);
      }
    }
    ~SModal() {
      if (!window) return;
      gtk_window_set_modal(window, FALSE);
      g_object_unref(window);
    }
    SModal(const SModal&) = delete;
    SModal& operator=(const SModal&) = delete;
  } modal(window);
  runModal(runLoop);
}

// Every wx dialog, message box and file chooser passes here.
class CModalDialogGuard : public wxModalDialogHook {
protected:
  int Enter(wxDialog* dialog) override {
    if (dialog == running || insideWxLoop()) {
      // The dialog runs now; Exit follows.
      wxutil::beginModalRun();
      return wxID_NONE;
    }
    struct SRestore {
      wxDialog*& running;
      wxDialog* outer;
      ~SRestore() { running = outer; }
    } restore{running, std::exchange(running, dialog)};
    int result = wxID_NONE;
    runModal([&] { result = dialog->ShowModal(); });
    // wx would show the dialog again for wxID_NONE.
    return result == wxID_NONE ? wxID_CANCEL : result;
  }
  void Exit(wxDialog*) override { wxutil::endModalRun(); }

private:
  wxDialog* running = nullptr;
};

struct SState {
  std::mutex lock;
  bool started = false;
  bool windowSystem = false;
  bool wxStarted = false;
  bool svgRegistered = false;
  std::atomic<void (*)(int32_t, const char*, const char*)> log{nullptr};
  CModalDialogGuard dialogGuard;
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
    // An editor the host never released goes while wx is still there.
    endCoverEditors();
    wxEventLoopBase::SetActive(nullptr);
    delete loop;
    wxEntryCleanup();
  }
};

// wx's start tells GTK not to set the locale, and GTK, started before wx
// here (by the host, or by the toolkit's window system), answers with a
// warning on stderr that no user can act on; wx gives no way around the
// call. While the start runs, stderr goes to a file of its own; what it
// wrote there but that warning goes on to stderr afterwards.
class CStartOutput {
public:
  CStartOutput() {
    std::fflush(stderr);
    kept = ::dup(STDERR_FILENO);
    captured = ::memfd_create("wx-start-output", MFD_CLOEXEC);
    if (kept < 0 || captured < 0 || ::dup2(captured, STDERR_FILENO) < 0) release();
  }
  ~CStartOutput() {
    if (kept < 0) {
      release();
      return;
    }
    std::fflush(stderr);
    ::dup2(kept, STDERR_FILENO);
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    if (::lseek(captured, 0, SEEK_SET) == 0)
      while ((n = ::read(captured, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    release();
    const std::string shown = withoutLocaleWarning(text);
    for (size_t at = 0; at < shown.size();) {
      n = ::write(STDERR_FILENO, shown.data() + at, shown.size() - at);
      if (n <= 0) break;
      at += size_t(n);
    }
  }
  CStartOutput(const CStartOutput&) = delete;
  CStartOutput& operator=(const CStartOutput&) = delete;

private:
  // GLib puts an empty line before each of its warnings.
  static std::string withoutLocaleWarning(const std::string& text) {
    std::string kept;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      end = end == std::string::npos ? text.size() : end + 1;
      const std::string line = text.substr(at, end - at);
      at = end;
      if (line.find("gtk_disable_setlocale() must be called before gtk_init()") == std::string::npos) {
        kept += line;
      } else if (kept.size() >= 2 && kept.compare(kept.size() - 2, 2, "\n\n") == 0) {
        kept.pop_back();
      } else if (kept == "\n") {
        kept.clear();
      }
    }
    return kept;
  }
  void release() {
    if (kept >= 0) ::close(std::exchange(kept, -1));
    if (captured >= 0) ::close(std::exchange(captured, -1));
  }
  int kept = -1;
  int captured = -1;
};

bool startWxEntry() {
  CStartOutput output;
  int argc = 0;
  return wxEntryStart(argc, static_cast<wxChar**>(nullptr));
}

void startWx() {
  static SWxAtExit atExit;
  auto* app = new CwxApp();
  wxApp::SetInstance(app);
  app->SetAppName("kettle");
  app->SetVendorName("Brindlex");
  if (!startWxEntry()) {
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
    s.dialogGuard.Register();
    // The editor's modal frames run a wx loop of their own.
    graphics::components::CDialogModalData::setLoopRunner(&runModalFrame);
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

bool isModalRunGoing() { return wxutil::getModalRunCount() > 0; }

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
