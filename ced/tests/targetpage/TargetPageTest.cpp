/*
 * Drives the wizard's target page inside a real wxWidgets frame and checks what it shows, asks and
 * writes to the project. A test prepares formats and project documents, calls enterPage() so that
 * the page reads them, acts through synthetic wx events, and then inspects the page or calls
 * canLeave() and leave(). Message boxes end up in a provider shared by the whole run, which
 * records the questions and hands back prepared answers. The formats manager and the page's dialog
 * hooks are shared as well, so the fixture empties them around tests. Steps that would open a
 * window to wait for a user are replaced by overrides or callbacks.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ced/format/CFormatsManager.h"
#include "ced/format/CSheetFormat.h"
#include "ced/format/CSheetItemFormat.h"
#include "ced/format/ItemTypes.h"
#include "ced/text/Words.h"
#include "ced/wizard/core/CWizard.h"
#include "ced/wizard/target/CTargetPanel.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "support/ManagedDisplay.h"
#include "support/WxScreenshot.h"
#include "support/WxTestSupport.h"
#include "wizardcore/WizardTestSupport.h"

namespace {

using namespace wizardtest;
using ced::CTargetPanel;

// The what-next walk types a template name: keys go to the X focus, which
// the shared display's other tests move.
const auto* ownDisplay = wxtest::addOwnDisplay();
// Variables of one file are initialised in the order they are defined, so addOwnDisplay() has run
// before this environment is registered. Keep the two in this order. GoogleTest owns the
// environment and deletes it.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

// The wizard the page asks for its project and options.
class CPageWizard : public ced::CWizard {
public:
  CPageWizard() : CWizard(1) {}
  // The page has to cope with a null frame and a null disc here, as no wizard window or disc
  // exists in these tests.
  wxWindow* getFrameWindow() override { return nullptr; }
  veko::P<ced::IDisc> getDisc() override { return nullptr; }
};

// The acquisition dialog and the LightScribe interface as the test sets them.
class CTestTargetPanel : public CTargetPanel {
public:
  using CTargetPanel::CTargetPanel;
  // A bitmap left as constructed is invalid, which the page takes for a cancelled dialog. A test
  // that wants a picture must set acquired before calling acquireImage().
  wxBitmap runAcquireDialog() override {
    ++dialogRuns;
    return acquired;
  }
  bool isLightscribeInstalled() override { return lightscribe; }
  wxBitmap acquired;
  bool lightscribe = false;
  int dialogRuns = 0;
};

// One flat colour is enough, because the tests look at the size alone: 200 by 100 gives the 2:1
// proportions that the placed background must keep.
wxBitmap pictureOf(int width, int height) {
  wxImage image(width, height);
  image.SetRGB(wxRect(0, 0, width, height), 200, 60, 40);
  return wxBitmap(image);
}

// The result runs parallel to the entries of the box, so an index into it is also a selection
// index. The cast is unchecked: an entry must carry CDocumentFormatClientData with a format, and
// the "<Please select>" entry does too.
std::vector<std::string> formatIds(wxComboBox* box) {
  std::vector<std::string> ids;
  for (unsigned i = 0; i < box->GetCount(); ++i)
    ids.push_back(s(static_cast<CTargetPanel::CDocumentFormatClientData*>(box->GetClientObject(i))->getFormat()->getId()));
  return ids;
}

// Scaling and centring are done in doubles, so exact equality would fail on rounding. Comparing
// the four values separately shows which of them is off.
void expectRect(const graphics::CRectD& actual, const graphics::CRectD& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6);
  EXPECT_NEAR(actual.y, expected.y, 1e-6);
  EXPECT_NEAR(actual.width, expected.width, 1e-6);
  EXPECT_NEAR(actual.height, expected.height, 1e-6);
}

// GoogleTest builds a new fixture for each test, but some tests also call TearDown() and SetUp()
// between their cases. That renews the frame and the page, while the wizard member and its project
// live on, so such a case must set again whatever it needs in the project.
class TargetPage : public ::testing::Test {
protected:
  void SetUp() override {
    CWizardEnvironment& environment = CWizardEnvironment::get();
    const fs::path skin = environment.root / "skins" / "default";
    // The buttons' pictures must exist before the page is constructed. Files already in the skin
    // are kept, so the 64 by 64 pictures are written at most once per environment root.
    for (const char* name : {"dvdbutton.png", "BookletButton.png", "SlimCase.png", "JewelCaseButton.png",
                             "blue_ray_button.png", "DiscButton.png"})
      if (!fs::exists(skin / name)) writePng(skin / name, 64, 64);
    // The provider outlives the test. Messages left from an earlier one would break the exact
    // comparisons with messages(), and a left answer could be given to the wrong question.
    boxes().asked.clear();
    boxes().answers.clear();
    frame = new wxFrame(nullptr, wxID_ANY, "Target page", wxDefaultPosition, wxSize(900, 760));
    page = new CTestTargetPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(page, 1, wxEXPAND);
    frame->SetSizer(sizer);
    // The page keeps working with this wizard by address, so the wizard must outlive it. It does,
    // because TearDown() deletes the page before the fixture's members go.
    page->setWizard(&wizard);
  }
  void TearDown() override {
    // The hooks are static and may hold lambdas that capture a test's locals by reference. Those
    // locals are gone once the test body ends, so the hooks must be dropped here.
    CTargetPanel::setDialogs({});
    // Taking the first format until the count is zero avoids skipping entries, which an index that
    // moves on would do as the list shrinks.
    ced::CFormatsManager* manager = ced::CFormatsManager::getInstance();
    while (manager->getFormatCount() > 0) manager->removeFormat(manager->getFormat(0).get());
    // Destroy() on a top-level window only schedules the deletion. ProcessIdle() then deletes the
    // pending objects, and with the frame goes its child, the page. Without it the page could
    // outlast the wizard.
    frame->Destroy();
    wxTheApp->ProcessIdle();
  }

  static CAnsweringProvider& boxes() { return *CWizardEnvironment::get().provider; }
  ced::CProject* project() { return wizard.getProject(); }

  // A paper format of one sheet with places of these item types, known to the formats manager.
  static veko::P<ced::CDocumentFormat> addFormat(const char* id, int media, std::initializer_list<int> itemTypes) {
    veko::P<ced::CDocumentFormat> format = ced::CDocumentFormat::create();
    format->setId(id);
    // The id doubles as the name. The disc radius test builds on that: "TARGET.ROUND" counts as
    // the name of the format added as "target.round".
    format->setName(id);
    format->setMediaType(media);
    // The item types decide which rows offer the format: a format with a disc place shows up in
    // the disc row, one with DVD case and booklet places in both of those rows.
    for (const int type : itemTypes) format->getSheet(0)->addItem(ced::CSheetItemFormat::NewInstance(type).get());
    ced::CFormatsManager::getInstance()->AddFormat(format.get());
    return format;
  }

  // Options, formats and documents must be set before this call, since the page fills its rows
  // from them here. A test may call it repeatedly to make the page read changed values.
  void enterPage() {
    page->beforeShow();
    page->enter(project());
    frame->Show();
    // Labels and boxes have their final sizes only after the layout, which the comparison of label
    // widths and the screenshots need.
    frame->Layout();
  }
  // SetSelection() sends no event, so the page would not notice the choice. The combo box event is
  // therefore built by hand, with the source and index a real choice would carry.
  void choose(int target, const std::string& id) {
    wxComboBox* box = page->getFormatsBox(target);
    const std::vector<std::string> ids = formatIds(box);
    const auto at = std::find(ids.begin(), ids.end(), id);
    // A failed ASSERT leaves this helper but not the calling test, which then goes on with the old
    // selection.
    ASSERT_NE(at, ids.end()) << id << " is not listed";
    box->SetSelection(static_cast<int>(at - ids.begin()));
    wxCommandEvent event(wxEVT_COMBOBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(box->GetSelection());
    box->GetEventHandler()->ProcessEvent(event);
  }
  // Sends the event alone and leaves the control's state as it is. For check boxes and radio
  // buttons call SetValue() first, which in turn sends no event.
  static void click(wxWindow* control, wxEventType type) {
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
  }
  // Texts pile up in the order they were asked until boxes().asked is cleared, so a test that
  // compares the whole list must clear it after earlier messages.
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const auto& asked : boxes().asked) texts.push_back(asked.message);
    return texts;
  }

  CPageWizard wizard;
  wxFrame* frame = nullptr;
  CTestTargetPanel* page = nullptr;
};

// A refusal comes with exactly one message. The checks apply when the target step is higher than
// the current one: from 0 to 1 an unticked page is refused, while from 1 to 0 or from 0 to 0 it
// may be left in silence.
TEST_F(TargetPage, LeavingForwardNeedsTicksWithKnownFormats) {
  struct SCase {
    const char* name;
    int discFormat; // 0 none, 1 known, 2 unknown to the manager
    bool discTicked;
    int32_t from, to;
    const char* message;
  };
  const SCase cases[] = {
      {"nothing ticked", 0, false, 0, 1, "Please select a target to design!"},
      {"ticked without format", 0, true, 0, 1, "Please select formats for all selected targets!"},
      {"format not in the database", 2, true, 0, 1,
       "Some formats couldn't be found in the database.\nPlease check the selected formats."},
      {"back with nothing ticked", 0, false, 1, 0, nullptr},
      {"staying with nothing ticked", 0, false, 0, 0, nullptr},
      {"ticked with a known format", 1, true, 0, 1, nullptr},
  };
  const veko::P<ced::CDocumentFormat> known = addFormat("target.disc", ced::MediaTypeLabel, {ced::ItemTypeDisc});
  // Never handed to AddFormat(), so the manager can't find its id although the document holds a
  // complete format. That separates "no format" from "format not in the database".
  veko::P<ced::CDocumentFormat> unknown = ced::CDocumentFormat::create();
  unknown->setId("target.gone");
  unknown->getSheet(0)->addItem(ced::CSheetItemFormat::NewInstance(ced::ItemTypeDisc).get());
  unknown->setTemporary(true);
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    boxes().asked.clear();
    veko::P<ced::CDocument> disc = project()->getDocument(ced::TargetDisc);
    // All cases share one project, so format and tick are both written each time. A null format
    // clears what the previous case set.
    disc->setFormat(c.discFormat == 1 ? known.get() : c.discFormat == 2 ? unknown.get() : nullptr);
    disc->setUsed(c.discTicked);
    enterPage();
    EXPECT_EQ(page->getCheckBox(ced::TargetDisc)->GetValue(), c.discTicked);
    EXPECT_EQ(page->canLeave(project(), c.from, c.to), c.message == nullptr);
    EXPECT_EQ(messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    if (c.message) {
      EXPECT_EQ(boxes().asked[0].caption, "Information");
      EXPECT_EQ(boxes().asked[0].style, wxOK);
    }
  }
}

// Choosing a format in one row offers it to other rows that it has a place for and that lack a
// format. Here the booklet row qualifies, while the slim case row is left out because it already
// has one, so one question is expected and not two.
TEST_F(TargetPage, ChosenFormatIsOfferedToRowsWithoutFormatThatItServes) {
  struct SCase {
    int answer;
    bool bookletTakesIt;
  };
  for (const SCase c : {SCase{wxID_YES, true}, SCase{wxID_NO, false}}) {
    SCOPED_TRACE(c.answer);
    TearDown();
    SetUp();
    // The DVD format also has a booklet and a slim case place; the slim case row has a format already.
    const auto dvd = addFormat("target.dvd", ced::MediaTypePaper,
                               {ced::ItemTypeDVDCase, ced::ItemTypeBooklet, ced::ItemTypeSlimCase});
    const auto slim = addFormat("target.slim", ced::MediaTypePaper, {ced::ItemTypeSlimCase});
    project()->getDocument(ced::TargetSlimCase)->setFormat(slim.get());
    project()->getDocument(ced::TargetDVDCase)->setUsed(true);
    // Preparing the documents may mark the project as modified. Clearing the mark last makes sure
    // that the choice below is what sets it.
    project()->setModified(false);
    enterPage();
    EXPECT_EQ(page->getFormatsBox(ced::TargetBooklet)->GetSelection(), wxNOT_FOUND);
    boxes().answers = {c.answer};
    choose(ced::TargetDVDCase, "target.dvd");
    ASSERT_EQ(boxes().asked.size(), 1u);
    const std::string booklet = s(ced::getTargetTypeDisplayName(ced::TargetBooklet));
    // The plural is made by putting an "s" after the display name.
    EXPECT_EQ(boxes().asked[0].message, "Do you want to use this format for " + booklet + "s as well?");
    EXPECT_EQ(boxes().asked[0].caption, "Apply format");
    EXPECT_EQ(boxes().asked[0].style, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    EXPECT_EQ(page->getCurrentFormat(ced::TargetDVDCase), dvd.get());
    EXPECT_EQ(page->getCurrentFormat(ced::TargetSlimCase), slim.get());
    EXPECT_EQ(page->getCurrentFormat(ced::TargetBooklet) == dvd.get(), c.bookletTakesIt);
    wxComboBox* bookletBox = page->getFormatsBox(ced::TargetBooklet);
    EXPECT_EQ(bookletBox->GetSelection() != wxNOT_FOUND, c.bookletTakesIt);
    if (c.bookletTakesIt) {
      EXPECT_EQ(s(bookletBox->GetStringSelection()), s(dvd->getDisplayName()));
    }
    // Holds for the answer No as well, as the DVD case row has changed in both cases.
    EXPECT_TRUE(project()->isModified());
  }
}

TEST_F(TargetPage, RowsWithoutListedFormatOfferPleaseSelect) {
  addFormat("target.disc", ced::MediaTypeLabel, {ced::ItemTypeDisc});
  enterPage();
  wxComboBox* dvd = page->getFormatsBox(ced::TargetDVDCase);
  // The placeholder counts as an entry but is not selected: the count is 1 and the selection is
  // still wxNOT_FOUND. The disc row, which has a format to list, gets no placeholder.
  ASSERT_EQ(dvd->GetCount(), 1u);
  EXPECT_EQ(s(dvd->GetString(0)), "<Please select>");
  EXPECT_EQ(dvd->GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(formatIds(dvd), std::vector<std::string>{""});
  EXPECT_EQ(formatIds(page->getFormatsBox(ced::TargetDisc)), std::vector<std::string>{"target.disc"});
  // Picking the placeholder leaves the row without a format.
  page->getCheckBox(ced::TargetDVDCase)->SetValue(true);
  choose(ced::TargetDVDCase, "");
  EXPECT_TRUE(boxes().asked.empty());
  EXPECT_FALSE(page->canLeave(project(), 0, 1));
  EXPECT_EQ(messages(), std::vector<std::string>{"Please select formats for all selected targets!"});
}

// The print target radios appear when the wizard's LightScribe option is set and the interface is
// installed as well. With them shown, the chosen radio narrows the list by media type.
TEST_F(TargetPage, DiscRowListsFormatsOfThePrintTarget) {
  struct SCase {
    const char* name;
    uint32_t options;
    bool installed;
    const char* documentFormat;
    const char* radio; // the print target switched to, or none
    bool radiosShown;
    std::vector<std::string> listed;
    const char* current;
  };
  const uint32_t all = ced::CWizard::DefaultOptions;
  const uint32_t noLightscribe = all & ~ced::LightscribeOption;
  // When the current format drops out of the list, the page moves to one that is listed:
  // "target.ls" gives way to "target.direct" on switching to the disc printer, but stays under
  // "others", whose list includes it. Clearing the option removes LightScribe formats from the
  // list, whereas a missing interface just hides the radios.
  const SCase cases[] = {
      {"LightScribe format with LightScribe", all, true, "target.ls", nullptr, true, {"target.ls"}, "target.ls"},
      {"disc format with LightScribe", all, true, "target.direct", nullptr, true, {"target.direct"}, "target.direct"},
      {"switched to the disc printer", all, true, "target.ls", "printer", true, {"target.direct"}, "target.direct"},
      {"switched to others", all, true, "target.ls", "others", true,
       {"target.ls", "target.direct", "target.label"}, "target.ls"},
      {"interface not installed", all, false, "target.ls", nullptr, false,
       {"target.ls", "target.direct", "target.label"}, "target.ls"},
      {"option cleared", noLightscribe, true, "target.label", nullptr, false, {"target.direct", "target.label"},
       "target.label"},
  };
  // The expected lists follow the order of these three calls, so reordering them changes the
  // result.
  const auto lightscribe = addFormat("target.ls", ced::MediaTypeLightScribe, {ced::ItemTypeDisc});
  const auto direct = addFormat("target.direct", ced::MediaTypeDisc, {ced::ItemTypeDisc});
  const auto label = addFormat("target.label", ced::MediaTypeLabel, {ced::ItemTypeDisc});
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Options and interface state must be in place before enterPage(), which chooses the radio and
    // fills the list by them.
    wizard.setOptions(c.options);
    page->lightscribe = c.installed;
    veko::P<ced::CDocument> disc = project()->getDocument(ced::TargetDisc);
    disc->setFormat(ced::CFormatsManager::getInstance()->findFormat(c.documentFormat));
    disc->setUsed(true);
    enterPage();
    if (c.radio) {
      wxRadioButton* radio = std::string(c.radio) == "printer" ? page->getPrinterRadio() : page->getOthersRadio();
      radio->SetValue(true);
      click(radio, wxEVT_RADIOBUTTON);
    }
    EXPECT_EQ(page->isLightscribeAvailable(), c.radiosShown);
    EXPECT_EQ(page->getLightscribeRadio()->IsShown(), c.radiosShown);
    EXPECT_EQ(page->getPrinterRadio()->IsShown(), c.radiosShown);
    EXPECT_EQ(formatIds(page->getFormatsBox(ced::TargetDisc)), c.listed);
    // The format is dereferenced next, so a null one has to end the test here.
    ASSERT_NE(page->getCurrentFormat(ced::TargetDisc), nullptr);
    EXPECT_EQ(s(page->getCurrentFormat(ced::TargetDisc)->getId()), c.current);
    EXPECT_EQ(s(page->getFormatsBox(ced::TargetDisc)->GetStringSelection()),
              s(page->getCurrentFormat(ced::TargetDisc)->getDisplayName()));
    // The other rows never list LightScribe formats: they have no disc place.
    EXPECT_EQ(formatIds(page->getFormatsBox(ced::TargetDVDCase)), std::vector<std::string>{""});
  }
  // The last case hid the radios. Going back to the full options and the LightScribe format shows
  // them again for the screenshot, with the radio following the document's format.
  wizard.setOptions(all);
  page->lightscribe = true;
  project()->getDocument(ced::TargetDisc)->setFormat(lightscribe.get());
  enterPage();
  EXPECT_TRUE(page->getLightscribeRadio()->GetValue());
  EXPECT_TRUE(wxtest::saveScreenshot(frame, "ced_target_page_lightscribe"));
}

// An acquired picture is first kept by the page and reaches the document in leave(). Since leave()
// may run more than once, it must replace the background it placed before, without touching other
// elements.
TEST_F(TargetPage, AcquiredPictureBecomesTheBackgroundOnceWhateverTheLeaves) {
  const auto jewel = addFormat("target.jewel", ced::MediaTypePaper, {ced::ItemTypeJewelCaseFront, ced::ItemTypeJewelCaseBack});
  veko::P<ced::CDocument> document = project()->getDocument(ced::TargetJewelCase);
  document->setFormat(jewel.get());
  veko::P<ced::CItem> front = document->findItem(ced::ItemTypeJewelCaseFront, false);
  veko::P<ced::CItem> back = document->findItem(ced::ItemTypeJewelCaseBack, false);
  ASSERT_TRUE(front && back);
  veko::P<graphics::CGraphicDocument> graphic = front->getDocument();
  // An element that was there before, used to show that the background goes in ahead of it and
  // leaves it alone.
  auto own = veko::makeP<graphics::CGraphicImage>(graphics::CRectD(5, 5, 20, 10), pictureOf(4, 4));
  graphic->addElement(own.get());
  project()->setModified(false);
  enterPage();
  ASSERT_FALSE(page->getCheckBox(ced::TargetJewelCase)->GetValue());

  // Cancelled: nothing changes.
  page->acquireImage(ced::ItemTypeJewelCaseFront);
  EXPECT_EQ(page->dialogRuns, 1);
  EXPECT_TRUE(page->getAcquiredImages().empty());
  EXPECT_FALSE(project()->isModified());
  EXPECT_TRUE(boxes().asked.empty());

  page->acquired = pictureOf(200, 100);
  page->acquireImage(ced::ItemTypeJewelCaseFront);
  // Acquiring ticks the row by itself. The row was unticked above, and without the tick the
  // picture would belong to an unused target.
  EXPECT_TRUE(page->getCheckBox(ced::TargetJewelCase)->GetValue());
  EXPECT_TRUE(page->getFormatsBox(ced::TargetJewelCase)->IsEnabled());
  EXPECT_TRUE(project()->isModified());
  const std::string frontName = s(ced::getItemTypeDisplayName(ced::ItemTypeJewelCaseFront));
  EXPECT_EQ(messages(), std::vector<std::string>{"Image has acquired and will be used as background for " + frontName +
                                                 " when you continue to the next page."});

  const graphics::CRectD box = graphic->getContentBox();
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    // The wizard's save runs leave too; the second one replaces the first's background.
    page->leave(project());
    // One placed background and one existing element. If the second pass added a background
    // instead of replacing it, the count would be 3.
    ASSERT_EQ(graphic->getElementCount(), 2);
    veko::P<graphics::CGraphicElement> placed = graphic->getElement(0);
    EXPECT_EQ(placed->getTags(), (std::vector<wxString>{"acquired", "acquired-background", "auto-rescale", "background"}));
    EXPECT_EQ(s(placed->getName()), "<Background>");
    EXPECT_EQ(graphic->getElement(1).get(), own.get());
    // Covers the box with the picture's proportions, centred.
    const double scale = std::max(box.width / 200, box.height / 100);
    // The larger of the two ratios is used, so no edge stays uncovered. In a box of 150 by 150 the
    // ratios would be 0.75 and 1.5, giving a picture of 300 by 150 that overhangs by 75 on the
    // left and on the right.
    expectRect(placed->getBoundingRect(),
               graphics::CRectD::fromCentre(box.getCentre().x, box.getCentre().y, 200 * scale, 100 * scale));
    // Pictures are kept per item type, so one acquired for the front must not appear on the back
    // of the same document.
    EXPECT_EQ(back->getDocument()->getElementCount(), 0);
  }
  EXPECT_TRUE(document->isUsed());
  // Showing the page again forgets the picture; the placed background stays.
  page->beforeShow();
  EXPECT_TRUE(page->getAcquiredImages().empty());
  page->leave(project());
  EXPECT_EQ(graphic->getElementCount(), 2);
}

// Rejecting affects pictures waiting in the page. One that leave() has already placed belongs to
// the document and remains there.
TEST_F(TargetPage, RejectingForgetsThePicturesAndKeepsPlacedOnes) {
  const auto disc = addFormat("target.disc", ced::MediaTypeLabel, {ced::ItemTypeDisc});
  project()->getDocument(ced::TargetDisc)->setFormat(disc.get());
  enterPage();
  page->acquired = pictureOf(50, 50);
  page->acquireImage(ced::ItemTypeDisc);
  page->leave(project());
  // acquireImage() has already reported its picture, and that message would otherwise stand in
  // front of the one for rejecting.
  boxes().asked.clear();
  wxCommandEvent reject(wxEVT_MENU, ced::RejectAcquiredImagesId);
  page->GetEventHandler()->ProcessEvent(reject);
  EXPECT_TRUE(page->getAcquiredImages().empty());
  EXPECT_EQ(messages(), std::vector<std::string>{"All acquired images were rejected and no longer used."});
  veko::P<graphics::CGraphicDocument> graphic = project()->getDocument(ced::TargetDisc)->getItem(0)->getDocument();
  EXPECT_EQ(graphic->getElementCount(), 1);
  // The menu's acquire entries reach the same step.
  wxCommandEvent acquire(wxEVT_MENU, ced::AcquireImageFirstId + ced::ItemTypeDisc);
  page->GetEventHandler()->ProcessEvent(acquire);
  // The menu id is the first acquire id plus the item type, and the page subtracts it again to
  // find the type. The bitmap set earlier is still in place, so the dialog yields a picture.
  EXPECT_EQ(page->getAcquiredImages().count(ced::ItemTypeDisc), 1u);
}

TEST_F(TargetPage, AcquireButtonsAndMenuOnlyWithTheOption) {
  struct SCase {
    uint32_t options;
    bool offered;
  };
  const uint32_t all = ced::CWizard::DefaultOptions;
  for (const SCase c : {SCase{all, true}, SCase{all & ~ced::AcquireImageOption, false}}) {
    SCOPED_TRACE(c.offered);
    wizard.setOptions(c.options);
    enterPage();
    for (int t = 0; t < CTargetPanel::RowCount; ++t) EXPECT_EQ(page->getAcquireButton(t)->IsShown(), c.offered) << t;
    wxMenuBar bar;
    page->addMenus(&bar);
    // The formats menu is there in both cases; the option decides on the second menu.
    ASSERT_EQ(bar.GetMenuCount(), c.offered ? 2u : 1u);
    EXPECT_EQ(s(bar.GetMenuLabel(0)), "&Paper formats");
    wxMenu* formats = bar.GetMenu(0);
    ASSERT_EQ(formats->GetMenuItemCount(), 6u);
    for (int t = 0; t < CTargetPanel::RowCount; ++t) {
      wxMenuItem* entry = formats->FindItemByPosition(static_cast<size_t>(t));
      EXPECT_EQ(entry->GetId(), ced::EditFormatsFirstId + t);
      EXPECT_EQ(s(entry->GetItemLabel()), "Edit " + s(ced::getTargetTypeDisplayName(t)) + " paper formats");
    }
    // Without the option the bar has no menu at index 1 to look into.
    if (!c.offered) continue;
    EXPECT_EQ(s(bar.GetMenuLabel(1)), "Acquire");
    wxMenu* acquire = bar.GetMenu(1);
    std::vector<int> ids;
    for (size_t i = 0; i < acquire->GetMenuItemCount(); ++i) ids.push_back(acquire->FindItemByPosition(i)->GetId());
    // The item types in the order of their targets.
    EXPECT_EQ(ids, (std::vector<int>{ced::RejectAcquiredImagesId, wxID_SEPARATOR, 11022, 11023, 11024, 11025, 11026,
                                     11028, 11027}));
    EXPECT_EQ(s(acquire->FindItemByPosition(0)->GetItemLabel()), "Reject all acquired images");
    // Position 0 is the reject entry and 1 the separator, so the item types start at 2. The fourth
    // of them, id 11025, is therefore at 5.
    EXPECT_EQ(s(acquire->FindItemByPosition(5)->GetItemLabel()),
              "Acquire " + s(ced::getItemTypeDisplayName(ced::ItemTypeJewelCaseFront)));
  }
  // The jewel case's button offers its two pieces.
  std::unique_ptr<wxMenu> popup(page->createAcquireMenu(ced::TargetJewelCase));
  std::vector<int> ids;
  for (size_t i = 0; i < popup->GetMenuItemCount(); ++i) ids.push_back(popup->FindItemByPosition(i)->GetId());
  // The last pass of the loop left the wizard without the acquire option, yet the popup is
  // complete: createAcquireMenu() does not depend on it. Here the reject entry comes last, unlike
  // in the menu bar.
  EXPECT_EQ(ids, (std::vector<int>{11025, 11026, wxID_SEPARATOR, ced::RejectAcquiredImagesId}));
  EXPECT_EQ(s(popup->FindItemByPosition(0)->GetItemLabel()),
            s(ced::getItemTypeDisplayName(ced::ItemTypeJewelCaseFront)));
  wizard.setOptions(all & ~ced::AcquireImageOption);
  enterPage();
  EXPECT_TRUE(wxtest::saveScreenshot(frame, "ced_target_page_without_acquire"));
}

TEST_F(TargetPage, TicksEnableTheirFormatsAndMarkTheProject) {
  enterPage();
  for (int t = 0; t < CTargetPanel::RowCount; ++t) EXPECT_FALSE(page->getFormatsBox(t)->IsEnabled()) << t;
  // The print target radios belong to the disc row and follow its tick, just like its format box.
  EXPECT_FALSE(page->getOthersRadio()->IsEnabled());
  project()->setModified(false);
  wxCheckBox* disc = page->getCheckBox(ced::TargetDisc);
  disc->SetValue(true);
  click(disc, wxEVT_CHECKBOX);
  EXPECT_TRUE(page->getFormatsBox(ced::TargetDisc)->IsEnabled());
  EXPECT_TRUE(page->getOthersRadio()->IsEnabled());
  EXPECT_FALSE(page->getFormatsBox(ced::TargetDVDCase)->IsEnabled());
  EXPECT_TRUE(project()->isModified());
  // The names stand in one column.
  const int width = page->getLabel(0)->GetSize().GetWidth();
  for (int t = 1; t < CTargetPanel::RowCount; ++t) EXPECT_EQ(page->getLabel(t)->GetSize().GetWidth(), width) << t;
  EXPECT_EQ(s(page->getName()), "ced_target");
  ASSERT_NE(page->getHintLabel(), nullptr);
  EXPECT_EQ(s(page->getHintLabel()->GetName()), "HintLabel");
  EXPECT_TRUE(wxtest::saveScreenshot(frame, "ced_target_page"));
}

// On leaving with another format, elements tagged "auto-rescale" are fitted to the new place,
// while untagged ones keep their rectangles even if they lie outside the page.
TEST_F(TargetPage, ChangedFormatRescalesOnlyTaggedElements) {
  const auto small = addFormat("target.small", ced::MediaTypePaper, {ced::ItemTypeDVDCase});
  const auto large = addFormat("target.large", ced::MediaTypePaper, {ced::ItemTypeDVDCase});
  veko::P<ced::CSheetItemFormat> place = large->findItemByType(ced::ItemTypeDVDCase);
  // Different factors for width and height, plus an overlap, make the new background rectangle
  // differ from the old box in size and proportions. A plain uniform scaling would not pass.
  place->setWidth(place->getWidth() * 1.5);
  place->setHeight(place->getHeight() * 1.25);
  place->setBackgroundOverlap(3);
  veko::P<ced::CDocument> document = project()->getDocument(ced::TargetDVDCase);
  document->setFormat(small.get());
  document->setUsed(true);
  veko::P<graphics::CGraphicDocument> graphic = document->getItem(0)->getDocument();
  // Taken as a copy before the format changes, because the content box belongs to the current
  // format.
  const graphics::CRectD box = graphic->getContentBox();
  auto tagged = veko::makeP<graphics::CGraphicImage>(box, pictureOf(4, 4));
  tagged->addTag("auto-rescale");
  auto plain = veko::makeP<graphics::CGraphicImage>(graphics::CRectD(10, 10, 20, 20), pictureOf(4, 4));
  // Beside the page: it changes nothing of how the background fits.
  const graphics::CRectD besidePlace(box.right() + 40, box.y, 10, 10);
  auto beside = veko::makeP<graphics::CGraphicImage>(besidePlace, pictureOf(4, 4));
  graphic->addElement(tagged.get());
  graphic->addElement(plain.get());
  graphic->addElement(beside.get());
  enterPage();
  EXPECT_EQ(page->getCurrentFormat(ced::TargetDVDCase), small.get());
  // Staying with the same format moves nothing.
  page->leave(project());
  EXPECT_FALSE(project()->isTargetsChanged());
  expectRect(tagged->getBoundingRect(), box);
  choose(ced::TargetDVDCase, "target.large");
  page->leave(project());
  EXPECT_TRUE(project()->isTargetsChanged());
  EXPECT_EQ(document->getFormat().get(), large.get());
  expectRect(tagged->getBoundingRect(), place->getBackgroundRect());
  expectRect(plain->getBoundingRect(), graphics::CRectD(10, 10, 20, 20));
  expectRect(beside->getBoundingRect(), besidePlace);
}

// leave() goes through the unticked rows too: it clears their used mark but must not drop their
// format, so ticking the row again later finds it.
TEST_F(TargetPage, LeaveWritesTicksAndFormatsOfEveryRow) {
  const auto disc = addFormat("target.disc", ced::MediaTypeLabel, {ced::ItemTypeDisc});
  const auto blu = addFormat("target.blu", ced::MediaTypePaper, {ced::ItemTypeBluRayCase});
  project()->getDocument(ced::TargetBluRayCase)->setFormat(blu.get());
  project()->getDocument(ced::TargetBluRayCase)->setUsed(true);
  enterPage();
  // No event is sent for these two ticks, so leave() has to read the check boxes themselves and
  // not rely on having seen clicks.
  page->getCheckBox(ced::TargetBluRayCase)->SetValue(false);
  page->getCheckBox(ced::TargetDisc)->SetValue(true);
  choose(ced::TargetDisc, "target.disc");
  ASSERT_TRUE(page->canLeave(project(), 0, 1));
  page->leave(project());
  EXPECT_FALSE(project()->getDocument(ced::TargetBluRayCase)->isUsed());
  // An unticked row keeps its format.
  EXPECT_EQ(project()->getDocument(ced::TargetBluRayCase)->getFormat().get(), blu.get());
  EXPECT_TRUE(project()->getDocument(ced::TargetDisc)->isUsed());
  EXPECT_EQ(project()->getDocument(ced::TargetDisc)->getFormat().get(), disc.get());
  // The document had no format before. Setting one with a single place gives it the single item.
  EXPECT_EQ(project()->getDocument(ced::TargetDisc)->getItemCount(), 1);
  EXPECT_TRUE(project()->isTargetsChanged());
}

// The radius dialog edits a copy. A confirmed copy whose name matches the original, ignoring case,
// is written back into it; under another name it becomes a format of its own. A cancelled copy is
// dropped.
TEST_F(TargetPage, DiscRadiusUpdatesInPlaceOrAddsARenamedFormat) {
  struct SCase {
    const char* name;
    const char* newName;
    bool confirmed;
    bool added;
  };
  const SCase cases[] = {
      {"same name in other case", "TARGET.ROUND", true, false},
      {"renamed", "My round labels", true, true},
      {"cancelled", "Something", false, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ced::CFormatsManager* manager = ced::CFormatsManager::getInstance();
    const fs::path file = CWizardEnvironment::get().root / "user-formats.xml";
    // The file must be absent at the start of each pass, as its existence is the sign that this
    // pass saved the formats.
    fs::remove(file);
    manager->setUserFile(wxFileName(wxString::FromUTF8(file.string())));
    const auto round = addFormat("target.round", ced::MediaTypeLabel, {ced::ItemTypeDisc});
    round->setSystem(true);
    const double diameter = round->findItemByType(ced::ItemTypeDisc)->getInnerDiameter();
    ced::CDocumentFormat* seen = nullptr;
    bool seenSystem = false;
    // The callback plays the dialog: it changes name and diameter even when it reports a cancel,
    // which shows that the edits stay in the copy. The pointer kept in seen is meant for comparing
    // later, not for dereferencing, since the copy may be gone by then.
    CTargetPanel::setDialogs({nullptr, [&](ced::CWizard* owner, wxWindow*, ced::CDocumentFormat* copy) {
                                EXPECT_EQ(owner, &wizard);
                                seen = copy;
                                seenSystem = copy->isSystem();
                                copy->setName(c.newName);
                                copy->findItemByType(ced::ItemTypeDisc)->setInnerDiameter(diameter + 5);
                                return c.confirmed;
                              }});
    project()->getDocument(ced::TargetDisc)->setFormat(round.get());
    project()->setModified(false);
    enterPage();
    click(page->getFormatsBox(ced::TargetDisc)->GetParent()->FindWindow("DiscRadiusButton"), wxEVT_BUTTON);
    ASSERT_NE(seen, nullptr);
    EXPECT_NE(seen, round.get());
    EXPECT_TRUE(seenSystem);
    EXPECT_EQ(project()->isModified(), c.confirmed);
    EXPECT_EQ(fs::exists(file), c.confirmed);
    EXPECT_EQ(manager->getFormatCount(), c.added ? 2 : 1);
    ced::CDocumentFormat* current = page->getCurrentFormat(ced::TargetDisc);
    if (c.added) {
      EXPECT_NE(current, round.get());
      EXPECT_EQ(s(current->getName()), c.newName);
      // The copy still carried the system mark inside the dialog, so the mark is cleared when the
      // copy is added as the user's format.
      EXPECT_FALSE(current->isSystem());
      EXPECT_EQ(manager->findFormat(current->getId()), current);
      EXPECT_NE(s(current->getId()), "target.round");
      EXPECT_EQ(s(page->getFormatsBox(ced::TargetDisc)->GetStringSelection()), s(current->getDisplayName()));
      EXPECT_EQ(round->findItemByType(ced::ItemTypeDisc)->getInnerDiameter(), diameter);
    } else {
      EXPECT_EQ(current, round.get());
      // The same object is updated, with the new diameter after a confirm and the old one after a
      // cancel.
      EXPECT_EQ(round->findItemByType(ced::ItemTypeDisc)->getInnerDiameter(), c.confirmed ? diameter + 5 : diameter);
    }
  }
}

// A format that came with the project can be in use without being in the manager. The page then
// warns before opening the dialog, still passes the format as preselection, and refills its lists
// once the dialog returns true.
TEST_F(TargetPage, EditingFormatsWarnsOfProjectFormatsAndRefillsTheLists) {
  veko::P<ced::CDocumentFormat> loaded = ced::CDocumentFormat::create();
  loaded->setId("target.loaded");
  loaded->setName("Old labels");
  loaded->setTemporary(true);
  loaded->getSheet(0)->addItem(ced::CSheetItemFormat::NewInstance(ced::ItemTypeBooklet).get());
  project()->getDocument(ced::TargetBooklet)->setFormat(loaded.get());
  std::vector<std::pair<int, ced::CDocumentFormat*>> calls;
  CTargetPanel::setDialogs({[&](ced::CWizard*, int target, wxWindow*, ced::CDocumentFormat* preselect) {
                              calls.emplace_back(target, preselect);
                              // The callback runs twice in this test, and the second run must not
                              // add the same id again.
                              if (!ced::CFormatsManager::getInstance()->findFormat("target.new"))
                                addFormat("target.new", ced::MediaTypePaper, {ced::ItemTypeBooklet});
                              return true;
                            },
                            nullptr});
  enterPage();
  // The project's format is not listed.
  EXPECT_EQ(formatIds(page->getFormatsBox(ced::TargetBooklet)), std::vector<std::string>{""});
  click(page->getFormatButton(ced::TargetBooklet), wxEVT_BUTTON);
  EXPECT_EQ(messages(), std::vector<std::string>{"The format Old labels was loaded with the project.\nIt is not part "
                                                 "of the database and can not be found in the list."});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(int(ced::TargetBooklet), loaded.get()));
  EXPECT_EQ(formatIds(page->getFormatsBox(ced::TargetBooklet)), std::vector<std::string>{"target.new"});
  // The refilled list holds "target.new" alone, and the row's own format is still not among the
  // entries, so nothing is selected.
  EXPECT_EQ(page->getFormatsBox(ced::TargetBooklet)->GetSelection(), wxNOT_FOUND);
  // The menu opens the dialog without preselection.
  wxCommandEvent menu(wxEVT_MENU, ced::EditFormatsFirstId + ced::TargetDisc);
  page->GetEventHandler()->ProcessEvent(menu);
  ASSERT_EQ(calls.size(), 2u);
  // The casts give the pair the same types as those in calls; a bare nullptr would make a pair of
  // another type.
  EXPECT_EQ(calls[1], std::make_pair(int(ced::TargetDisc), static_cast<ced::CDocumentFormat*>(nullptr)));
}

} // namespace
