// The paste command's state follows the clipboard without asking its owner
// at every update: another program that owns the clipboard counts the
// questions it is asked, and the editor's Paste follows what another
// process offers, takes back or leaves behind when it ends.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "editor/EditorSupport.h"
#include "graphics/clipboard/CClipboard.h"
#include "support/WxUserInput.h"

namespace {

// Answers a question for the clipboard as its owner does: the targets
// offered when asked for them, a refusal for anything else. True for a
// question about the targets.
bool answerRequest(Display* display, const XSelectionRequestEvent& request, Atom targets, const Atom* offered,
                   int count) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = display;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = None;
  const bool aboutTargets = request.target == targets;
  if (aboutTargets) {
    XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered), count);
    reply.property = request.property;
  }
  XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  XFlush(display);
  return aboutTargets;
}

// Another program on the display: it takes the clipboard with a window of
// its own, offers text and answers the questions for what it offers.
class COtherProgram {
public:
  COtherProgram() : display(XOpenDisplay(nullptr)) {
    if (!display) return;
    for (Window& window : windows)
      window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    clipboard = XInternAtom(display, "CLIPBOARD", False);
    targets = XInternAtom(display, "TARGETS", False);
    text = XInternAtom(display, "UTF8_STRING", False);
  }
  ~COtherProgram() {
    if (!display) return;
    for (Window window : windows) XDestroyWindow(display, window);
    XCloseDisplay(display);
  }
  COtherProgram(const COtherProgram&) = delete;
  COtherProgram& operator=(const COtherProgram&) = delete;

  bool isOpen() const { return display != nullptr; }
  // Takes the clipboard, each time with another of its windows.
  void take() {
    XSetSelectionOwner(display, clipboard, windows[taken++ % 2], CurrentTime);
    XSync(display, False);
  }
  // Answers what was asked so far: how many asked what it offers.
  int answer() {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != SelectionRequest) continue;
      const Atom offered[] = {targets, text};
      asked += answerRequest(display, event.xselectionrequest, targets, offered, 2);
    }
    return asked;
  }

private:
  Display* display;
  Window windows[2] = {};
  Atom clipboard = None, targets = None, text = None;
  int taken = 0;
  int asked = 0;
};

// What the idle handling does while a design page shows: it looks whether
// Paste may be enabled, and the loop goes on.
void updateOnce(graphics::CClipboard& clipboard, COtherProgram& other) {
  clipboard.offeredPasteable();
  g_main_context_iteration(nullptr, FALSE);
  other.answer();
}

TEST(ClipboardWatch, TheOwnerIsAskedOnceAndAgainOnlyWhenAnotherTookTheClipboard) {
  COtherProgram other;
  ASSERT_TRUE(other.isOpen());
  other.take();
  graphics::CClipboard& clipboard = graphics::CClipboard::get();
  ASSERT_TRUE(wxtest::pumpUntil([&] {
    updateOnce(clipboard, other);
    return other.answer() > 0 && clipboard.offeredPasteable();
  })) << "the text another program offers makes Paste possible";
  const int asked = other.answer();
  // Many updates while nobody takes the clipboard: the answer holds. Asking
  // at each one kept the program from ever being idle.
  for (int i = 0; i < 300; ++i) {
    updateOnce(clipboard, other);
    ::poll(nullptr, 0, 3);
  }
  EXPECT_LE(other.answer(), asked + 1);
  EXPECT_TRUE(clipboard.offeredPasteable());
  // Taken again: the program asks again.
  const int before = other.answer();
  other.take();
  EXPECT_TRUE(wxtest::pumpUntil([&] {
    updateOnce(clipboard, other);
    return other.answer() > before;
  }));
}

// Another process that takes the clipboard offering the targets named and
// answers what is asked of them, until it is ended.
class COwnerProcess {
public:
  explicit COwnerProcess(std::vector<std::string> offered) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      serve(offered, ready[1]);
      ::_exit(0);
    }
    ::close(ready[1]);
    char told = 0;
    taken = pid > 0 && ::read(ready[0], &told, 1) == 1;
    ::close(ready[0]);
  }
  ~COwnerProcess() { end(); }
  COwnerProcess(const COwnerProcess&) = delete;
  COwnerProcess& operator=(const COwnerProcess&) = delete;

  bool hasTaken() const { return taken; }
  // Gone, its connection to the display with it.
  void end() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }

private:
  // Only Xlib in the child: the toolkit of the test's process is not its own.
  [[noreturn]] static void serve(const std::vector<std::string>& offered, int ready) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) ::_exit(1);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False), targets = XInternAtom(display, "TARGETS", False);
    std::vector<Atom> atoms{targets};
    for (const std::string& name : offered) atoms.push_back(XInternAtom(display, name.c_str(), False));
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    XSync(display, False);
    if (XGetSelectionOwner(display, clipboard) != window || ::write(ready, "1", 1) != 1) ::_exit(1);
    ::close(ready);
    for (;;) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == SelectionRequest)
        answerRequest(display, event.xselectionrequest, targets, atoms.data(), int(atoms.size()));
    }
  }

  pid_t pid = -1;
  bool taken = false;
};

// Paste as the editor's tool bar and menu see it at their updates.
bool pasteEnabled(editortest::EditorHost& host) {
  wxUpdateUIEvent update(graphics::components::CmdPaste);
  update.SetEventObject(host.editor);
  host.editor->ProcessWindowEvent(update);
  return update.GetSetEnabled() && update.GetEnabled();
}

TEST(ClipboardWatch, PasteFollowsWhatAnotherProcessOffersAndGoesWithIt) {
  editortest::EditorHost host;
  veko::P<graphics::CGraphicDocument> document = editortest::documentWithBox({0, 0, 200, 100});
  host.editor->setDocument(document.get());
  const auto pasteBecomes = [&](bool enabled) {
    return wxtest::pumpUntil([&] { return pasteEnabled(host) == enabled; });
  };
  {
    COwnerProcess text({"UTF8_STRING", "TEXT"});
    ASSERT_TRUE(text.hasTaken());
    EXPECT_TRUE(pasteBecomes(true)) << "text another process offers";
    COwnerProcess other({"application/x-nothing-to-paste"});
    ASSERT_TRUE(other.hasTaken());
    EXPECT_TRUE(pasteBecomes(false)) << "another process took the clipboard with nothing the editor reads";
  }
  COwnerProcess text({"UTF8_STRING"});
  ASSERT_TRUE(text.hasTaken());
  EXPECT_TRUE(pasteBecomes(true));
  text.end();
  EXPECT_TRUE(pasteBecomes(false)) << "the clipboard went with the process that held it";
}

} // namespace
