// The paper formats of the targets as a person meets them in the stand-alone
// cover editor, driven through the real controls with XTest: the format
// chosen for a target outlives a project that does not use the target, and
// a new format for a target keeps its background whole.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/image.h>

#include "ced/document/CProject.h"
#include "ced/format/CFormatsManager.h"
#include "ced/format/ItemTypes.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "support/ProgramWalk.h"
#include "support/WxScreenshot.h"

namespace {

namespace fs = std::filesystem;
using namespace cedwalk;

constexpr const char* DvdCaseA4 = "DVD case (A4)";
constexpr const char* DvdCaseLetter = "DVD case (Letter)";

class ProjectFormatsWalk : public CProgramWalk {
protected:
  // A project file of the given target alone, on the paper format of that id.
  static veko::P<ced::CProject> projectOf(int target, const wxString& formatId) {
    veko::P<ced::CProject> project = ced::createProject();
    veko::P<ced::CDocument> document = project->getDocument(target);
    document->setUsed(true);
    ced::CDocumentFormat* format = ced::CFormatsManager::getInstance()->findFormat(formatId);
    EXPECT_NE(format, nullptr) << formatId.utf8_string();
    document->setFormat(format);
    return project;
  }
  // Ctrl+O and the file; the question about the changes first, when asked, answered No.
  void openProject(const fs::path& file) {
    CMessageAnswer no("The changes have not been saved!", GTK_RESPONSE_NO);
    answerFileDialog([&] { person.key('O', wxMOD_CONTROL); }, file);
    ASSERT_TRUE(waitFor([&] { return wizardOf()->getProject()->getPath() == wxString::FromUTF8(file.string()); }));
    settle();
  }
};

// One suite a walk: each is a ctest entry with a time of its own.
using OpenedProjectFormatsWalk = ProjectFormatsWalk;
using NewFormatBackgroundWalk = ProjectFormatsWalk;

// The person picks the DVD case format the locale does not offer first,
// then opens a project of the disc alone: the DVD case row still shows the
// choice, and after Quit and a new start it is still the one offered.
TEST_F(OpenedProjectFormatsWalk, TheChosenDvdCaseFormatOutlivesAProjectOfTheDiscAlone) {
  startProgram();
  tick("DVD Case");
  const wxString offered = targetRow("DVD Case").formats->GetStringSelection();
  const wxString chosen = offered == DvdCaseA4 ? DvdCaseLetter : DvdCaseA4;
  chooseFormat("DVD Case", chosen);
  const fs::path discOnly = folder / "disc.cedprj";
  projectOf(ced::TargetDisc, "system.a4.disc-labels")->save(wxString::FromUTF8(discOnly.string()), false);

  openProject(discOnly);
  EXPECT_TRUE(wxtest::saveScreenshot(mainWindow(), "userwalk-target-page-after-opening-a-disc-project"));
  const STargetRow dvd = targetRow("DVD Case");
  ASSERT_NE(dvd.formats, nullptr);
  EXPECT_FALSE(dvd.box->GetValue());
  EXPECT_TRUE(targetRow("Disc").box->GetValue());
  EXPECT_EQ(dvd.formats->GetStringSelection().utf8_string(), chosen.utf8_string())
      << "offered at first: " << offered.utf8_string();

  {
    // The opened project is unchanged: Quit asks nothing.
    CMessageAnswer unexpected("The changes have not been saved!", GTK_RESPONSE_NO);
    quitProgram();
    EXPECT_EQ(unexpected.getCount(), 0);
  }
  startProgram();
  EXPECT_TRUE(wxtest::saveScreenshot(mainWindow(), "userwalk-target-page-new-start-remembers-the-dvd-case-format"));
  EXPECT_EQ(targetRow("DVD Case").formats->GetStringSelection().utf8_string(), chosen.utf8_string());
}

// How near a pixel is to a colour: the sum of the channels' differences.
int distance(const wxImage& image, const wxPoint& at, const wxColour& colour) {
  if (!wxRect(0, 0, image.GetWidth(), image.GetHeight()).Contains(at)) return 3 * 255;
  return std::abs(image.GetRed(at.x, at.y) - colour.Red()) + std::abs(image.GetGreen(at.x, at.y) - colour.Green()) +
         std::abs(image.GetBlue(at.x, at.y) - colour.Blue());
}

// A design whose background picture covers the DVD case, a colour in each
// quarter, beside a small picture the person dragged off the page. Another
// paper format for the case: on its design page the background fills the
// case whole, its quarters meeting in the middle.
TEST_F(NewFormatBackgroundWalk, ANewCaseFormatKeepsTheBackgroundWholeWhateverLiesBesideThePage) {
  const wxColour quarters[2][2] = {{wxColour(220, 30, 30), wxColour(30, 170, 30)},
                                   {wxColour(30, 30, 220), wxColour(230, 200, 20)}};
  startProgram();
  const fs::path file = folder / "case.cedprj";
  {
    veko::P<ced::CProject> project = projectOf(ced::TargetDVDCase, "system.a4.dvd-case");
    veko::P<graphics::CGraphicDocument> design = project->getDocument(ced::TargetDVDCase)->getItem(0)->getDocument();
    const graphics::CRectD box = design->getContentBox();
    wxImage picture(200, 134);
    for (int y = 0; y < picture.GetHeight(); ++y)
      for (int x = 0; x < picture.GetWidth(); ++x) {
        const wxColour& c = quarters[y * 2 / picture.GetHeight()][x * 2 / picture.GetWidth()];
        picture.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
      }
    auto background = veko::makeP<graphics::CGraphicImage>(box, wxBitmap(picture));
    background->addTag("background");
    background->addTag("auto-rescale");
    design->addElement(background.get());
    auto beside = veko::makeP<graphics::CGraphicImage>(graphics::CRectD(box.right() + 30, box.y + 10, 20, 20),
                                                       wxBitmap(wxImage(8, 8)));
    design->addElement(beside.get());
    project->save(wxString::FromUTF8(file.string()), false);
  }
  openProject(file);
  chooseFormat("DVD Case", DvdCaseLetter);
  ced::CEditorPanel* page = goTo<ced::CEditorPanel>();
  ASSERT_NE(page, nullptr);
  graphics::components::CEditor* editor = page->getEditorView();
  editor->clearSelection(true);
  settle();
  const wxImage screen = wxtest::screenImage(mainWindow());
  ASSERT_TRUE(screen.IsOk());
  EXPECT_TRUE(wxtest::saveScreenshot(screen, "userwalk-design-page-new-case-format-background"));
  const graphics::CRectD box = editor->getDocument()->getContentBox();
  // The picture's corner on the screen: that of the frame's GDK window.
  wxPoint origin;
  gdk_window_get_origin(gtk_widget_get_window(mainWindow()->GetHandle()), &origin.x, &origin.y);
  // Near the corners and the edges, and on either side of the middle; the
  // page's screen buttons lie over the upper left.
  const graphics::CPointD places[] = {{0.25, 0.04}, {0.45, 0.3},  {0.45, 0.45}, {0.25, 0.55}, {0.04, 0.8},
                                      {0.04, 0.96}, {0.45, 0.96}, {0.55, 0.04}, {0.96, 0.04}, {0.96, 0.45},
                                      {0.55, 0.55}, {0.96, 0.55}, {0.55, 0.96}, {0.96, 0.96}};
  for (const graphics::CPointD& f : places) {
    const wxPoint at = onScreen(editor, graphics::CPointD(box.x + box.width * f.x, box.y + box.height * f.y)) - origin;
    EXPECT_LT(distance(screen, at, quarters[f.y > 0.5 ? 1 : 0][f.x > 0.5 ? 1 : 0]), 90)
        << "at " << f.x << "," << f.y << " of the case (" << at.x << "," << at.y << ")";
  }
}

} // namespace
