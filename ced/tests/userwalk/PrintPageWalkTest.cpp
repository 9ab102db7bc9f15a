// The print page as a person meets it in the stand-alone cover editor,
// driven through the real controls with XTest on a display of the test's
// own with openbox: the buttons above the sheets carry their labels when
// Next is clicked to the page, after the window is resized and after a
// dialog opened over the page; they stay over their sheets through the
// preview's zoom keys and its middle double click; Enter prints from the
// printout adjustment.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/paper.h>

#include "ced/printpage/CPrintoutCorrectionDialog.h"
#include "graphics/components/preview/CPrintPreview.h"
#include "support/ProgramWalk.h"
#include "support/WxScreenshot.h"

namespace printpagewalk {

namespace fs = std::filesystem;
using namespace cedwalk;

wxWindow* shownAdjustment() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* found = dynamic_cast<ced::CPrintoutCorrectionDialog*>(window); found && found->IsShownOnScreen())
      return found;
  return nullptr;
}

// The dark pixels (a label's text) of the picture in the rectangle.
int darkPixels(const wxImage& image, const wxRect& area) {
  const wxRect inside = area.Intersect(wxRect(image.GetSize()));
  int dark = 0;
  for (int y = inside.y; y < inside.GetBottom(); ++y)
    for (int x = inside.x; x < inside.GetRight(); ++x)
      dark += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 250;
  return dark;
}

// Where GTK has put the widget, in screen pixels.
wxRect placeOnScreen(wxWindow* window) {
  return wxRect(window->GetScreenPosition(), wxSize(gtk_widget_get_allocated_width(window->GetHandle()),
                                                    gtk_widget_get_allocated_height(window->GetHandle())));
}

class CPrintPageWalk : public CProgramWalk {
protected:
  // Next with the mouse, then the page after it.
  void clickNext() {
    const int at = wizardOf()->getCurrentPageIndex();
    person.click(findNamed<wxButton>(mainWindow(), "NextButton"));
    ASSERT_TRUE(waitFor([at] { return wizardOf()->getCurrentPageIndex() != at; }));
    settle();
  }
  // The print page, reached with clicks on Next and a title on the first
  // design page on the way.
  ced::CPrintPanel* clickToPrintPage() {
    for (int steps = 0; steps < 20 && !dynamic_cast<ced::CPrintPanel*>(wizardOf()->getCurrentPage()); ++steps) {
      clickNext();
      if (HasFatalFailure()) return nullptr;
      if (auto* design = dynamic_cast<ced::CEditorPanel*>(wizardOf()->getCurrentPage());
          design && design->getEditorView()->getDocument()->getElementCount() == 0)
        addTitle(design);
      if (HasFatalFailure()) return nullptr;
    }
    return dynamic_cast<ced::CPrintPanel*>(wizardOf()->getCurrentPage());
  }
  // The middle of the main window's title bar, between the top of the
  // manager's frame and the window itself.
  static wxPoint titleBar() {
    const wxRect frame = frameOf(mainWindow());
    gint x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(mainWindow()->GetHandle()), &x, &y);
    return wxPoint(frame.x + frame.width / 2, (frame.y + y) / 2);
  }
  // A loaded machine may take a double click as two clicks: the person clicks again.
  bool doubleClickTitleBarUntil(const std::function<bool()>& done) {
    for (int tries = 0; tries < 3; ++tries) {
      person.doubleClickAt(titleBar());
      if (waitFor(done, std::chrono::seconds(10))) return true;
    }
    return false;
  }
  static std::vector<wxButton*> shownButtons(ced::CPrintPanel* page) {
    std::vector<wxButton*> shown;
    for (wxButton* button : page->getPrintButtons())
      if (button->IsShown()) shown.push_back(button);
    return shown;
  }
  // Until the program rests: the main window's picture holds still.
  static void waitForRest() {
    holdsStill<std::string>([] {
      const wxImage shot = wxtest::screenImage(mainWindow());
      return shot.IsOk() ? std::string(reinterpret_cast<const char*>(shot.GetData()),
                                       size_t(shot.GetWidth()) * size_t(shot.GetHeight()) * 3)
                         : std::string();
    });
  }
  // Each shown button's label in the pixels the screen shows, without
  // asking anything to paint again.
  void expectLabelsDrawn(ced::CPrintPanel* page, const std::string& state) {
    waitForRest();
    const std::vector<wxButton*> buttons = shownButtons(page);
    ASSERT_FALSE(buttons.empty()) << state;
    const wxImage screen = wxtest::screenImage(mainWindow());
    ASSERT_TRUE(screen.IsOk()) << state;
    EXPECT_TRUE(wxtest::saveScreenshot(screen, "userwalk-print-buttons-" + state));
    // The picture is the main window's GDK window, menu bar included.
    gint x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(mainWindow()->GetHandle()), &x, &y);
    for (wxButton* button : buttons) {
      const wxRect place = placeOnScreen(button);
      EXPECT_GT(darkPixels(screen, wxRect(place.GetPosition() - wxPoint(x, y), place.GetSize())), 20)
          << state << ": \"" << button->GetLabel().utf8_string() << "\" is blank at " << place.x << "," << place.y;
    }
  }
  // Every shown button spans its sheet's width in the preview, as GTK placed it.
  static void expectButtonsOverTheirSheets(ced::CPrintPanel* page, const std::string& state) {
    graphics::components::CPrintPreview* preview = page->getPreview();
    const wxPoint origin = preview->GetScreenPosition();
    const std::vector<wxButton*> buttons = shownButtons(page);
    ASSERT_EQ(buttons.size(), page->getPages().size()) << state;
    for (size_t i = 0; i < buttons.size(); ++i) {
      const graphics::CRectD sheet = page->getPages()[i]->getBoundingBox();
      const double left = preview->documentToWindow({sheet.x, 0}).x;
      const double right = preview->documentToWindow({sheet.right(), 0}).x;
      const wxRect place = placeOnScreen(buttons[i]);
      EXPECT_NEAR(place.x - origin.x, left, 1.5) << state << ": button " << i;
      EXPECT_NEAR(place.x - origin.x + place.width, right, 1.5) << state << ": button " << i;
    }
  }
};

// One suite a walk: each is a ctest entry with a time of its own.
using PrintButtonLabelWalk = CPrintPageWalk;
using PrintPageZoomWalk = CPrintPageWalk;
using AdjustPrintoutWalk = CPrintPageWalk;

// GTK laid a button's new label out only at the button's next size
// change: labels set again at every layout left the buttons blank.
TEST_F(PrintButtonLabelWalk, TheLabelsShowOnTheFirstVisitAfterAResizeAndAfterADialog) {
  const fs::path pdf = folder / "print.pdf";
  startProgram(wxString(), wxString::FromUTF8(pdf.string()));
  tick("Jewel Case");
  tick("Disc");
  ced::CPrintPanel* page = clickToPrintPage();
  ASSERT_NE(page, nullptr);
  expectLabelsDrawn(page, "first-visit");

  // The window manager maximises the frame at a double click on its title bar.
  const wxSize before = mainWindow()->GetSize();
  ASSERT_TRUE(doubleClickTitleBarUntil([&] { return mainWindow()->GetSize() != before; })) << "the frame stays as it was";
  expectLabelsDrawn(page, "maximised");
  // Its size back through the window manager, as its menu's Restore gives
  // it; asked again while the frame is still maximised, since a loaded
  // window manager may still be busy with the double click's state.
  const wxSize maximised = mainWindow()->GetSize();
  auto* frame = static_cast<wxTopLevelWindow*>(mainWindow());
  frame->Maximize(false);
  ASSERT_TRUE(waitFor([&] {
    if (frame->IsMaximized()) frame->Maximize(false);
    return !frame->IsMaximized() && frame->GetSize() != maximised;
  })) << "the frame stays maximised";
  expectLabelsDrawn(page, "resized-back");

  // The printout adjustment over the page, cancelled.
  CWhenShown correction(shownAdjustment,
                        [&](wxWindow* dialog) { person.click(dialog->FindWindow(wxID_CANCEL)); });
  person.click(shownButtons(page).front());
  ASSERT_TRUE(waitFor([&] { return correction.isDone() && !shownAdjustment(); }));
  expectLabelsDrawn(page, "after-a-dialog");
}

// Zoom In, Zoom Out and Zoom All from the keys with the preview focused,
// and a middle double click: the buttons follow their sheets.
TEST_F(PrintPageZoomWalk, TheButtonsStayOverTheirSheetsAsThePreviewZooms) {
  startProgram();
  tick("Jewel Case");
  tick("Disc");
  ced::CPrintPanel* page = clickToPrintPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->getPages().size(), 2u);
  graphics::components::CPrintPreview* preview = page->getPreview();
  expectButtonsOverTheirSheets(page, "shown");

  // A click into the gap between the sheets, where nothing prints, gives the preview the keys.
  const graphics::CRectD first = page->getPages()[0]->getBoundingBox();
  const graphics::CRectD second = page->getPages()[1]->getBoundingBox();
  const graphics::CPointD gap =
      preview->documentToWindow({(first.right() + second.x) / 2, (first.y + first.bottom()) / 2});
  person.clickAt(preview->ClientToScreen(wxPoint(int(gap.x), int(gap.y))));
  ASSERT_TRUE(waitFor([&] { return preview->HasFocus(); })) << "the preview takes no focus";

  struct Step {
    const char* name;
    int key;
    int modifiers;
    double zoom;
  };
  for (const Step& step : {Step{"zoomed-in", 'U', wxMOD_CONTROL, 2}, Step{"zoomed-out", 'J', wxMOD_CONTROL, 1},
                           Step{"zoomed-in-again", 'U', wxMOD_CONTROL, 2}, Step{"zoom-all", WXK_F8, wxMOD_NONE, 1},
                           Step{"zoomed-in-once-more", 'U', wxMOD_CONTROL, 2}}) {
    person.key(step.key, step.modifiers);
    ASSERT_TRUE(waitFor([&] { return preview->getZoom() == step.zoom; })) << step.name;
    waitForRest();
    EXPECT_TRUE(wxtest::saveScreenshot(mainWindow(), std::string("userwalk-print-page-") + step.name));
    expectButtonsOverTheirSheets(page, step.name);
  }
  // The middle double click shows all again.
  const wxPoint middle = preview->GetScreenRect().GetPosition() + wxPoint(preview->GetSize().x / 2, 4);
  person.moveTo(middle);
  person.sim.MouseDblClick(wxMOUSE_BTN_MIDDLE);
  ASSERT_TRUE(waitFor([&] { return preview->getZoom() == 1; })) << "the middle double click";
  expectButtonsOverTheirSheets(page, "middle-double-click");
  expectLabelsDrawn(page, "after-the-zoom");
}

// Enter in the adjustment before a print presses Print, and the title
// names the printer, the paper and the orientation.
TEST_F(AdjustPrintoutWalk, EnterPressesPrintInTheAdjustmentBeforeAPrint) {
  const fs::path pdf = folder / "print.pdf";
  startProgram(wxString(), wxString::FromUTF8(pdf.string()));
  tick("Disc");
  ced::CPrintPanel* page = printPage();
  ASSERT_NE(page, nullptr);
  wxString title;
  bool closedByEnter = false;
  CWhenShown correction(shownAdjustment, [&](wxWindow* dialog) {
    settle();
    title = static_cast<wxTopLevelWindow*>(dialog)->GetTitle();
    const GdkRectangle frame = wxtest::frameOnScreen(dialog->GetHandle());
    GdkPixbuf* framed = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), frame.x, frame.y, frame.width,
                                                   frame.height);
    if (framed) {
      const char* shots = std::getenv("BRINDLEX_SCREENSHOTS");
      const fs::path folderOfShots = shots ? fs::path(shots) : folder;
      fs::create_directories(folderOfShots);
      gdk_pixbuf_save(framed, (folderOfShots / "userwalk-adjust-printout-framed.png").c_str(), "png", nullptr,
                      nullptr);
      g_object_unref(framed);
    }
    // The keys go to the field that has the focus.
    person.key(WXK_RETURN);
    closedByEnter = waitFor([] { return !shownAdjustment(); }, std::chrono::seconds(20));
    if (!closedByEnter) person.click(dialog->FindWindow(wxID_CANCEL));
  });
  person.click(shownButtons(page).front());
  ASSERT_TRUE(waitFor([&] { return correction.isDone() && !shownAdjustment(); }));
  EXPECT_TRUE(closedByEnter) << "Enter left the adjustment open";
  EXPECT_TRUE(waitFor([&] { return fs::exists(pdf); })) << "nothing was printed";
  // The paper's own name holds a comma: the parts stand apart by a space.
  EXPECT_EQ(title.utf8_string(), "Adjust printout [Print to File, " +
                                     ced::CApp::getInstance()->getPaperDatabase()->FindPaperType(wxPAPER_A4)->GetName().utf8_string() +
                                     ", Portrait]");
}

} // namespace printpagewalk
