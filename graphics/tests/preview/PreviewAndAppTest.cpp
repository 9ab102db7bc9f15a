/*
 * Tests the print preview window and the process-wide application object. The preview tests build
 * the window in a fresh frame and look at its pixels, its paint mode or its answers about the
 * selection. The application tests install recording providers or a file dialog runner, call the
 * application object and compare what arrived. Both the application object and the skin manager
 * outlive a single test, so whatever is installed in them has to be taken out again.
 */
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/xrc/xh_panel.h>
#include <wx/xrc/xmlres.h>

#include "graphics/components/app/CApp.h"
#include "graphics/components/preview/CPrintPreview.h"
#include "graphics/components/xrc/CPrintPreviewXmlHandler.h"
#include "graphics/elements/CDrawingElements.h"
#include "graphics/skin/CSkinManager.h"
#include "skin/CBaseSkinProvider.h"
#include "support/SkinFolder.h"
#include "support/WxTestSupport.h"
#include "support/WxScreenshot.h"

namespace {

using namespace graphics;
using namespace graphics::components;

const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

wxColour at(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Calls the view's paint directly, so no paint event is needed. The inner scope destroys the DC
// and thereby releases the bitmap before it is converted.
wxImage paint(CView* view) {
  const wxSize size = view->GetClientSize();
  wxBitmap bitmap(size.x, size.y, 24);
  {
    wxMemoryDC dc(bitmap);
    view->paint(dc);
  }
  return bitmap.ConvertToImage();
}

// Remembers the paint mode of every context it is painted with.
class CModeProbe : public CGraphicRectangle {
public:
  CModeProbe() : CGraphicRectangle({10, 10, 80, 40}, *wxBLACK_PEN, *wxWHITE_BRUSH) {}
  // Notes the mode and then paints as the base class does, so the element still appears in the
  // picture.
  void paint(CPaintContext& context) override {
    modes.push_back(context.paintMode);
    CGraphicRectangle::paint(context);
  }
  std::vector<int> modes;
};

class PrintPreview : public ::testing::Test {
protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "preview");
    frame->SetClientSize(400, 300);
    frame->Show();
  }
  // Destroying the frame also destroys the preview made as its child, which is why no test deletes
  // its own.
  void TearDown() override { frame->Destroy(); }
  wxFrame* frame = nullptr;
};

TEST_F(PrintPreview, IsReadOnlyAndPaintsInModeThree) {
  auto* preview = new CPrintPreview(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
  EXPECT_TRUE(preview->isReadOnly());
  veko::P<CGraphicDocument> document = CGraphicDocument::create();
  document->setContentBox({0, 0, 100, 60});
  auto probe = veko::makeP<CModeProbe>();
  document->addElement(probe.get());
  preview->setDocument(document.get());
  const wxImage image = paint(preview);
  ASSERT_FALSE(probe->modes.empty());
  // The last entry belongs to the direct paint call above, whatever was painted before it.
  EXPECT_EQ(probe->modes.back(), 3);
  // The gradient runs from the first colour at the bottom up to the second.
  EXPECT_EQ(at(image, 200, 298), wxColour(218, 235, 253));
  const wxColour top = at(image, 200, 1);
  EXPECT_NEAR(top.Red(), 173, 3);
  EXPECT_NEAR(top.Green(), 206, 3);
  // The frame in the inactive caption colour.
  EXPECT_EQ(at(image, 0, 150), wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION));
  EXPECT_TRUE(wxtest::saveScreenshot(image, "print-preview"));
}

// The preview is the editor made read-only: its selection and in-document
// controls are the editor's, its editing commands are off.
TEST_F(PrintPreview, IsAReadOnlyEditorWithSelectionBounds) {
  auto* preview = new CPrintPreview(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
  // Compiles only as long as the preview derives from the editor, and sends the checks through the
  // editor's interface.
  CEditor* editor = preview;
  EXPECT_TRUE(editor->isReadOnly());
  veko::P<CGraphicDocument> document = CGraphicDocument::create();
  document->setContentBox({0, 0, 100, 60});
  auto left = veko::makeP<CGraphicRectangle>(CRectD(10, 10, 20, 20), *wxBLACK_PEN, *wxWHITE_BRUSH);
  auto right = veko::makeP<CGraphicRectangle>(CRectD(60, 30, 20, 20), *wxBLACK_PEN, *wxWHITE_BRUSH);
  document->addElement(left.get());
  document->addElement(right.get());
  preview->setDocument(document.get());
  EXPECT_FALSE(editor->isCommandEnabled(CmdDelete));
  EXPECT_FALSE(editor->isCommandEnabled(CmdAddText));
  // Nothing is selected yet, so there are no bounds to be inside of.
  EXPECT_FALSE(editor->isInSelectionBounds(0, 0));
  editor->addToSelection(left.get(), false);
  editor->addToSelection(right.get(), false);
  // Between the two elements, inside the box that holds both.
  const CRectD box = editor->getMatrix().transformRect(CRectD(10, 10, 70, 40));
  const CPointD gap = editor->getMatrix().transformPoint(CPointD(45, 20));
  EXPECT_TRUE(editor->isInSelectionBounds(int(gap.x), int(gap.y)));
  // Three pixels past the lower right corner is outside, also after the cut to whole numbers.
  EXPECT_FALSE(editor->isInSelectionBounds(int(box.right() + 3), int(box.bottom() + 3)));
}

TEST_F(PrintPreview, WithASkinTheBandLineAndFrameTakeSkinColourTwo) {
  skintest::CSkinFolder skinFolder;
  // Colour 2 is the one expected in the picture; colour 0 differs from it, so a mix-up of the two
  // would show.
  skinFolder.write("skin.xml", R"(<skin><color id="2" value="#804020"/><color id="0" value="#000000"/></skin>)");
  auto provider = veko::makeP<common::skin::CBaseSkinProvider>(*skinFolder.uri());
  veko::P<CSkinManager> skin = CSkinManager::getInstance();
  skin->setSkinProvider(provider.get());
  auto* preview = new CPrintPreview(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
  // Makes room for the band at the top: y 10 falls into the band, y 25 onto its line and y 150
  // onto the gradient far below.
  preview->setMargin(1, 30);
  const wxImage image = paint(preview);
  // Taken out right after painting and before the checks. The manager is shared, so a provider
  // left in it would reach later tests, while the skin folder object ends with this one.
  skin->setSkinProvider(nullptr);
  const wxColour two(0x80, 0x40, 0x20);
  EXPECT_EQ(at(image, 200, 10), two) << "band";
  EXPECT_EQ(at(image, 200, 25), two) << "line";
  EXPECT_EQ(at(image, 0, 150), two) << "frame";
  EXPECT_NE(at(image, 200, 150), two) << "gradient below the band";
}

TEST_F(PrintPreview, APreviewFromXrcIsReadOnlyInModeThree) {
  // A free name for the resource file; the empty file that reserved it goes.
  const wxString reserved = wxFileName::CreateTempFileName("previewxrc");
  wxRemoveFile(reserved);
  const wxString path = reserved + ".xrc";
  {
    // The inner scope closes the file, so its text is written out completely before Load reads it.
    wxFFile file(path, "w");
    file.Write(R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxPanel" name="page">
    <object class="CPrintPreview" name="printout">
      <pos>5,6</pos>
      <size>200,150</size>
    </object>
  </object>
</resource>
)");
  }
  wxXmlResource resources;
  // The resource object takes over its handlers and deletes them, hence the plain new.
  resources.AddHandler(new wxPanelXmlHandler);
  resources.AddHandler(new CPrintPreviewXmlHandler);
  ASSERT_TRUE(resources.Load(path));
  wxPanel* page = resources.LoadPanel(frame, "page");
  ASSERT_NE(page, nullptr);
  // XRCID maps the name in the file to the window id the control was given. The cast then proves
  // that a real CPrintPreview was built and not some other window.
  auto* preview = dynamic_cast<CPrintPreview*>(wxWindow::FindWindowById(XRCID("printout"), page));
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->isReadOnly());
  EXPECT_EQ(preview->GetPosition(), wxPoint(5, 6));
  EXPECT_EQ(preview->GetSize(), wxSize(200, 150));
  // No bitmap is selected, since the test looks only at the mode put into the context and not at
  // anything drawn.
  wxMemoryDC dc;
  CPaintContext context(&dc, preview);
  preview->preparePaintContext(context);
  EXPECT_EQ(context.paintMode, 3);
  wxRemoveFile(path);
  // Creates the handler from its class name through the run-time class information of wx, which
  // works only while the class is registered there. No resource object owns this one, so the test
  // deletes it.
  wxObject* handler = wxCreateDynamicObject("CPrintPreviewXmlHandler");
  EXPECT_NE(dynamic_cast<CPrintPreviewXmlHandler*>(handler), nullptr);
  delete handler;
}

// Records what it was asked.
class CRecordingProvider : public veko::CObject, public IDialogProvider, public IHelpProvider {
public:
  // Turns the arguments into strings in the order of the signature, so a single comparison covers
  // all but the parent, which is kept apart as a pointer. The fixed answer lets a caller see that
  // the result came from here.
  wxArrayString selectFiles(wxWindow* parent, const wxString& caption, const wxString& wildcard,
                            const wxString& folder, bool multiple, int flag, const wxString& section) override {
    asked = {caption, wildcard, folder, multiple ? "multiple" : "single", wxString::Format("%d", flag), section};
    // The parameter hides the field of the same name, so the field needs this->.
    this->parent = parent;
    wxArrayString answer;
    answer.Add("/chosen/by/host.png");
    return answer;
  }
  void showHelp(const wxString& topic) override { topics.push_back(topic); }
  std::vector<wxString> asked;
  std::vector<wxString> topics;
  wxWindow* parent = nullptr;
};

class App : public ::testing::Test {
protected:
  // Runs also after a failed ASSERT has left the test body early, so the shared object is reset in
  // that case too.
  void TearDown() override {
    app->setDialogProvider(nullptr);
    app->setHelpProvider(nullptr);
    CApp::setFileDialogRunner(nullptr);
    app->getImageProviders()->removeAll();
  }
  veko::P<CApp> app = CApp::getInstance();
};

TEST_F(App, IsOneObjectPerProcess) { EXPECT_EQ(CApp::getInstance().get(), app.get()); }

TEST_F(App, AnInstalledDialogProviderGetsEveryArgumentUnchanged) {
  auto provider = veko::makeP<CRecordingProvider>();
  app->setDialogProvider(provider.get());
  // The runner takes the place of the built-in dialog's modal run. Being called here would mean
  // that the installed provider was passed over.
  CApp::setFileDialogRunner([](wxFileDialog&, wxArrayString&) -> int {
    ADD_FAILURE() << "the built-in dialog ran";
    return wxID_CANCEL;
  });
  const wxArrayString chosen = app->selectFiles(nullptr, "Pick", "*.png", "/tmp", true, 0, "graphics");
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], "/chosen/by/host.png");
  EXPECT_EQ(provider->asked, (std::vector<wxString>{"Pick", "*.png", "/tmp", "multiple", "0", "graphics"}));
}

TEST_F(App, TheBuiltInDialogGivesFullPathsAndNothingWhenCancelled) {
  // The runner below adds two paths in each case. With wxID_OK both come back, even for a single
  // selection, as the list is passed on uncut; with wxID_CANCEL none may come back although they
  // were added.
  struct Case {
    bool multiple;
    int answer;
    size_t paths;
  } cases[] = {{true, wxID_OK, 2}, {false, wxID_OK, 2}, {true, wxID_CANCEL, 0}};
  for (const Case& c : cases) {
    long style = 0;
    wxString directory, message, wildcard;
    // Reads how the dialog was set up and answers at once, so no window waits for a user. It
    // refers to locals of this turn and must not be called after the turn has ended.
    CApp::setFileDialogRunner([&](wxFileDialog& dialog, wxArrayString& paths) {
      style = dialog.GetWindowStyle();
      directory = dialog.GetDirectory();
      message = dialog.GetMessage();
      wildcard = dialog.GetWildcard();
      paths.Add("/images/a.png");
      paths.Add("/images/b.png");
      return c.answer;
    });
    const wxArrayString chosen = app->selectFiles(nullptr, "Open image", "*.png", "/tmp", c.multiple, 0, "graphics");
    EXPECT_EQ(chosen.size(), c.paths);
    // An empty result has no second entry to read.
    if (c.paths) {
      EXPECT_EQ(chosen[1], "/images/b.png");
    }
    EXPECT_EQ((style & wxFD_MULTIPLE) != 0, c.multiple);
    EXPECT_NE(style & wxFD_OPEN, 0);
    EXPECT_EQ(directory, "/tmp");
    EXPECT_EQ(message, "Open image");
    EXPECT_EQ(wildcard, "*.png");
  }
}

TEST_F(App, HelpGoesToTheInstalledProviderOnly) {
  // A topic asked for before there is a provider is dropped and not kept for later: the list at
  // the end holds the second topic alone.
  app->showHelp("nobody listens");
  EXPECT_FALSE(app->hasHelpProvider());
  auto provider = veko::makeP<CRecordingProvider>();
  app->setHelpProvider(provider.get());
  EXPECT_TRUE(app->hasHelpProvider());
  app->showHelp("graphics_edit_text");
  EXPECT_EQ(provider->topics, (std::vector<wxString>{"graphics_edit_text"}));
}

class CImageSource : public veko::CObject, public IImageProvider {
public:
  wxString getName() override { return "Source"; }
  wxBitmap* acquireImage(wxWindow*, const wxArrayString&) override { return nullptr; }
};

TEST_F(App, ImageProvidersAreReadBackByIndexAndOtherEntriesGiveNull) {
  // Depends on the list being empty, which the tear-down of the other tests in this fixture sees
  // to.
  EXPECT_EQ(app->getImageProviderCount(), 0);
  auto source = veko::makeP<CImageSource>();
  auto other = veko::makeP<CRecordingProvider>();
  app->addImageProvider(source.get());
  // Put straight into the list, past addImageProvider, because this object is no IImageProvider.
  // It still counts as an entry, which makes the count 2, but reading index 1 gives null.
  app->getImageProviders()->add(other.get());
  EXPECT_EQ(app->getImageProviderCount(), 2);
  ASSERT_TRUE(app->getImageProvider(0));
  EXPECT_EQ(app->getImageProvider(0)->getName(), "Source");
  EXPECT_FALSE(app->getImageProvider(1));
}

} // namespace
