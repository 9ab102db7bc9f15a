/*
 * Drives the print page from outside: designs go in as print sources, and the tests look at the
 * preview, the buttons, the jobs sent to the print session and the stored printer settings. The
 * PrintPage fixture puts recording fakes in place of the message box, the project and the session,
 * so nothing waits for a user or reaches a printer. show() adds a source and enters the page; a
 * test that changes the sources later asks canEnter() again before it rebuilds the preview. The
 * last test covers the print source that wraps a real project.
 */
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "ced/app/CApp.h"
#include "ced/format/ItemTypes.h"
#include "ced/text/Words.h"
#include "ced/print/CGraphicButtonSwap.h"
#include "ced/print/CPrintout.h"
#include "ced/printpage/CPrintPanel.h"
#include "graphics/components/controls/CGraphicControls.h"
#include "graphics/components/controls/CGraphicHotspot.h"
#include "graphics/components/preview/CPrintPreview.h"
#include "printpage/PrintPageSupport.h"
#include "support/WxScreenshot.h"
#include "support/WxTestSupport.h"
#include "veko/errors/CException.h"

namespace {

namespace fs = std::filesystem;
using ced::CPrintPanel;
using printpage_test::colourDesign;


// Answers at once, so a message cannot block a test. Each call adds to both lists, so a text and
// its caption share an index. Setting answer to wxCANCEL plays a user who declines.
class CRecordingMessages : public veko::CObject, public ced::IMessageBoxProvider {
public:
  int showMessageBox(wxWindow*, const wxString& message, const wxString& caption, long) override {
    messages.push_back(message);
    captions.push_back(caption);
    return answer;
  }
  std::vector<wxString> messages;
  std::vector<wxString> captions;
  int answer = wxOK;
};

class CFakeProject : public ced::IPrintProject {
public:
  // The list is returned by value, so a change a test makes to sources reaches the page only when
  // the page asks again.
  std::vector<ced::PrintSource> getPrintSources() override { return sources; }
  bool isPrintCutMarks() override { return cutMarks; }
  void setPrintCutMarks(bool on) override { cutMarks = on; }
  void setPrintColoured(bool on) override { coloured = on; }
  void setModified(bool on) override { modified = on; }
  std::vector<ced::PrintSource> sources;
  bool cutMarks = false;
  bool coloured = false;
  bool modified = false;
};

// Plays a user who accepts each dialog and a printer that always succeeds, while it counts the
// calls and keeps what the tests check.
class CFakeSession : public ced::IPrintSession {
public:
  bool runPrintDialog(wxWindow*, wxPrintDialogData& data) override {
    ++printDialogs;
    data.GetPrintData().SetPrinterName("Office");
    return true;
  }
  bool print(wxPrintout& printout, wxPrintDialogData&) override {
    ++prints;
    // The cast to a reference throws std::bad_cast if the page hands over another kind of
    // printout. One flag is stored for each job, so cutMarks[0] belongs to the first print.
    cutMarks.push_back(dynamic_cast<ced::CPrintout&>(printout).getCutMarks());
    // Runs while the page is still inside its own print call, which lets a test try something at
    // that very moment.
    if (duringPrint) duringPrint();
    return true;
  }
  bool runCorrectionDialog(ced::IWizard*, wxWindow*, ced::CPrintoutSheet&, ced::CPrinterInfo&) override {
    return true;
  }
  void reportFailure(wxWindow*, const wxString& message) override { failures.push_back(message); }
  int printDialogs = 0;
  int prints = 0;
  std::vector<bool> cutMarks;
  std::vector<wxString> failures;
  std::function<void()> duringPrint;
};

// A paper format of one sheet with places of the given item types.
veko::P<ced::CDocumentFormat> paperFormat(std::initializer_list<int> types, int media = ced::MediaPaper,
                                          int orientation = 1) {
  auto format = ced::CDocumentFormat::create();
  format->setMediaType(media);
  auto sheet = format->getSheet(0);
  sheet->setOrientation(orientation);
  double top = 10;
  for (int type : types) {
    auto place = sheet->addItem(ced::CSheetItemFormat::NewInstance(type).get());
    place->setLeftDistance(10);
    place->setTopDistance(top);
    // Each place starts 10 mm below the end of the one before, so places of different heights do
    // not overlap. Two items 120 mm high would start at 10 and 140.
    top += place->getHeight() + 10;
  }
  return format;
}

// Takes designs that the test has made itself, while show() makes its own. Inside show() a local
// variable of the same name hides this function.
ced::PrintSource source(const veko::P<ced::CDocumentFormat>& format, std::vector<veko::P<ced::CPrintableDesign>> designs) {
  ced::PrintSource result;
  result.inUse = true;
  result.format = format;
  result.designs = std::move(designs);
  return result;
}

class PrintPage : public ::testing::Test {
protected:
  void SetUp() override {
    messages = veko::makeP<CRecordingMessages>();
    ced::CApp::getInstance()->setMessageBoxProvider(messages.get());
    frame = new wxFrame(nullptr, wxID_ANY, "print page", wxDefaultPosition, wxSize(1000, 700));
    page = new CPrintPanel(frame);
    page->setPrintSession(&session);
    // The process id separates test programs that run at the same time, and the counter separates
    // the tests within one program. Each test thus starts in a folder without a printers.xml, and
    // so without known printers.
    folder = fs::temp_directory_path() / ("ced-printpage-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(folder);
    printers = ced::CPrinterManager::create();
    printers->load(wxString::FromUTF8(folder.string()));
    page->setPrinterManager(printers.get());
    frame->Show();
  }
  void TearDown() override {
    frame->Destroy();
    // The application object lives on after the test, so it must not keep using this test's
    // recorder.
    ced::CApp::getInstance()->setMessageBoxProvider(nullptr);
    fs::remove_all(folder);
  }

  // The format's designs at the given places, entered and shown.
  void show(const veko::P<ced::CDocumentFormat>& format, std::initializer_list<int> places) {
    // The new source goes behind those a test has already pushed, so those are laid out first. An
    // index may be repeated: {0, 0, 0} gives three designs for the same place, which end up on
    // three sheets.
    ced::PrintSource source;
    source.inUse = true;
    source.format = format;
    auto sheet = format->getSheet(0);
    for (int index : places) source.designs.push_back(colourDesign(*sheet->getItem(index), wxColour(40, 120, 220)));
    project.sources.push_back(source);
    // A failed ASSERT leaves only this function, and the test that called it goes on.
    ASSERT_TRUE(page->canEnter(project));
    page->enter(project);
    page->addToolBarTools(nullptr);
  }
  // The item and cut-mark layers; the controls lie in layers of their own.
  int layerCount() {
    int count = 0;
    for (int i = 0; i < page->getPreview()->getLayerCount(); ++i)
      if (page->getPreview()->getLayer(i).content) ++count;
    return count;
  }
  // Without controls the list is empty. It shows one moment only, so it has to be fetched again
  // after a swap.
  std::vector<ced::CGraphicButtonSwap*> swapButtons() {
    std::vector<ced::CGraphicButtonSwap*> found;
    auto* controls = page->getSheetControls();
    for (int i = 0; controls && i < controls->getControlCount(); ++i)
      if (auto* swap = dynamic_cast<ced::CGraphicButtonSwap*>(controls->getElement(i).get())) found.push_back(swap);
    return found;
  }

  wxFrame* frame = nullptr;
  CPrintPanel* page = nullptr;
  veko::P<CRecordingMessages> messages;
  CFakeProject project;
  CFakeSession session;
  fs::path folder;
  veko::P<ced::CPrinterManager> printers;
  // GoogleTest makes a new fixture object for each test, so the number has to be static to keep
  // counting.
  static inline int counter = 0;
};

// The source has a format but no designs. canEnter() refuses and gives the reason once in a
// message box.
TEST_F(PrintPage, WithoutDesignsThePageIsNotEntered) {
  project.sources.push_back(source(paperFormat({5}), {}));
  EXPECT_FALSE(page->canEnter(project));
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0], "There is nothing to print. Please create a design first.");
  EXPECT_EQ(messages->captions[0], "Information");
}

// The landscape source is pushed before show() adds the portrait one, so it is pages[0]. The
// second sheet therefore starts 297 + 10 = 307 mm after the first.
TEST_F(PrintPage, SheetsLieSideBySideTenMillimetresApart) {
  auto portrait = paperFormat({5});
  // Landscape turns the 210 x 297 sheet to 297 wide.
  auto landscape = paperFormat({5}, ced::MediaPaper, 2);
  project.sources.push_back(source(landscape, {colourDesign(*landscape->getSheet(0)->getItem(0), *wxRED)}));
  show(portrait, {0});
  const auto& pages = page->getPages();
  ASSERT_EQ(pages.size(), 2u);
  const graphics::CRectD first = pages[0]->getBoundingBox();
  const graphics::CRectD second = pages[1]->getBoundingBox();
  EXPECT_NEAR(second.x - first.x, 297 + 10, 1e-9);
  EXPECT_NEAR(first.width, 297, 1e-9);
  EXPECT_NEAR(second.width, 210, 1e-9);
  // Each item layer lies on its own sheet.
  const graphics::CRectD firstItem = page->getPreview()->getLayer(0).content->getBoundingBox();
  const graphics::CRectD secondItem = page->getPreview()->getLayer(1).content->getBoundingBox();
  // Both items lie 10 mm from the left edge of their own sheet. Were the second one drawn without
  // its sheet's offset, it would land on the first sheet and fail the check below.
  EXPECT_LT(firstItem.right(), second.x);
  EXPECT_GT(secondItem.x, second.x);
  // The print buttons follow their sheets.
  ASSERT_EQ(page->getPrintButtons().size(), 2u);
  EXPECT_LT(page->getPrintButtons()[0]->GetPosition().x, page->getPrintButtons()[1]->GetPosition().x);
}

// The distance between two sheets depends on the width of the left one. With the wide sheet first
// it is 297 + 10 = 307 mm, and with the narrow one first it is 210 + 10 = 220 mm.
TEST_F(PrintPage, SheetsOf210And297MillimetresStart220Apart) {
  auto narrow = paperFormat({5});
  auto wide = paperFormat({5});
  wide->getSheet(0)->setWidth(297);
  wide->getSheet(0)->setHeight(420);
  project.sources.push_back(source(wide, {colourDesign(*wide->getSheet(0)->getItem(0), *wxRED)}));
  show(narrow, {0});
  const auto& pages = page->getPages();
  ASSERT_EQ(pages.size(), 2u);
  // The wide sheet was laid out first: the narrow one starts 307 mm on.
  EXPECT_NEAR(pages[1]->getBoundingBox().x - pages[0]->getBoundingBox().x, 307, 1e-9);
  // The same formats come in again in the other order, and the page is rebuilt without being
  // entered a second time.
  project.sources.clear();
  project.sources.push_back(source(narrow, {colourDesign(*narrow->getSheet(0)->getItem(0), *wxRED)}));
  project.sources.push_back(source(wide, {colourDesign(*wide->getSheet(0)->getItem(0), *wxRED)}));
  ASSERT_TRUE(page->canEnter(project));
  page->rebuildPreview();
  EXPECT_NEAR(page->getPages()[1]->getBoundingBox().x - page->getPages()[0]->getBoundingBox().x, 220, 1e-9);
}

// Only places that hold a design are named. A front alone gives its own display name, and a front
// and a back of the same case are joined into one text. On the mixed sheet the front place is
// empty, so just the disc is named.
TEST_F(PrintPage, ButtonLabelsNameTheSheetsItems) {
  auto jewel = paperFormat({ced::ItemJewelCaseFront, ced::ItemJewelCaseBack});
  // The empty list adds no places, so this sheet wraps the two that paperFormat made.
  auto sheet = printpage_test::makeSheet(*jewel, {});
  auto front = colourDesign(*sheet->getItem(0)->getPlace(), *wxRED);
  auto back = colourDesign(*sheet->getItem(1)->getPlace(), *wxRED);
  sheet->getItem(0)->setDesign(front.get());
  EXPECT_EQ(CPrintPanel::getButtonItemsText(*sheet), ced::itemTypeDisplayName(ced::ItemJewelCaseFront));
  sheet->getItem(1)->setDesign(back.get());
  EXPECT_EQ(CPrintPanel::getButtonItemsText(*sheet), "Jewel Case (Front+Back)");
  EXPECT_EQ(CPrintPanel::getPrintButtonLabel(*sheet), "Print");

  auto mixed = paperFormat({ced::ItemJewelCaseFront, ced::ItemDisc});
  auto mixedSheet = printpage_test::makeSheet(*mixed, {});
  auto discDesign = colourDesign(*mixedSheet->getItem(1)->getPlace(), *wxRED);
  mixedSheet->getItem(1)->setDesign(discDesign.get());
  EXPECT_EQ(CPrintPanel::getButtonItemsText(*mixedSheet), ced::itemTypeDisplayName(ced::ItemDisc));

  struct Case {
    int media;
    const char* label;
  };
  for (const Case& c : {Case{ced::MediaDisc, "Print on CD"}, Case{ced::MediaLightscribe, "Print with LightScribe"},
                        Case{ced::MediaLabel, "Print"}}) {
    // The sheet refers to this format and the label is worked out on each call, so changing the
    // media type here is enough.
    mixed->setMediaType(c.media);
    EXPECT_EQ(CPrintPanel::getPrintButtonLabel(*mixedSheet), c.label);
  }
}

// Each %s is replaced, however often it occurs, and other percent sequences pass through
// untouched. A label without %s comes back as it is, and the item name is dropped.
TEST_F(PrintPage, TranslatedLabelsAreTextNotFormats) {
  EXPECT_EQ(CPrintPanel::makeButtonLabel("Drucken: %s", "Disc"), "Drucken: Disc");
  // printf would read arguments that are not there.
  EXPECT_EQ(CPrintPanel::makeButtonLabel("%d%% %s %x %n", "Disc"), "%d%% Disc %x %n");
  EXPECT_EQ(CPrintPanel::makeButtonLabel("%s / %s", "A"), "A / A");
  EXPECT_EQ(CPrintPanel::makeButtonLabel("Print", "Disc"), "Print");
}

// On paper, two designs and their cut marks make 2 + 2 = 4 layers. On direct disc media the same
// two places give 2, although the box and the project both ask for cut marks.
TEST_F(PrintPage, DirectDiscSheetsShowTheTrayWithoutCutMarks) {
  auto paper = paperFormat({5, 5});
  page->getCutmarksBox()->SetValue(true);
  // Entering the page sets the box from the project, so the box alone would not be enough.
  project.cutMarks = true;
  show(paper, {0, 1});
  // Paper: each design with its cut marks.
  EXPECT_EQ(layerCount(), 4);

  auto disc = paperFormat({5, 5}, ced::MediaDisc);
  disc->setPrinterName("Tray Printer");
  project.sources.clear();
  show(disc, {0, 1});
  EXPECT_EQ(layerCount(), 2);
  const auto& pages = page->getPages();
  ASSERT_EQ(pages.size(), 1u);
  // The disc sheet must show the grey tray rectangle and no paper element. Both flags gather over
  // the whole page, so the order of the elements does not matter.
  bool grey = false, paperShown = false;
  for (int i = 0; i < pages[0]->getElementCount(); ++i) {
    auto element = pages[0]->getElement(i);
    if (auto* rect = dynamic_cast<graphics::CGraphicRectangle*>(element.get()))
      grey = grey || rect->getBrush().GetColour() == wxColour(230, 230, 230);
    paperShown = paperShown || dynamic_cast<graphics::CGraphicPaper*>(element.get()) != nullptr;
  }
  EXPECT_TRUE(grey);
  EXPECT_FALSE(paperShown);
  ASSERT_EQ(page->getPrinterLabels()->getControlCount(), 1);
  EXPECT_EQ(page->getPrinterLabels()->getControl(0)->getMenuText(), "Tray Printer");
  EXPECT_EQ(page->getPrintButtons()[0]->GetLabel(), "Print on CD");
}

// With one design and two places, the single button lies on the free place. After the swap the
// places have changed roles, so the button must lie on the place just emptied, and there is still
// one item layer.
TEST_F(PrintPage, ASwapButtonMovesTheDesignToTheFreePlace) {
  auto paper = paperFormat({5, 5});
  show(paper, {0});
  auto sheet = page->getPrintout()->getSheet(0);
  auto buttons = swapButtons();
  ASSERT_EQ(buttons.size(), 1u);
  const graphics::CPointD freeCentre = sheet->getItem(1)->getRectOnSheet().getCentre();
  const graphics::CPointD usedCentre = sheet->getItem(0)->getRectOnSheet().getCentre();
  EXPECT_NEAR(buttons[0]->getCenter().x, freeCentre.x, 1e-9);
  EXPECT_NEAR(buttons[0]->getCenter().y, freeCentre.y, 1e-9);
  // The arrow stops 10 mm before the free place's centre.
  graphics::CGraphicArrow* arrow = nullptr;
  for (int i = 0; i < page->getPages()[0]->getElementCount(); ++i)
    if (auto* found = dynamic_cast<graphics::CGraphicArrow*>(page->getPages()[0]->getElement(i).get())) arrow = found;
  ASSERT_NE(arrow, nullptr);
  EXPECT_NEAR(arrow->getStart().y, usedCentre.y, 1e-9);
  // The free place is the lower one, so the arrow comes down from the used place and its tip stays
  // at the free centre's y minus 10, clear of the button's middle.
  EXPECT_NEAR(arrow->getEnd().y, freeCentre.y - 10, 1e-9);
  EXPECT_TRUE(wxtest::saveScreenshot(frame, "ced_print_page_swap"));

  // Remembered before the swap, so the check afterwards proves that this very design has moved and
  // not a copy of it.
  const auto design = sheet->getItem(0)->getDesign();
  // Calls the page's command handler directly; the way from a mouse click to the swap has its own
  // test below.
  page->onPreviewCommand(buttons[0]);
  EXPECT_TRUE(sheet->getItem(0)->isEmpty());
  EXPECT_EQ(sheet->getItem(1)->getDesign(), design);
  buttons = swapButtons();
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_NEAR(buttons[0]->getCenter().y, usedCentre.y, 1e-9);
  EXPECT_EQ(layerCount(), 1);

  // Another control is no swap button.
  auto hotspot = veko::makeP<graphics::components::CGraphicHotspot>(graphics::CRectD(0, 0, 1, 1));
  EXPECT_THROW(page->swapPlaces(hotspot.get()), veko::CCastError);
}

TEST_F(PrintPage, ClickingASwapButtonInThePreviewMovesTheDesign) {
  show(paperFormat({5, 5}), {0});
  auto sheet = page->getPrintout()->getSheet(0);
  const auto design = sheet->getItem(0)->getDesign();
  // On the free place's ring, not in its hole.
  const graphics::CPointD centre = sheet->getItem(1)->getRectOnSheet().getCentre();
  // Mouse events carry window positions, so the preview converts the point from sheet millimetres.
  // The casts below drop the fraction of a pixel.
  const graphics::CPointD at = page->getPreview()->documentToWindow(graphics::CPointD(centre.x + 35, centre.y));
  // A click: the editor's controls act on the press, through its control-activation hub.
  for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
    wxMouseEvent click(type);
    click.m_x = static_cast<int>(at.x);
    click.m_y = static_cast<int>(at.y);
    // A hand-made event does not fill in the button state, so it is set as the toolkit reports it:
    // held on the press, free on the release.
    click.m_leftDown = type == wxEVT_LEFT_DOWN;
    click.SetEventObject(page->getPreview());
    page->getPreview()->GetEventHandler()->ProcessEvent(click);
  }
  // The swap runs after the mouse event, from the event queue.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (sheet->getItem(1)->isEmpty() && std::chrono::steady_clock::now() < deadline) wxTheApp->Yield(true);
  // The wait also ends after 30 seconds, so a swap that does not come shows up as a failure here
  // and not as a hang.
  EXPECT_EQ(sheet->getItem(1)->getDesign(), design);
  EXPECT_TRUE(sheet->getItem(0)->isEmpty());
}

// Print buttons are kept for reuse. Three sheets make three buttons, and after the rebuild with
// one sheet the list still holds three, of which the last two are hidden. The length of the list
// is therefore not the number of sheets.
TEST_F(PrintPage, SurplusPrintButtonsHide) {
  auto paper = paperFormat({5});
  show(paper, {0, 0, 0});
  ASSERT_EQ(page->getPrintButtons().size(), 3u);
  for (wxButton* button : page->getPrintButtons()) EXPECT_TRUE(button->IsShown());
  project.sources[0].designs.resize(1);
  ASSERT_TRUE(page->canEnter(project));
  page->rebuildPreview();
  ASSERT_EQ(page->getPrintButtons().size(), 3u);
  EXPECT_TRUE(page->getPrintButtons()[0]->IsShown());
  EXPECT_FALSE(page->getPrintButtons()[1]->IsShown());
  EXPECT_FALSE(page->getPrintButtons()[2]->IsShown());
}

// The first showing draws the buttons' labels without anything else
// repainting them first.
TEST_F(PrintPage, PrintButtonsAreDrawnOnTheFirstShowing) {
  // The fixture has already shown the frame, so it is hidden while the page is filled and laid
  // out. The Show() further down is then the first one with these buttons in it.
  frame->Hide();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(page, 1, wxEXPAND);
  frame->SetSizer(sizer);
  show(paperFormat({5}), {0, 0});
  frame->Show();
  frame->Layout();
  // Counts the pixels whose red, green and blue add up to less than 250 out of 765. Black text has
  // a sum of 0 and counts, while a middle grey with 3 x 128 = 384 does not. The sum is compared
  // before it is added, so each pixel adds 0 or 1.
  const auto darkIn = [](const wxImage& image) {
    int dark = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x)
        dark += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 250;
    return dark;
  };
  // Until the toolkit has mapped and painted the frame; the check then is
  // of the picture a person sees without moving anything.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  wxImage shown;
  while (std::chrono::steady_clock::now() < deadline) {
    wxTheApp->Yield(true);
    // The second button is the last to appear, so it is the one to wait for. If the picture is not
    // valid yet, the loop tries again until the deadline.
    if (page->getPrintButtons()[1]->IsShownOnScreen()) {
      shown = wxtest::screenImage(frame);
      if (shown.IsOk()) break;
    }
  }
  ASSERT_TRUE(shown.IsOk());
  EXPECT_TRUE(wxtest::saveScreenshot(shown, "ced_print_page_first_showing"));
  for (wxButton* button : page->getPrintButtons()) {
    // The picture shows the frame, so the button's screen position is turned into the frame's own
    // coordinates. The containment check comes first because GetSubImage needs a rectangle that
    // lies inside the image.
    const wxRect r(frame->ScreenToClient(button->GetScreenPosition()), button->GetSize());
    ASSERT_TRUE(wxRect(shown.GetSize()).Contains(r)) << r.x << "," << r.y;
    EXPECT_GT(darkIn(shown.GetSubImage(r)), 20) << "the label is drawn";
  }
}

// Printing on a disc asks first. On wxCANCEL no job is sent and the button can be used again. On
// wxOK one job goes out, without cut marks although the box is ticked.
TEST_F(PrintPage, DirectDiscPrintingWarnsAndNeverPrintsCutMarks) {
  auto disc = paperFormat({5}, ced::MediaDisc);
  disc->setPrinterName("X");
  show(disc, {0});
  // Ticked after show(), because entering the page sets the box from the project, where it is off.
  page->getCutmarksBox()->SetValue(true);
  messages->answer = wxCANCEL;
  page->printSheet(0);
  EXPECT_EQ(session.prints, 0);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_NE(messages->messages[0].Find("with the X printer"), wxNOT_FOUND);
  EXPECT_EQ(messages->captions[0], "Warning");
  EXPECT_TRUE(page->getPrintButtons()[0]->IsEnabled());

  messages->answer = wxOK;
  page->printSheet(0);
  ASSERT_EQ(session.prints, 1);
  EXPECT_FALSE(session.cutMarks[0]);

  // With no printer name, the message must show no leftover placeholder, and its sentence must end
  // right after "direct printing on discs.".
  disc->setPrinterName("");
  page->printSheet(0);
  EXPECT_EQ(messages->messages.back().Find("%PRINTERNAME%"), wxNOT_FOUND);
  EXPECT_NE(messages->messages.back().Find("direct printing on discs.\n"), wxNOT_FOUND);
}

TEST_F(PrintPage, PaperPrintsWithTheBoxAndOnlyOneAtATime) {
  auto paper = paperFormat({5});
  show(paper, {0});
  page->getCutmarksBox()->SetValue(true);
  // Calls printSheet() again from within the running job, as a second click would. The inner call
  // has to return without printing; otherwise the page and this hook would call each other without
  // end.
  session.duringPrint = [this] { page->printSheet(0); };
  page->printSheet(0);
  EXPECT_EQ(session.prints, 1);
  ASSERT_EQ(session.cutMarks.size(), 1u);
  EXPECT_TRUE(session.cutMarks[0]);
  EXPECT_TRUE(messages->messages.empty());
  EXPECT_TRUE(page->getPrintButtons()[0]->IsEnabled());
}

// The format has two places, but only the first holds a design, so one burn is tried and one
// message arrives. The print session is not used for this media type.
TEST_F(PrintPage, LightscribeSheetsBurnEachDesignedPlaceOnce) {
  // The configuration folder is moved into the test's own folder, so a LightScribe setup of the
  // user running the test does not change the result.
  wxtest::ScopedEnv registry("XDG_CONFIG_HOME", (folder / "config").c_str());
  std::vector<wxString> told;
  // The page gets its burner from this factory, and the burner reports into the list instead of
  // opening a message box.
  page->setLightscribeFactory([&told] {
    return veko::makeP<ced::CLightscribePrinter>([&told](const wxString& text, const wxString&) { told.push_back(text); });
  });
  auto discs = paperFormat({5, 5}, ced::MediaLightscribe);
  show(discs, {0});
  page->printSheet(0);
  // Without the LightScribe software each burn tells so: one designed place, one message.
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(session.prints, 0);
}

// No factory is set here, so the page uses its own burner, whose message must arrive at the
// recorder installed in SetUp().
TEST_F(PrintPage, LightscribeMessagesGoThroughTheApplicationsMessageBox) {
  wxtest::ScopedEnv registry("XDG_CONFIG_HOME", (folder / "config").c_str());
  auto discs = paperFormat({5}, ced::MediaLightscribe);
  show(discs, {0});
  page->printSheet(0);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_TRUE(messages->messages[0].StartsWith("Error loading runtime."));
  EXPECT_EQ(messages->captions[0], "Error");
}

// Entering ticks the box from the project's flag without marking the project as modified. Once the
// user clears the box, the project is modified and the layers drop from 2, the item and its cut
// marks, to 1.
TEST_F(PrintPage, CutMarksBoxRebuildsAndMarksTheProjectOnlyWhenTheUserChangesIt) {
  project.cutMarks = true;
  show(paperFormat({5}), {0});
  EXPECT_TRUE(page->getCutmarksBox()->GetValue());
  EXPECT_FALSE(project.modified);
  EXPECT_EQ(layerCount(), 2);
  // SetValue sends no event in wx, so the user's click is completed by the checkbox event sent
  // below.
  page->getCutmarksBox()->SetValue(false);
  wxCommandEvent changed(wxEVT_CHECKBOX, page->getCutmarksBox()->GetId());
  changed.SetEventObject(page->getCutmarksBox());
  page->getCutmarksBox()->GetEventHandler()->ProcessEvent(changed);
  EXPECT_TRUE(project.modified);
  EXPECT_EQ(layerCount(), 1);
  // After leaving, the project holds the state of the box, and its colour flag has been switched
  // on.
  page->leave(project);
  EXPECT_FALSE(project.cutMarks);
  EXPECT_TRUE(project.coloured);
}

// Without the option the adjust button is hidden, there is one menu, and a print leaves no printer
// settings behind. With the option the button appears after the page is entered again, and a
// second menu is added.
TEST_F(PrintPage, PrinterAdjustmentIsAnOptionOfTheHost) {
  show(paperFormat({5}), {0, 0});
  EXPECT_FALSE(page->getAdjustButton()->IsShown());
  // This menu bar is not attached to a frame, so no window takes ownership of it and it can live
  // on the stack.
  wxMenuBar plain;
  page->addMenus(&plain);
  ASSERT_EQ(plain.GetMenuCount(), 1u);
  EXPECT_EQ(plain.GetMenu(0)->GetMenuItemCount(), 2u);
  page->printSheet(0);
  EXPECT_EQ(session.prints, 1);
  EXPECT_EQ(printers->getPrinterCount(), 0);

  page->setOptions(ced::PrinterAdjustmentOption);
  page->enter(project);
  EXPECT_TRUE(page->getAdjustButton()->IsShown());
  wxMenuBar adjusting;
  page->addMenus(&adjusting);
  ASSERT_EQ(adjusting.GetMenuCount(), 2u);
  EXPECT_EQ(adjusting.GetMenu(1)->GetMenuItemCount(), 2u);
}

// The runner changes the settings both times and differs only in its answer. Refused, the change
// leaves no printer in memory and no file; accepted, it is stored under the name chosen in the
// print dialog and saved. Adjusting sends no print job in either case.
TEST_F(PrintPage, AdjustingKeepsNewSettingsOnlyWhenAccepted) {
  show(paperFormat({5}), {0});
  bool accept = false;
  // The flag is captured by reference, so switching it below changes the answer of the runner
  // already set.
  page->setCorrectionRunner([&accept](ced::IWizard*, wxWindow*, ced::CPrintoutSheet&, ced::CPrinterInfo& settings) {
    settings.setCorrectionX(1);
    return accept;
  });
  page->adjustPrinter(0);
  EXPECT_EQ(session.printDialogs, 1);
  EXPECT_EQ(printers->getPrinterCount(), 0);
  EXPECT_FALSE(fs::exists(folder / "printers.xml"));
  accept = true;
  page->adjustPrinter(0);
  ASSERT_EQ(printers->getPrinterCount(), 1);
  EXPECT_EQ(printers->getPrinter(0)->getName(), "Office");
  EXPECT_TRUE(fs::exists(folder / "printers.xml"));
  EXPECT_EQ(session.prints, 0);
}

} // namespace

#include "ced/document/CDocument.h"
#include "ced/document/CItem.h"
#include "ced/printpage/CProjectPrintSource.h"

namespace {

// The same drawn item is generated twice, before and after the document is marked as used, and
// just the second printout has a sheet. The source object stays the same, so it must ask the
// project anew on each call.
TEST(ProjectPrintSource, DrawnItemsOfUsedDocumentsArePrinted) {
  auto project = veko::makeP<ced::CProject>();
  auto format = paperFormat({ced::ItemDisc, ced::ItemDisc});
  auto disc = project->getDocument(5);
  disc->setFormat(format.get());
  ASSERT_EQ(disc->getItemCount(), 1);
  auto drawing = disc->getItem(0)->getDocument();
  drawing->addElement(veko::makeP<graphics::CGraphicRectangle>(graphics::CRectD(0, 0, 50, 50), *wxBLACK_PEN,
                                                               *wxWHITE_BRUSH)
                          .get());
  ced::CProjectPrintSource source(project.get());
  auto printout = ced::CPrintoutGenerator::create()->generate(source.getPrintSources());
  // Not chosen by the user: nothing to print.
  EXPECT_EQ(printout->getSheetCount(), 0);

  disc->setUsed(true);
  printout = ced::CPrintoutGenerator::create()->generate(source.getPrintSources());
  ASSERT_EQ(printout->getSheetCount(), 1);
  // Compares pointers: the design hands out the item's own drawing, not a copy.
  EXPECT_EQ(printout->getSheet(0)->getItem(0)->getDesign()->getDocument(), drawing.get());
  // The format has two disc places but the document has one item, so the second place stays empty.
  EXPECT_TRUE(printout->getSheet(0)->getItem(1)->isEmpty());

  // The setters pass straight through to the project, which is why the results are read from the
  // project and not from the source.
  source.setPrintCutMarks(true);
  EXPECT_TRUE(project->isPrintCutMarks());
  source.setModified(true);
  EXPECT_TRUE(project->isModified());
}

} // namespace
