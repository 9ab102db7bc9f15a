// The paste command's state follows the clipboard without asking its owner
// at every update: another program that owns the clipboard counts the
// questions it is asked.
#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "graphics/clipboard/CClipboard.h"
#include "support/WxUserInput.h"

namespace {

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
      const XSelectionRequestEvent& request = event.xselectionrequest;
      XSelectionEvent reply{};
      reply.type = SelectionNotify;
      reply.display = display;
      reply.requestor = request.requestor;
      reply.selection = request.selection;
      reply.target = request.target;
      reply.time = request.time;
      reply.property = None;
      if (request.target == targets) {
        const Atom offered[] = {targets, text};
        XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 2);
        reply.property = request.property;
        ++asked;
      }
      XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
      XFlush(display);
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

} // namespace
