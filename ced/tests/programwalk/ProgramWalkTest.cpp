// The covereditor program itself, run as a child process on a display of the
// test's own with openbox and driven with XTest keys, as a person uses the
// README's quick start: a project opened from the command line, the wizard's
// Next to the print page, every sheet printed with --print-to, the program
// closed. The PDF is read back with poppler's tools; the program's stderr
// holds what it printed and nothing of the toolkit's. The project is made
// before, by the same walk through the program in the test's process.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <wx/paper.h>
#include <wx/weakref.h>

#include "ced/document/CProject.h"
#include "ced/print/CPrinterManager.h"
#include "ced/printpage/CPrintPanel.h"
#include "support/FailingDisks.h"
#include "support/ManagedDisplay.h"
#include "support/ProgramWalk.h"
#include "support/WxScreenshot.h"

namespace {

namespace fs = std::filesystem;
using namespace cedwalk;

const auto* displayEnvironment = ::testing::AddGlobalTestEnvironment(new wxtest::ManagedDisplay(1280, 1024));
const auto* wxEnvironment = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a command prints on stdout.
std::string outputOf(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

int pdfPages(const fs::path& pdf) {
  const std::string info = outputOf("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// One page of the PDF as pixels (pdftoppm at 20 dots an inch).
std::string pdfPage(const fs::path& pdf, int page) {
  const fs::path out = pdf.parent_path() / ("page-" + std::to_string(page));
  const std::string n = std::to_string(page);
  outputOf("pdftoppm -r 20 -f " + n + " -l " + n + " -singlefile '" + pdf.string() + "' '" + out.string() + "'");
  return contentOf(out.string() + ".ppm");
}

// The covereditor program as a child process with its stderr in a file;
// with a file size limit its files grow no larger, as on a full disk.
class CProgram {
public:
  CProgram(const std::vector<std::string>& arguments, const fs::path& folder, size_t fileLimit = 0)
      : errFile(folder / "stderr") {
    pid = ::fork();
    if (pid == 0) {
      if (fileLimit > 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit bound{rlim_t(fileLimit), rlim_t(fileLimit)};
        ::setrlimit(RLIMIT_FSIZE, &bound);
      }
      ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
      ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
      ::dup2(::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
      std::vector<char*> argv{const_cast<char*>(COVEREDITOR_PROGRAM)};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(COVEREDITOR_PROGRAM, argv.data());
      ::_exit(127);
    }
  }
  ~CProgram() {
    if (pid > 0 && !ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  std::string err() const { return contentOf(errFile); }
  // The exit code once the program ended within the deadline, else -1.
  int waitForEnd(std::chrono::seconds deadline) {
    const bool done = waitFor(
        [&] {
          int status = 0;
          if (::waitpid(pid, &status, WNOHANG) != pid) return false;
          code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
          return true;
        },
        deadline);
    ended = done;
    return done ? code : -1;
  }
  pid_t getPid() const { return pid; }

private:
  fs::path errFile;
  pid_t pid = -1;
  int code = -1;
  bool ended = false;
};

// The program's windows as the window manager lists them.
struct SClientWindow {
  Window id = 0;
  std::string title;
  wxRect place;
};

std::vector<SClientWindow> windowsOf(pid_t pid) {
  std::vector<SClientWindow> found;
  Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  // A window listed may be gone by the time it is asked (a splash, a
  // dialog just closed): its BadWindow is no fault of the walk.
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  const Atom list = XInternAtom(x, "_NET_CLIENT_LIST", False), pidAtom = XInternAtom(x, "_NET_WM_PID", False),
             name = XInternAtom(x, "_NET_WM_NAME", False), utf8 = XInternAtom(x, "UTF8_STRING", False);
  const auto property = [&](Window w, Atom atom, Atom type, std::vector<unsigned char>& bytes, int& format) {
    Atom actual;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, w, atom, 0, 65536, False, type, &actual, &format, &count, &after, &data) != Success ||
        !data)
      return 0ul;
    bytes.assign(data, data + count * (format == 32 ? sizeof(long) : format / 8));
    XFree(data);
    return count;
  };
  std::vector<unsigned char> bytes;
  int format = 0;
  const unsigned long count = property(DefaultRootWindow(x), list, XA_WINDOW, bytes, format);
  const std::vector<unsigned char> clients = bytes;
  for (unsigned long i = 0; i < count; ++i) {
    const Window w = Window(reinterpret_cast<const long*>(clients.data())[i]);
    if (property(w, pidAtom, XA_CARDINAL, bytes, format) != 1 || pid_t(*reinterpret_cast<long*>(bytes.data())) != pid)
      continue;
    SClientWindow window;
    window.id = w;
    if (property(w, name, utf8, bytes, format)) window.title.assign(bytes.begin(), bytes.end());
    XWindowAttributes attributes;
    Window child;
    int left = 0, top = 0;
    if (XGetWindowAttributes(x, w, &attributes) && attributes.map_state == IsViewable &&
        XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &left, &top, &child)) {
      window.place = wxRect(left, top, attributes.width, attributes.height);
      found.push_back(window);
    }
  }
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  return found;
}

// What the screen shows in the rectangle.
GdkPixbuf* screenPicture(const wxRect& place) {
  gdk_display_sync(gdk_display_get_default());
  return gdk_pixbuf_get_from_window(gdk_get_default_root_window(), place.x, place.y, place.width, place.height);
}

bool samePicture(GdkPixbuf* a, GdkPixbuf* b) {
  if (!a || !b || gdk_pixbuf_get_byte_length(a) != gdk_pixbuf_get_byte_length(b)) return false;
  return std::equal(gdk_pixbuf_read_pixels(a), gdk_pixbuf_read_pixels(a) + gdk_pixbuf_get_byte_length(a),
                    gdk_pixbuf_read_pixels(b));
}

// The processor time the process and its threads used so far, in clock ticks.
long cpuTicksOf(pid_t pid) {
  const std::string stat = contentOf("/proc/" + std::to_string(pid) + "/stat");
  const size_t name = stat.rfind(')');
  if (name == std::string::npos) return -1;
  // After the name: state, then ten fields before utime and stime.
  std::istringstream fields(stat.substr(name + 1));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 0; i < 11 && fields >> field; ++i) {
  }
  fields >> utime >> stime;
  return fields ? utime + stime : -1;
}

// Dark pixels (a label's text) in a band of rows of the picture.
int darkPixelsIn(GdkPixbuf* picture, int top, int bottom) {
  int dark = 0;
  const int channels = gdk_pixbuf_get_n_channels(picture), stride = gdk_pixbuf_get_rowstride(picture);
  for (int y = std::max(0, top); y < std::min(bottom, gdk_pixbuf_get_height(picture)); ++y)
    for (int x = 0; x < gdk_pixbuf_get_width(picture); ++x) {
      const guchar* p = gdk_pixbuf_read_pixels(picture) + y * stride + x * channels;
      dark += p[0] < 90 && p[1] < 90 && p[2] < 90;
    }
  return dark;
}

class ProgramWalk : public CProgramWalk {
protected:
  ProgramWalk() : CProgramWalk("ced-programwalk") {}

  // A project with a title on each design page of the targets, saved by
  // the program in the test's process; the Next presses from its first
  // page to the print page, and the sheets there.
  void makeProject(const std::vector<wxString>& targets, const fs::path& project, int& nexts, int& sheets) {
    startProgram();
    for (const wxString& target : targets) tick(target);
    nexts = 0;
    while (!dynamic_cast<ced::CPrintPanel*>(wizardOf()->getCurrentPage())) {
      ASSERT_LT(nexts, 20);
      next();
      ++nexts;
      if (auto* design = dynamic_cast<ced::CEditorPanel*>(wizardOf()->getCurrentPage())) addTitle(design);
    }
    sheets = static_cast<ced::CPrintPanel*>(wizardOf()->getCurrentPage())->getPrintout()->getSheetCount();
    CFileDialogAnswer fileDialog(project.string());
    person.key('S', wxMOD_CONTROL);
    ASSERT_TRUE(waitFor([&] { return fileDialog.isAnswered(); }));
    ASSERT_TRUE(waitFor([&] { return fs::exists(project) && !wizardOf()->getProject()->isModified(); }));
    // The print into the file asks for no adjustment first: the file's
    // printer is known, as after its first print was accepted.
    veko::P<ced::CPrinterManager> printers = ced::CPrinterManager::create();
    printers->load(ced::CApp::getInstance()->getUserDataFolder().GetPath());
    for (int orientation : {wxPORTRAIT, wxLANDSCAPE}) {
      bool isNew = false;
      veko::P<ced::CPrinterInfo> file = printers->findOrCreatePrinter("Print to File", wxPAPER_A4, orientation, isNew);
      file->setShowCorrectionDialog(false);
      if (isNew) printers->addPrinter(file.get());
    }
    printers->save();
    ced::CApp::getInstance()->releaseStandAlone();
    settle();
  }

  // The program's main window once it shows, drawn and at rest.
  SClientWindow mainWindowOf(const CProgram& program) {
    shownBy = program.getPid();
    SClientWindow main;
    waitFor([&] {
      for (const SClientWindow& w : windowsOf(program.getPid()))
        if (w.title.find("Dovez-Irerid") != std::string::npos) main = w;
      return main.id != 0;
    });
    waitForRest(main);
    return main;
  }
  // Until two pictures of the window a moment apart are the same and the
  // program used no processor time between them: it waits for input. A
  // program that keeps a timer of its own rests once the pictures stay the
  // same for a few moments.
  void waitForRest(const SClientWindow& window) {
    constexpr std::chrono::milliseconds moment(100);
    GdkPixbuf* last = nullptr;
    long lastTicks = -1;
    int same = 0;
    waitFor([&] {
      settle();
      runLoopFor(moment);
      const long ticks = cpuTicksOf(shownBy);
      GdkPixbuf* now = screenPicture(window.place);
      same = samePicture(now, last) ? same + 1 : 0;
      const bool idle = ticks == lastTicks;
      if (last) g_object_unref(last);
      last = now;
      lastTicks = ticks;
      return same > 0 && (idle || same >= 3);
    });
    if (last) g_object_unref(last);
  }
  // A key that changes what the window shows (a menu opening, its
  // highlight moving): the next key goes only once this one took effect,
  // so none is lost to a menu that has not yet taken the keyboard.
  bool pressSeen(const SClientWindow& window, int key, int modifiers = wxMOD_NONE) {
    GdkPixbuf* before = screenPicture(window.place);
    person.key(key, modifiers);
    const bool seen = waitFor([&] {
      settle();
      GdkPixbuf* now = screenPicture(window.place);
      const bool changed = !samePicture(now, before);
      if (now) g_object_unref(now);
      return changed;
    });
    if (before) g_object_unref(before);
    waitForRest(window);
    return seen;
  }
  // The program whose windows the walk watches.
  pid_t shownBy = -1;
};

using PrintToFileWalk = ProgramWalk;

// Three sheets printed in one run end up as three pages in print order,
// stderr tells each, and tells nothing of the toolkit.
TEST_F(PrintToFileWalk, EverySheetOfTheRunIsAPageOfThePdfInPrintOrder) {
  const fs::path project = folder / "three.cedprj", pdf = folder / "out.pdf";
  int nexts = 0, sheets = 0;
  makeProject({"Jewel Case", "Disc", "Slim Case"}, project, nexts, sheets);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(sheets, 3);
  // A file an earlier run left is replaced by the run's first print.
  std::ofstream(pdf) << "left by an earlier run";

  CProgram program({"--print-to", pdf.string(), project.string()}, folder);
  SClientWindow main = mainWindowOf(program);
  ASSERT_NE(main.id, 0u) << program.err();
  // The keyboard goes to the program's window: a click on its banner.
  person.clickAt(wxPoint(main.place.x + main.place.width / 2, main.place.y + 60));
  // Each Next once the page before it shows: a Next while the wizard still
  // builds the page is not a press a person makes.
  for (int i = 0; i < nexts; ++i) ASSERT_TRUE(pressSeen(main, 'N', wxMOD_ALT)) << "Next " << i + 1;

  // The print page as it first shows: the buttons above the sheets come to
  // carry their labels (the band between the hint and the sheets). A loaded
  // machine may show a button a moment before its label.
  GdkPixbuf* page = nullptr;
  const bool labelled = waitFor([&] {
    if (page) g_object_unref(page);
    page = screenPicture(main.place);
    return page && darkPixelsIn(page, 205, 245) > 40;
  });
  ASSERT_TRUE(page);
  const fs::path shots = std::getenv("BRINDLEX_SCREENSHOTS") ? fs::path(std::getenv("BRINDLEX_SCREENSHOTS")) : folder;
  fs::create_directories(shots);
  gdk_pixbuf_save(page, (shots / "programwalk-print-page-first-showing.png").c_str(), "png", nullptr, nullptr);
  EXPECT_TRUE(labelled) << "the print buttons stay blank";
  g_object_unref(page);

  // Sheet 3, then 1, then 2, through the Print menu.
  std::vector<std::string> printed;
  for (int sheet : {3, 1, 2}) {
    const size_t told = printed.size();
    ASSERT_TRUE(pressSeen(main, WXK_F10)) << "the menu bar";
    ASSERT_TRUE(pressSeen(main, WXK_RIGHT)) << "the Print menu";
    for (int down = 0; down < sheet; ++down) ASSERT_TRUE(pressSeen(main, WXK_DOWN)) << "entry " << down + 1;
    person.key(WXK_RETURN);
    ASSERT_TRUE(waitFor([&] {
      const std::string err = program.err();
      size_t lines = 0;
      for (size_t at = err.find("printed "); at != std::string::npos; at = err.find("printed ", at + 1)) ++lines;
      return lines > told;
    })) << "sheet " << sheet << ": " << program.err();
    ASSERT_EQ(pdfPages(pdf), int(told) + 1) << "after sheet " << sheet;
    printed.push_back(pdfPage(pdf, int(told) + 1));
    ASSERT_FALSE(printed.back().empty());
    // The pages printed before stay as they were, in their order.
    for (size_t p = 0; p < told; ++p) EXPECT_EQ(pdfPage(pdf, int(p) + 1), printed[p]) << "page " << p + 1;
    waitForRest(main);
  }
  EXPECT_NE(printed[0], printed[1]);
  EXPECT_NE(printed[1], printed[2]);
  EXPECT_NE(printed[0], printed[2]);
  EXPECT_FALSE(fs::exists(pdf.string() + ".sheet"));
  EXPECT_FALSE(fs::exists(pdf.string() + ".part"));

  // Alt+F4 through the window manager's close; nothing was changed, so no question.
  person.key(WXK_F4, wxMOD_ALT);
  EXPECT_EQ(program.waitForEnd(std::chrono::seconds(60)), 0) << program.err();
  const std::string err = program.err();
  const std::string tells = "covereditor: printed 1 page into " + fs::weakly_canonical(pdf).string() + ", which now holds ";
  for (const char* total : {"1 page\n", "2 pages\n", "3 pages\n"})
    EXPECT_NE(err.find(tells + total), std::string::npos) << err;
  for (const char* noise : {"Gtk-", "GLib-", "Debug:", "lost focus"})
    EXPECT_EQ(err.find(noise), std::string::npos) << noise << " in\n" << err;
}

// A print into a file on a full or a read-only disk fails with the file
// and the system's cause, on stderr and in the message the person answers,
// and leaves nothing on the disk. Where no small disk can be mounted (no
// root), a full disk is the program's file size limit and a read-only one
// a folder without write permission.
TEST_F(PrintToFileWalk, APrintThatCannotBeWrittenNamesTheFileAndTheCause) {
  const fs::path project = folder / "one.cedprj";
  int nexts = 0, sheets = 0;
  makeProject({"Disc"}, project, nexts, sheets);
  ASSERT_FALSE(HasFatalFailure());
  struct Case {
    const char* name;
    bool readOnly;
  };
  for (const Case& c : {Case{"full", false}, Case{"read-only", true}}) {
    disktest::SmallDisk disk(300 * 1024);
    size_t fileLimit = 0;
    std::string cause;
    if (c.readOnly) {
      if (!disk.makeReadOnly()) {
        ADD_FAILURE() << "no read-only disk or folder here";
        continue;
      }
      cause = disk.isMounted() ? "Read-only file system" : "Permission denied";
    } else if (disk.isMounted()) {
      disk.fillLeaving(4096);
      cause = "No space left on device";
    } else {
      fileLimit = 4096;
      cause = "File too large";
    }
    const fs::path pdf = disk.path / (std::string(c.name) + ".pdf");
    CProgram program({"--print-to", pdf.string(), project.string()}, folder, fileLimit);
    SClientWindow main = mainWindowOf(program);
    ASSERT_NE(main.id, 0u) << c.name << ": " << program.err();
    person.clickAt(wxPoint(main.place.x + main.place.width / 2, main.place.y + 60));
    for (int i = 0; i < nexts; ++i) ASSERT_TRUE(pressSeen(main, 'N', wxMOD_ALT)) << c.name << ": Next " << i + 1;
    // The sheet through the Print menu.
    ASSERT_TRUE(pressSeen(main, WXK_F10)) << c.name;
    ASSERT_TRUE(pressSeen(main, WXK_RIGHT)) << c.name;
    ASSERT_TRUE(pressSeen(main, WXK_DOWN)) << c.name;
    person.key(WXK_RETURN);
    const std::string told = "The file '" + fs::weakly_canonical(pdf).string() + "' cannot be written: " + cause;
    EXPECT_TRUE(waitFor([&] { return program.err().find(told) != std::string::npos; }))
        << c.name << ": " << program.err();
    // The message over the window says the same; Enter answers it.
    SClientWindow message;
    ASSERT_TRUE(waitFor([&] {
      for (const SClientWindow& w : windowsOf(program.getPid()))
        if (w.id != main.id && w.title == "Error") message = w;
      return message.id != 0;
    })) << c.name;
    waitForRest(message);
    if (GdkPixbuf* shown = screenPicture(message.place)) {
      const fs::path shots = std::getenv("BRINDLEX_SCREENSHOTS") ? fs::path(std::getenv("BRINDLEX_SCREENSHOTS")) : folder;
      fs::create_directories(shots);
      gdk_pixbuf_save(shown, (shots / ("programwalk-print-to-" + std::string(c.name) + "-disk.png")).c_str(), "png",
                      nullptr, nullptr);
      g_object_unref(shown);
    }
    person.key(WXK_RETURN);
    ASSERT_TRUE(waitFor([&] {
      for (const SClientWindow& w : windowsOf(program.getPid()))
        if (w.id == message.id) return false;
      return true;
    })) << c.name << ": the message stays";
    waitForRest(main);
    person.key(WXK_F4, wxMOD_ALT);
    EXPECT_EQ(program.waitForEnd(std::chrono::seconds(60)), 0) << c.name << ": " << program.err();
    EXPECT_EQ(disk.names(), std::vector<std::string>{}) << c.name << ": left on the disk";
    for (const char* noise : {"Gtk-", "GLib-", "trailer dictionary"})
      EXPECT_EQ(program.err().find(noise), std::string::npos) << c.name << ": " << noise << " in\n" << program.err();
  }
}

} // namespace
