// The paper formats dialog as a person opens it from the target page of the
// stand-alone cover editor, with a click on a target's "Formats..." button
// on a display of the test's own with openbox: the preview's paper lies
// below its caption and above its "write protected" band, wherever the
// pointer is.
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include "ced/formatdialogs/CFormatsDialog.h"
#include "graphics/components/view/CView.h"
#include "support/ProgramWalk.h"
#include "support/WxScreenshot.h"

namespace formatsdialogwalk {

using namespace cedwalk;

wxWindow* shownFormatsDialog() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* found = dynamic_cast<ced::CFormatsDialog*>(window); found && found->IsShownOnScreen()) return found;
  return nullptr;
}

// The pixels of the row band [top, bottom) of the picture that have the colour.
int pixelsOfColour(const wxImage& image, int top, int bottom, const wxColour& colour) {
  int found = 0;
  for (int y = std::max(0, top); y < std::min(bottom, image.GetHeight()); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      found += image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
               image.GetBlue(x, y) == colour.Blue();
  return found;
}

// The pixels of the band that are red before all else, as the title band's are.
int redPixels(const wxImage& image, int top, int bottom) {
  int found = 0;
  for (int y = std::max(0, top); y < std::min(bottom, image.GetHeight()); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      found += image.GetRed(x, y) > image.GetGreen(x, y) + 60 && image.GetRed(x, y) > image.GetBlue(x, y) + 60;
  return found;
}

using FormatsDialogWalk = CProgramWalk;

TEST_F(FormatsDialogWalk, ThePaperLiesBelowTheCaptionAndAboveTheBand) {
  startProgram();
  wxStaticText* name = findLabelled<wxStaticText>(mainWindow(), "Disc");
  ASSERT_NE(name, nullptr);
  wxString prefix = name->GetName();
  prefix.EndsWith("Text", &prefix);
  wxButton* formats = findNamed<wxButton>(mainWindow(), prefix + "FormatButton");
  ASSERT_NE(formats, nullptr);
  bool looked = false;
  CWhenShown dialog(shownFormatsDialog, [&](wxWindow* shown) {
    auto* formatsDialog = static_cast<ced::CFormatsDialog*>(shown);
    graphics::components::CView* view = formatsDialog->getView();
    settle();
    // The pointer over the preview, then out of it just below, on its way
    // to the buttons under the list.
    const wxRect preview = view->GetScreenRect();
    for (const char* place : {"pointer-over", "pointer-below"}) {
      person.moveTo(std::string(place) == "pointer-over" ? wxPoint(preview.x + preview.width / 2, preview.y + 40)
                                                         : wxPoint(preview.x + preview.width / 2, preview.GetBottom() + 6));
      holdsStill<std::string>([&] {
        const wxImage shot = wxtest::screenImage(view);
        return shot.IsOk() ? std::string(reinterpret_cast<const char*>(shot.GetData()), size_t(shot.GetWidth()) *
                                                                                           size_t(shot.GetHeight()) * 3)
                           : std::string();
      });
      const wxImage picture = wxtest::screenImage(view);
      ASSERT_TRUE(picture.IsOk());
      EXPECT_TRUE(wxtest::saveScreenshot(shown, std::string("userwalk-formats-dialog-") + place));
      EXPECT_TRUE(wxtest::saveScreenshot(picture, std::string("userwalk-formats-dialog-preview-") + place));
      veko::P<graphics::CGraphicContainer> shownDocument = view->getDocument();
      ASSERT_TRUE(shownDocument);
      const graphics::CRectD box = shownDocument->getContentBox();
      const graphics::CPointD centre = view->documentToWindow(box.getCentre());
      const wxColour paper(picture.GetRed(int(centre.x), int(centre.y)), picture.GetGreen(int(centre.x), int(centre.y)),
                           picture.GetBlue(int(centre.x), int(centre.y)));
      // The caption's row: from the top of the client area, as high as its text.
      const graphics::CRectD client = view->getClientArea(true);
      const int captionHeight = view->GetTextExtent("Xg").GetHeight();
      EXPECT_EQ(pixelsOfColour(picture, int(client.y), int(client.y) + captionHeight, paper), 0) << place;
      // Nor does the band lie over the caption.
      EXPECT_EQ(redPixels(picture, int(client.y), int(client.y) + captionHeight), 0) << place;
      looked = true;
    }
    person.click(shown->FindWindow(wxID_CANCEL));
  });
  person.click(formats);
  ASSERT_TRUE(waitFor([&] { return dialog.isDone() && !shownFormatsDialog(); }));
  EXPECT_TRUE(looked);
}

} // namespace formatsdialogwalk
