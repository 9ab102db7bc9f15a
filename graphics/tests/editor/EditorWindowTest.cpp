/*
 * Drives a real editor window through the event loop and checks repainting, region labels,
 * selecting and dragging with the mouse, the context menu and loading from an XRC resource. The
 * window tests share one pattern: build an EditorHost, give its editor a document, wait until the
 * window is on the screen, act, then wait for the effect with waitFor. Pixels mostly come from the
 * editor's own painting into a bitmap, but the menu test reads the display through GDK, because a
 * menu is a separate window. Simulated input needs the window shown and the pointer brought in
 * from another spot.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/xrc/xh_panel.h>
#include <wx/xrc/xmlres.h>

#include "EditorSupport.h"
#include "graphics/components/editor/CEditorXmlHandler.h"
#include "graphics/components/operations/COperationMove.h"
#include "support/WxScreenshot.h"

namespace {

using namespace editortest;

// Runs the event loop until the condition holds or the deadline passes.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
  // The condition is tested before the clock, so one that already holds returns true without
  // running any events. The steady clock keeps the deadline independent of changes to the system
  // time.
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // Passing true lets a nested call return quietly instead of asserting when a yield is already
    // in progress.
    wxTheApp->Yield(true);
  }
  return true;
}

// What the window shows, read back through the editor's own painting.
wxImage shot(EditorHost& host) { return host.paint(); }

// Counts paint events to show that each change, including undo and redo, leads to a new paint of
// its own.
TEST(EditorWindow, EveryChangeAfterAPaintPaintsTheWindowAgain) {
  EditorHost host;
  veko::P<CGraphicDocument> document = documentWithBox({0, 0, 200, 100});
  auto red = rectangle({20, 20, 40, 30}, *wxRED);
  document->addElement(red.get());
  host.editor->setDocument(document.get());
  int paints = 0;
  // This handler runs ahead of the editor's own, so Skip is needed to pass the event on; without
  // it the editor would not draw.
  host.editor->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
    ++paints;
    event.Skip();
  });
  // Waits for the first paint, so that the one caused by showing the window is not taken for the
  // effect of the first change.
  ASSERT_TRUE(waitFor([&] { return host.editor->IsShownOnScreen() && paints > 0; }));
  // Changes between two paints ask for one paint; one after a paint asks again.
  const std::function<void()> changes[] = {
      [&] {
        veko::P<COperationMove> move = COperationMove::create(document.get(), "move");
        move->addElement(red.get());
        move->setOffset(5, 0);
        host.editor->executeOperation(move.get());
      },
      [&] { host.editor->undo(); },
      [&] { host.editor->redo(); },
      [&] {
        // Both calls run without returning to the event loop, and the document ends as it began,
        // yet a paint is still expected.
        host.editor->undo();
        host.editor->redo();
      },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    // The count is taken before the change, so a paint made during the change itself counts too.
    const int before = paints;
    changes[i]();
    EXPECT_TRUE(waitFor([&] { return paints > before; }));
  }
  // The rectangle starts with its centre at 20 + 40 / 2 = 40. The move adds 5, and the sequence
  // ends on a redo, which leaves 45.
  EXPECT_NEAR(red->getCenter().x, 45, 0.01);
}

// The box round the pixels of one colour, nearly exact (text is smoothed).
wxRect areaOf(const wxImage& image, const wxColour& colour) {
  // Starting with the edges crossed over lets the first match set all four. If nothing matches,
  // right stays at -1, which marks the empty result.
  int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      wxColour c = pixel(image, x, y);
      // The three channel differences are added up: against (0, 160, 0) a pixel of (20, 170, 20)
      // differs by 50 and counts, while one of (30, 180, 30) differs by 80 and does not.
      if (std::abs(c.Red() - colour.Red()) + std::abs(c.Green() - colour.Green()) + std::abs(c.Blue() - colour.Blue()) >
          60)
        continue;
      left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
  }
  // Both edges are inclusive, hence the + 1: matches from x = 10 to x = 14 give a width of 5.
  return right < 0 ? wxRect() : wxRect(left, top, right - left + 1, bottom - top + 1);
}

// The host sets the labels' colour and font; the window shows them at once.
TEST(EditorWindow, TheHostSetsTheRegionLabelsLook) {
  EditorHost host;
  veko::P<CGraphicDocument> document = documentWithBox({0, 0, 200, 100});
  host.editor->setDocument(document.get());
  veko::P<CGraphicDocument> regions = CGraphicDocument::create();
  auto region = rectangle({10, 10, 180, 80});
  region->setName("Front cover");
  regions->addElement(region.get());
  host.editor->setRegionContainer(regions.get());
  int paints = 0;
  host.editor->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
    ++paints;
    event.Skip();
  });
  ASSERT_TRUE(waitFor([&] { return host.editor->IsShownOnScreen() && paints > 0; }));
  EXPECT_EQ(host.editor->getLabelColour(), wxColour(128, 128, 128));
  const wxColour green(0, 160, 0);
  // The region itself is red, so finding no green now means that green found later comes from the
  // label.
  EXPECT_TRUE(areaOf(shot(host), green).IsEmpty());

  int before = paints;
  host.editor->setLabelColour(green);
  EXPECT_TRUE(waitFor([&] { return paints > before; })) << "a new colour draws the window again";
  wxRect small = areaOf(shot(host), green);
  ASSERT_FALSE(small.IsEmpty()) << "the label is drawn in the host's colour";
  EXPECT_TRUE(wxtest::saveScreenshot(shot(host), "editor-region-label-colour"));

  wxFont large = host.editor->getLabelFont();
  large.SetPointSize(large.GetPointSize() * 2);
  before = paints;
  host.editor->setLabelFont(large);
  EXPECT_TRUE(waitFor([&] { return paints > before; })) << "a new font draws the window again";
  wxRect big = areaOf(shot(host), green);
  // Doubling the point size need not double the pixels exactly, so half as much again is enough: a
  // label 40 pixels wide must grow beyond 60.
  EXPECT_GT(big.GetWidth(), small.GetWidth() * 3 / 2);
  EXPECT_GT(big.GetHeight(), small.GetHeight() * 3 / 2);
  EXPECT_TRUE(wxtest::saveScreenshot(shot(host), "editor-region-label-font"));

  // What a host could not draw leaves the labels as they are.
  host.editor->setLabelColour(wxColour());
  host.editor->setLabelFont(wxFont());
  EXPECT_EQ(host.editor->getLabelColour(), green);
  EXPECT_EQ(host.editor->getLabelFont(), large);
  host.editor->Refresh();
  host.editor->Update();
  // The same box as before shows that neither the colour nor the font of the labels changed.
  EXPECT_EQ(areaOf(shot(host), green), big);
}

TEST(EditorWindow, TheMouseSelectsMovesAndUndoTakesItBack) {
  EditorHost host;
  veko::P<CGraphicDocument> document = documentWithBox({0, 0, 200, 100});
  auto red = rectangle({20, 20, 40, 30}, *wxRED);
  auto blue = rectangle({120, 50, 30, 30}, *wxBLUE);
  document->addElement(red.get());
  document->addElement(blue.get());
  host.editor->setDocument(document.get());
  // Brings the document-to-window mapping up to date before the test converts points with it.
  host.editor->updateMatrix();
  host.frame->Raise();
  host.editor->SetFocus();
  ASSERT_TRUE(waitFor([&] { return host.editor->IsShownOnScreen(); }));
  host.editor->Update();

  wxUIActionSimulator sim;
  // Goes from document to window to screen coordinates, since the simulator moves the pointer in
  // screen pixels. Fractions are cut off.
  const auto screen = [&](const CPointD& d) { return host.editor->ClientToScreen(wxPoint(host.editor->documentToWindow(d).x, host.editor->documentToWindow(d).y)); };
  // From elsewhere first: a pointer already at the spot sends no motion.
  sim.MouseMove(screen({100, 10}));
  // The result is ignored: this wait only gives the first motion time to arrive, and the hover
  // check below is the real test.
  waitFor([&] { return wxGetMousePosition() == screen({100, 10}); });
  sim.MouseMove(screen({40, 35}));
  // The click must wait for the hover, which shows that the editor has received the motion onto
  // the red rectangle's centre, (40, 35).
  ASSERT_TRUE(waitFor([&] { return red->isHovered(); }));
  sim.MouseClick();
  ASSERT_TRUE(waitFor([&] { return red->isSelected(); }));
  EXPECT_FALSE(blue->isSelected());
  EXPECT_TRUE(wxtest::saveScreenshot(shot(host), "editor-selection"));

  // Press, move in steps and release: one move operation.
  sim.MouseDown();
  ASSERT_TRUE(waitFor([&] { return wxGetMouseState().LeftIsDown(); }));
  // Ten steps of (4, 2) take the pointer from (40, 35) to (80, 55). Small steps give the editor a
  // run of motions, as a hand would.
  for (int step = 1; step <= 10; ++step) {
    sim.MouseMove(screen({40 + step * 4.0, 35 + step * 2.0}));
    // Handles the events of this step before the next one. The drag need not have begun yet, so
    // running out of time here is no failure.
    waitFor([&] { return bool(host.editor->getDragController()); }, std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(waitFor([&] { return bool(host.editor->getDragController()); }));
  // The element already follows the pointer while the button is down. The bound of 60 is half of
  // the full 40 units, which leaves room for movement lost before the drag starts.
  ASSERT_TRUE(waitFor([&] { return red->getCenter().x > 60; }));
  EXPECT_TRUE(wxtest::saveScreenshot(shot(host), "editor-drag"));
  sim.MouseUp();
  ASSERT_TRUE(waitFor([&] { return !host.editor->getDragController(); }));
  ASSERT_TRUE(host.editor->peekUndoOperation());
  EXPECT_GT(red->getCenter().x, 60);
  // Blue starts at 120 + 30 / 2 = 135 and is compared exactly, because nothing should have touched
  // it.
  EXPECT_EQ(blue->getCenter().x, 135) << "only the selection moves";

  // One undo has to take back the whole drag, which shows that the ten steps made a single
  // operation.
  host.editor->undo();
  EXPECT_NEAR(red->getCenter().x, 40, 0.01);
  EXPECT_NEAR(red->getCenter().y, 35, 0.01);
}

// What the display shows in a screen rectangle, other windows (menus) included.
wxImage screenArea(const wxRect& area) {
  GdkWindow* root = gdk_get_default_root_window();
  // Clips the request to the root window, so the image can be smaller than the area: 900 by 800 at
  // the origin of a 1024 by 768 screen gives 900 by 768.
  const wxRect on = area.Intersect(wxRect(0, 0, gdk_window_get_width(root), gdk_window_get_height(root)));
  // Waits until the display server has handled the requests sent so far, so that the read-back
  // includes them.
  gdk_display_sync(gdk_window_get_display(root));
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(root, on.x, on.y, on.width, on.height);
  if (!pixbuf) return {};
  wxImage image(on.width, on.height, false);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < on.height; ++y)
    for (int x = 0; x < on.width; ++x) {
      // Rows can end in padding, so each one is found by the stride rather than by width times
      // channels. Only the first three channels are copied; an alpha channel is passed over.
      const guchar* p = gdk_pixbuf_get_pixels(pixbuf) + size_t(y) * size_t(stride) + size_t(x * channels);
      image.SetRGB(x, y, p[0], p[1], p[2]);
    }
  g_object_unref(pixbuf);
  return image;
}

// The area with the shown pop-up menus drawn in: the root window's read-back
// leaves their own windows out.
wxImage screenWithMenus(const wxRect& area) {
  wxImage image = screenArea(area);
  if (!image.IsOk()) return image;
  GList* all = gdk_screen_get_toplevel_windows(gdk_screen_get_default());
  for (GList* l = all; l; l = l->next) {
    GdkWindow* window = GDK_WINDOW(l->data);
    // Keeps only pop-up menus that are on the screen; the frame and hidden windows are already in
    // the image or must not appear in it.
    if (!gdk_window_is_viewable(window) || gdk_window_get_type_hint(window) != GDK_WINDOW_TYPE_HINT_POPUP_MENU)
      continue;
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    const int w = gdk_window_get_width(window), h = gdk_window_get_height(window);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, 0, 0, w, h);
    if (!pixbuf) continue;
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int row = 0; row < h; ++row)
      for (int column = 0; column < w; ++column) {
        // Shifts a menu pixel from screen to image coordinates: with the menu at x = 500 and the
        // area at 100, column 10 lands on 410. Parts of the menu outside the image are dropped.
        const int tx = x + column - area.x, ty = y + row - area.y;
        if (tx < 0 || ty < 0 || tx >= image.GetWidth() || ty >= image.GetHeight()) continue;
        const guchar* p = gdk_pixbuf_get_pixels(pixbuf) + size_t(row) * size_t(stride) + size_t(column * channels);
        image.SetRGB(tx, ty, p[0], p[1], p[2]);
      }
    g_object_unref(pixbuf);
  }
  // The caller owns the list but not the windows in it, so only the list is freed.
  g_list_free(all);
  return image;
}

// Opens the menu with a real right click, proves that it is visible, picks its last entry by
// keyboard and checks that the clicked element goes and comes back with undo.
TEST(EditorWindow, ARightClickPopsUpTheContextMenuAndItsLastEntryDeletes) {
  EditorHost host;
  veko::P<CGraphicDocument> document = documentWithBox({0, 0, 200, 100});
  auto red = rectangle({20, 20, 40, 30}, *wxRED);
  auto blue = rectangle({120, 50, 30, 30}, *wxBLUE);
  document->addElement(red.get());
  document->addElement(blue.get());
  host.editor->setDocument(document.get());
  host.editor->updateMatrix();
  host.frame->Raise();
  ASSERT_TRUE(waitFor([&] { return host.editor->IsShownOnScreen(); }));
  host.editor->Update();
  const CPointD at = host.editor->documentToWindow({40, 35});
  const wxPoint click = host.editor->ClientToScreen(wxPoint(int(at.x), int(at.y)));
  // Larger than the 800 by 600 client area, to take in the frame's decoration and a menu reaching
  // past the edge.
  const wxRect area(host.frame->GetScreenPosition(), wxSize(900, 800));

  // The pop-up runs its own loop: a timer looks at the screen from inside it.
  bool opened = false, seen = false, closed = false;
  wxUIActionSimulator sim;
  host.editor->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
    opened = true;
    event.Skip();
  });
  const auto start = std::chrono::steady_clock::now();
  wxTimer looker;
  // One shot at a time, re-armed: a timer always due would starve GTK's
  // lower-priority painting of the menu.
  looker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (closed) return;
    // There is nothing to look at before the menu opens, so the timer just tries again shortly.
    if (!opened) {
      looker.StartOnce(50);
      return;
    }
    const wxImage now = screenWithMenus(area);
    // Right of and below the click the menu's light grey covers the page's
    // blue and red.
    bool covered = now.IsOk();
    for (const wxPoint offset : {wxPoint(30, 30), wxPoint(60, 60), wxPoint(120, 24)}) {
      const wxPoint probe = click - area.GetPosition() + offset;
      const wxColour c = covered ? pixel(now, probe.x, probe.y) : wxColour();
      // All three probes must be an even, light grey: (240, 240, 240) passes, while red (255, 0,
      // 0) fails because its channels differ. One miss keeps covered false for the rest, and pixel
      // is not called again.
      covered = covered && c.Red() == c.Green() && c.Green() == c.Blue() && c.Red() >= 200;
    }
    if (covered) {
      seen = true;
      EXPECT_TRUE(wxtest::saveScreenshot(now, "editor-menu"));
    }
    if (covered || std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) {
      // Set before the keys are sent, so that a later timer event returns at once and no key is
      // sent twice.
      closed = true;
      // Up from no entry, or round from the first, reaches the last: Delete.
      if (covered) sim.Char(WXK_UP);
      // When the menu was not seen in time, Escape closes it, so its loop ends and the test fails
      // on seen instead of hanging.
      sim.Char(covered ? WXK_RETURN : WXK_ESCAPE);
      return;
    }
    looker.StartOnce(100);
  });
  // Armed before the click, because once the menu is up only its own loop runs and the test's code
  // waits.
  looker.StartOnce(50);
  // From elsewhere first: a pointer already at the spot sends no motion.
  sim.MouseMove(click + wxPoint(200, 150));
  waitFor([&] { return wxGetMousePosition() == click + wxPoint(200, 150); });
  sim.MouseMove(click);
  ASSERT_TRUE(waitFor([&] { return red->isHovered(); }));
  sim.MouseClick(wxMOUSE_BTN_RIGHT);
  // Longer than the 30 seconds after which the looker gives up, so the looker gets to close the
  // menu first.
  ASSERT_TRUE(waitFor([&] { return closed; }, std::chrono::seconds(60)));
  looker.Stop();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(seen) << "the menu never showed on the display";
  // The menu's command may be handled after the menu closes, so the test waits for the count to
  // fall from 2 to 1.
  ASSERT_TRUE(waitFor([&] { return document->getElementCount() == 1; }));
  EXPECT_EQ(document->getElement(0).get(), blue.get()) << "the right click selected the red one";
  host.editor->undo();
  EXPECT_EQ(document->getElementCount(), 2);
}

// Loads an editor from a resource in a file and checks that it arrives with its position, size,
// option flags and hubs in place.
TEST(EditorXrc, AResourceOfClassCEditorMakesAnInitialisedEditor) {
  // A free name for the resource file; the empty file that reserved it goes.
  const wxString reserved = wxFileName::CreateTempFileName("editorxrc");
  wxRemoveFile(reserved);
  const wxString path = reserved + ".xrc";
  {
    // The enclosing block closes the file, so its contents are written out before Load reads them.
    wxFFile file(path, "w");
    file.Write(R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxPanel" name="page">
    <size>500,400</size>
    <object class="CEditor" name="design">
      <pos>8,16</pos>
      <size>320,240</size>
    </object>
  </object>
</resource>
)");
  }
  wxXmlResource resources;
  // A resource object made this way starts with no handlers, so the panel and the editor inside it
  // each need one. The resource object takes ownership of both.
  resources.AddHandler(new wxPanelXmlHandler);
  resources.AddHandler(new CEditorXmlHandler);
  ASSERT_TRUE(resources.Load(path));
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "xrc");
  wxPanel* page = resources.LoadPanel(frame, "page");
  ASSERT_NE(page, nullptr);
  // XRCID turns the name in the resource into the window id, and the cast proves that the handler
  // made a CEditor and not some other window.
  auto* editor = dynamic_cast<CEditor*>(wxWindow::FindWindowById(XRCID("design"), page));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetPosition(), wxPoint(8, 16));
  EXPECT_EQ(editor->GetSize(), wxSize(320, 240));
  EXPECT_EQ(editor->getOptionFlags(), 0x41FFFFFFu) << "the two-phase path initialises the editor too";
  EXPECT_TRUE(editor->getSelectionChangedHub());
  // Creates the handler by its class name through wx's run-time class information. An unregistered
  // name would give null and fail the check below.
  std::unique_ptr<wxObject> made(wxCreateDynamicObject("CEditorXmlHandler"));
  EXPECT_NE(dynamic_cast<CEditorXmlHandler*>(made.get()), nullptr);
  frame->Destroy();
  wxRemoveFile(path);
}

} // namespace
