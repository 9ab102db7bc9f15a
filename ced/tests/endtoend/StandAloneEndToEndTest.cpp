// A user's whole job in the stand-alone cover editor, driven through the
// real controls with XTest (wxUIActionSimulator) on a display of the test's
// own with openbox: targets, an import of tagged audio files, a design with
// a title, an edited text, a rectangle, a table of contents and bold text,
// saving, quitting, starting again with the file, and printing every sheet
// into a PDF that pdftoppm turns into pixels. The program runs in the test's
// process, as the program's start does it, so the test finds its controls.
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/xml/xml.h>

#include "ced/app/CApp.h"
#include "ced/content/CContent.h"
#include "ced/design/CEditorFrame.h"
#include "ced/design/CEditorPanel.h"
#include "ced/document/CProject.h"
#include "ced/print/CPrintoutDocument.h"
#include "ced/printpage/CPrintPanel.h"
#include "ced/wizard/content/CContentPanel.h"
#include "ced/wizard/core/CWizard.h"
#include "graphics/components/controls/CGraphicScreenButton.h"
#include "graphics/components/editor/CEditor.h"
#include "graphics/components/richtext/CEditTextDialog.h"
#include "graphics/elements/table/CGraphicTable.h"
#include "graphics/elements/text/CGraphicText.h"
#include "support/ManagedDisplay.h"
#include "support/WindowPlacement.h"
#include "support/PrintedPixels.h"
#include "support/ProjectArchive.h"
#include "support/ProgramWalk.h"
#include "support/TagFixtures.h"
#include "support/WxScreenshot.h"
#include "support/WxTestSupport.h"
#include "support/WxUserInput.h"

namespace {

namespace fs = std::filesystem;
using namespace cedwalk;

const auto* displayEnvironment = ::testing::AddGlobalTestEnvironment(new wxtest::ManagedDisplay(1280, 1024));
const auto* wxEnvironment = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

void shot(int step, const std::string& name) {
  settle();
  EXPECT_TRUE(wxtest::saveScreenshot(mainWindow(), "endtoend-" + std::string(step < 10 ? "0" : "") +
                                                       std::to_string(step) + "-" + name));
}

std::string taggedSong(const fs::path& folder, int number) {
  const std::string path = filetag::test::copyOfAudio(folder.string(), filetag::test::AudioKind::Mp3,
                                                      "song" + std::to_string(number));
  TagLib::MPEG::File file(path.c_str(), false);
  TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
  tag->setArtist("The Testers");
  tag->setTitle(TagLib::String("Track Number " + std::to_string(number)));
  tag->setAlbum("Probe Album");
  file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v4);
  return path;
}

void collectNamed(wxXmlNode* node, const wxString& name, std::vector<wxXmlNode*>& found) {
  for (wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext()) {
    if (child->GetName() == name) found.push_back(child);
    collectNamed(child, name, found);
  }
}

std::string plainText(graphics::CGraphicElement* element) {
  auto* text = dynamic_cast<graphics::CGraphicText*>(element);
  return text && text->getRichTextBuffer() ? text->getRichTextBuffer()->GetText().utf8_string() : std::string();
}

bool isBoldAtStart(graphics::CGraphicElement* element) {
  auto* text = dynamic_cast<graphics::CGraphicText*>(element);
  wxRichTextAttr style;
  return text && text->getRichTextBuffer() && text->getRichTextBuffer()->GetStyle(0, style) &&
         style.GetFontWeight() == wxFONTWEIGHT_BOLD;
}

// Whether most rows of a rectangle's left edge (give or take two pixels) are
// drawn in something darker than the given sum of red, green and blue: 700
// is anything but the paper, 300 a line that reads as black.
bool outlined(const wxImage& image, const wxRect& area, int darkerThan = 700) {
  int rows = 0, drawn = 0;
  for (int y = area.y + area.height / 10; y < area.GetBottom() - area.height / 10; ++y) {
    if (y < 0 || y >= image.GetHeight()) continue;
    ++rows;
    for (int x = std::max(0, area.x - 2); x <= std::min(image.GetWidth() - 1, area.x + 2); ++x)
      if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < darkerThan) {
        ++drawn;
        break;
      }
  }
  return rows > 0 && drawn * 10 >= rows * 8;
}

// Whether the table's every visible header stands on one line as the table
// was last laid out.
bool headersOnOneLine(graphics::CGraphicElement* element, std::string& detail) {
  auto* table = dynamic_cast<graphics::CGraphicTable*>(element);
  if (!table || table->getRowCount() == 0) return false;
  double lineHeight = 0;
  for (int c = 0; c < table->getColumnCount(); ++c) {
    veko::P<graphics::CGraphicTable::CCell> cell = table->getCell(c, 0);
    if (!table->getColumn(c)->isVisible() || cell->hasNoText()) continue;
    const double height = cell->getTextSize().y;
    if (lineHeight == 0) lineHeight = height;
    detail += cell->getRichTextBuffer()->GetText().utf8_string() + " " + std::to_string(height) + "; ";
    if (height > lineHeight * 1.5 || lineHeight > height * 1.5) return false;
  }
  return lineHeight > 0;
}

class StandAloneEndToEnd : public ::testing::Test {
protected:
  void SetUp() override { folder = makeWalkFolder("ced-endtoend"); }
  void TearDown() override {
    ced::CApp::getInstance()->releaseStandAlone();
    settle();
    fs::remove_all(folder);
  }
  // The program's start as its main does it.
  void startProgram(const wxString& projectFile, const wxString& printFile) {
    veko::P<ced::CApp> app = ced::CApp::getInstance();
    app->setStartProjectFile(projectFile);
    app->setPrintFile(printFile);
    ASSERT_TRUE(app->onInitStandAlone());
    ASSERT_TRUE(waitFor([] { return mainWindow() && mappedByTheServer(mainWindow()) && wizardOf(); }));
    settle();
  }
  // The check box of a target on the first page: each row's stands beside
  // the target's name.
  static wxCheckBox* targetBox(const char* target) {
    wxStaticText* name = findLabelled<wxStaticText>(mainWindow(), target);
    if (!name) return nullptr;
    wxString prefix = name->GetName();
    prefix.EndsWith("Text", &prefix);
    return findNamed<wxCheckBox>(mainWindow(), prefix + "Checkbox");
  }
  // The Next button's key: the frame may hold its button row below the
  // screen's edge.
  void next() { person.key('N', wxMOD_ALT); }
  ced::CEditorPanel* designPage() { return dynamic_cast<ced::CEditorPanel*>(wizardOf()->getCurrentPage()); }
  graphics::components::CEditor* editor() { return designPage()->getEditorView(); }
  // A window of the program's other than its frame that has an OK button.
  static wxWindow* shownOkDialog() {
    for (wxWindow* window : wxTopLevelWindows)
      if (window != mainWindow() && window->IsShown() && window->FindWindow(wxID_OK)) return window;
    return nullptr;
  }
  // Accepts such a window as it stands, as a person does, after its picture.
  std::function<void(wxWindow*)> accept(const std::string& picture) {
    return [this, picture](wxWindow* window) {
      settle();
      EXPECT_TRUE(wxtest::saveScreenshot(window, picture));
      person.click(window->FindWindow(wxID_OK));
    };
  }
  int elementCount() { return editor()->getDocument()->getElementCount(); }
  graphics::CGraphicElement* element(int index) { return editor()->getDocument()->getElement(index).get(); }
  // A screen button's menu entry, chosen as a person does.
  void insertThrough(int button, const wxString& entry) {
    const int before = elementCount();
    // A new shape opens its dialog first: accepted as it comes.
    CWhenShown dialog(shownOkDialog, accept("endtoend-dialog-" + entry.Lower().utf8_string()));
    CMenuChoice choice(editor(), entry);
    person.clickAt(screenButton(designPage(), button));
    ASSERT_TRUE(waitFor([&] { return choice.isChosen(); })) << entry;
    ASSERT_TRUE(waitFor([&] { return elementCount() == before + 1; })) << entry;
    settle();
  }
  // Runs the text editor that the action opens: the keys, then OK.
  void editText(const std::function<void()>& open, const std::function<void()>& keys, const std::string& picture) {
    CWhenShown dialog([] { return shownTextDialog(); }, [&](wxWindow* window) {
      // The editor is placed over the program's window once it has its
      // size, and again while it grows: a click before it rests there
      // lands beside the text, and the keys after it go elsewhere.
      GtkWidget* shown = window->GetHandle();
      EXPECT_TRUE(waitFor([&] {
        return holdsStill<wxRect>([&] { return frameOf(window); }) && wxtest::liesOver(shown, mainWindow()->GetHandle());
      })) << picture << ": the text editor never came to rest over the program's window";
      keys();
      EXPECT_TRUE(wxtest::saveScreenshot(window, picture));
      person.click(window->FindWindow(wxID_OK));
    });
    open();
    ASSERT_TRUE(waitFor([&] { return dialog.isDone() && !shownTextDialog(); }));
    settle();
  }
  // Types a path into the file dialog that the action opens.
  void answerFileDialog(const std::function<void()>& open, const fs::path& path) {
    CFileDialogAnswer fileDialog(path.string());
    open();
    ASSERT_TRUE(waitFor([&] { return fileDialog.isAnswered(); }));
  }

  fs::path folder;
  SPerson person;
};

TEST_F(StandAloneEndToEnd, FromTheFirstWindowToAPrintedPdf) {
  std::string playlist;
  for (int i = 1; i <= 4; ++i) playlist += taggedSong(folder / "music", i) + "\n";
  const fs::path list = folder / "music" / "album.m3u";
  std::ofstream(list) << playlist;
  const fs::path project = folder / "job.cedprj";

  // 1. The first window: tick Jewel Case and Disc.
  startProgram(wxString(), wxString());
  shot(1, "start");
  for (const char* target : {"Jewel Case", "Disc"}) {
    wxCheckBox* box = targetBox(target);
    ASSERT_NE(box, nullptr) << target;
    person.click(box);
    EXPECT_TRUE(waitFor([box] { return box->GetValue(); })) << target;
  }
  shot(2, "targets");

  // 2. The content page: import the four songs through a playlist.
  next();
  ASSERT_TRUE(waitFor([] { return wizardOf()->getCurrentPageIndex() == 1; }));
  settle();
  shot(3, "content");
  {
    // The import menu's second entry reads a playlist; the file dialog gets its path typed.
    CFileDialogAnswer fileDialog(list.string());
    wxButton* import = findNamed<wxButton>(mainWindow(), "ImportButton");
    ASSERT_NE(import, nullptr);
    CMenuChoice choice(import, "From playlist file");
    person.click(import);
    ASSERT_TRUE(waitFor([&] { return fileDialog.isAnswered(); }));
    // The page's list holds the entries; the project takes them when the page is left.
    auto* page = dynamic_cast<ced::CContentPanel*>(wizardOf()->getCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([page] { return page->getGrid()->GetNumberRows() == 4; })) << page->getGrid()->GetNumberRows();
  }
  shot(4, "imported");

  // 3. The first design page: a title bound to the content, edited.
  next();
  ASSERT_TRUE(waitFor([this] { return designPage() != nullptr; }));
  EXPECT_EQ(wizardOf()->getProject()->getContent()->getItemCount(), 4);
  settle();
  shot(5, "design");
  const int designIndex = wizardOf()->getCurrentPageIndex();
  const int first = elementCount();
  insertThrough(0, "Title");
  graphics::CGraphicElement* title = element(first);
  EXPECT_EQ(title->getContentId(), "$title");
  // The content's title until the user edits it.
  EXPECT_FALSE(plainText(title).empty());
  const int steps = editor()->getHistory()->getCount();
  editText([&] {
    // On the text, away from the handles at its corners, edges and middle.
    const graphics::CRectD r = title->getBoundingRect();
    person.moveTo(onScreen(editor(), graphics::CPointD(r.x + r.width * 0.3, r.y + r.height * 0.3)));
    person.sim.MouseDblClick();
  }, [&] {
    person.key('A', wxMOD_CONTROL);
    person.type("EDITED TEXT");
    person.key('A', wxMOD_CONTROL);
    person.key('B', wxMOD_CONTROL);
  }, "endtoend-06-title-editor");
  EXPECT_EQ(plainText(title), "EDITED TEXT");
  EXPECT_TRUE(isBoldAtStart(title));
  EXPECT_EQ(editor()->getHistory()->getCount(), steps + 1) << "the edit is one undo step";
  shot(7, "title");

  // 4. A rectangle and a table of contents: the edited title stays.
  insertThrough(1, "Rectangle");
  graphics::CGraphicElement* rectangle = element(first + 1);
  // The elements of this run go with its window; the names stay.
  const wxString rectangleType = rectangle->getTypeName();
  {
    // Dragged to the lower left, away from the title.
    const graphics::CRectD box = editor()->getDocument()->getContentBox();
    const graphics::CPointD to(box.x + box.width * 0.25, box.y + box.height * 0.8);
    const wxPoint start = onScreen(editor(), rectangle->getCenter()), end = onScreen(editor(), to);
    person.moveTo(start);
    person.sim.MouseDown();
    settle();
    for (int step = 1; step <= 5; ++step) person.moveTo(start + (end - start) * step / 5);
    person.sim.MouseUp();
    settle();
    EXPECT_NEAR(rectangle->getCenter().y, to.y, box.height * 0.1);
  }
  EXPECT_EQ(plainText(title), "EDITED TEXT");
  insertThrough(2, "Table of Contents");
  graphics::CGraphicElement* table = element(first + 2);
  EXPECT_EQ(plainText(title), "EDITED TEXT");
  EXPECT_TRUE(isBoldAtStart(title));
  const graphics::CRectD box = editor()->getDocument()->getContentBox();
  EXPECT_GT(table->getBoundingRect().width, box.width * 0.5);
  EXPECT_LE(table->getBoundingRect().width, box.width);
  EXPECT_GT(rectangle->getBoundingRect().width, 0);
  // The table takes a free place: it covers neither the title nor the rectangle.
  EXPECT_FALSE(table->getBoundingRect().intersects(title->getBoundingRect()));
  EXPECT_FALSE(table->getBoundingRect().intersects(rectangle->getBoundingRect()));
  shot(8, "rectangle-and-table");
  {
    // As drawn on the screen, every header's text stands whole in its column.
    std::string headers;
    EXPECT_TRUE(headersOnOneLine(table, headers)) << headers;
  }

  // 5. A text of the user's own, typed into the empty text area.
  editText([&] { 
    CMenuChoice choice(editor(), "Text");
    person.clickAt(screenButton(designPage(), 0));
    ASSERT_TRUE(waitFor([&] { return choice.isChosen(); }));
  }, [&] {
    wxWindow* area = shownTextDialog()->getRichTextCtrl();
    person.click(area);
    person.type("XYZ123");
    person.key('A', wxMOD_CONTROL);
    person.key('B', wxMOD_CONTROL);
  }, "endtoend-09-text-editor");
  ASSERT_EQ(elementCount(), first + 4);
  graphics::CGraphicElement* own = element(first + 3);
  EXPECT_EQ(plainText(own), "XYZ123");
  EXPECT_TRUE(isBoldAtStart(own));
  // The new text lies on none of the others.
  for (graphics::CGraphicElement* other : {title, rectangle, table})
    EXPECT_FALSE(own->getBoundingRect().intersects(other->getBoundingRect())) << other->getTypeName().utf8_string();
  shot(10, "texts");

  // 6. Ctrl+S on the design page saves; the first save asks for the file.
  answerFileDialog([&] { person.key('S', wxMOD_CONTROL); }, project);
  ASSERT_TRUE(waitFor([&] { return fs::exists(project) && !wizardOf()->getProject()->isModified(); }))
      << fs::exists(project) << " " << wizardOf()->getProject()->isModified() << " "
      << wizardOf()->getProject()->getPath().utf8_string();
  settle();
  shot(11, "saved");

  // 7. Quit and start again with the file.
  {
    // Quit ends the program's loop, which the test does not run: the
    // program's end is the release of its window after that.
    wxWeakRef<wxWindow> frame(mainWindow());
    wxButton* quit = findNamed<wxButton>(mainWindow(), "QuitButton");
    ASSERT_NE(quit, nullptr);
    person.click(quit);
    ced::CApp::getInstance()->releaseStandAlone();
    ASSERT_TRUE(waitFor([&] { return !frame; }));
  }
  settle();
  const fs::path pdf = folder / "sheets.pdf";
  startProgram(wxString::FromUTF8(project.string()), wxString::FromUTF8(pdf.string()));
  shot(12, "reopened");
  while (wizardOf()->getCurrentPageIndex() < designIndex) {
    const int at = wizardOf()->getCurrentPageIndex();
    next();
    ASSERT_TRUE(waitFor([&] { return wizardOf()->getCurrentPageIndex() != at; }));
  }
  ASSERT_NE(designPage(), nullptr);
  settle();
  shot(13, "design-reopened");
  ASSERT_EQ(elementCount(), first + 4);
  EXPECT_EQ(plainText(element(first)), "EDITED TEXT");
  EXPECT_TRUE(isBoldAtStart(element(first)));
  EXPECT_EQ(element(first + 1)->getTypeName(), rectangleType);
  EXPECT_EQ(element(first + 2)->getTypeName(), "table-content");
  EXPECT_GT(element(first + 2)->getBoundingRect().width, box.width * 0.5);
  EXPECT_EQ(plainText(element(first + 3)), "XYZ123");
  EXPECT_TRUE(isBoldAtStart(element(first + 3)));
  const veko::P<graphics::CGraphicContainer> designDocument = editor()->getDocument();
  const graphics::CRectD designRects[] = {element(first)->getBoundingRect(), element(first + 1)->getBoundingRect(),
                                          element(first + 2)->getBoundingRect()};
  {
    // The file keeps the table's columns at their widths.
    std::unique_ptr<wxXmlDocument> xml = projectXml(project);
    ASSERT_TRUE(xml);
    std::vector<wxXmlNode*> columns;
    collectNamed(xml->GetRoot(), "col", columns);
    EXPECT_GE(columns.size(), 6u);
    for (wxXmlNode* column : columns) {
      double width = 0;
      EXPECT_TRUE(column->GetAttribute("width").ToCDouble(&width));
      EXPECT_GT(width, 1);
    }
  }

  // 8. The print page: every sheet into the PDF file, turned into pixels.
  while (!dynamic_cast<ced::CPrintPanel*>(wizardOf()->getCurrentPage())) {
    const int at = wizardOf()->getCurrentPageIndex();
    next();
    ASSERT_TRUE(waitFor([&] { return wizardOf()->getCurrentPageIndex() != at; }));
  }
  auto* printPage = dynamic_cast<ced::CPrintPanel*>(wizardOf()->getCurrentPage());
  settle();
  shot(14, "print-page");
  std::vector<wxButton*> buttons;
  for (wxButton* button : printPage->getPrintButtons())
    if (button->IsShown()) buttons.push_back(button);
  ASSERT_EQ(int(buttons.size()), printPage->getPrintout()->getSheetCount());
  // Where the design's elements lie on each sheet that holds the design, in mm.
  const char* const probes[] = {"title", "rectangle", "table"};
  bool found[3] = {false, false, false};
  constexpr int Dpi = 150;
  for (size_t i = 0; i < buttons.size(); ++i) {
    fs::remove(pdf);
    // A new printer's first print asks for its adjustment: accepted as it stands.
    CWhenShown adjustment(shownOkDialog, accept("endtoend-15-adjustment"));
    person.click(buttons[i]);
    ASSERT_TRUE(waitFor([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0 && !wxIsBusy(); })) << "sheet " << i;
    settle();
    const fs::path pixels = folder / ("sheet" + std::to_string(i));
    const std::string render =
        "pdftoppm -r " + std::to_string(Dpi) + " -png -singlefile '" + pdf.string() + "' '" + pixels.string() + "'";
    ASSERT_EQ(std::system(render.c_str()), 0) << render;
    wxImage page;
    ASSERT_TRUE(page.LoadFile(wxString::FromUTF8(pixels.string() + ".png"), wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(wxtest::saveScreenshot(page, "endtoend-16-printed-sheet-" + std::to_string(i)));
    const ced::CPrintoutSheet& sheet = *printPage->getPrintout()->getSheet(int(i));
    for (int q = 0; q < sheet.getItemCount(); ++q) {
      const veko::P<ced::CPrintoutItem>& item = sheet.getItem(q);
      if (item->isEmpty() || !item->getDesign() || item->getDesign()->getDocument() != designDocument.get()) continue;
      const double left = item->getPlace()->getLeftDistance(), top = item->getPlace()->getTopDistance();
      for (int e = 0; e < 3; ++e) {
        const graphics::CRectD r = designRects[e];
        const auto px = [](double mm) { return int(mm / 25.4 * Dpi + 0.5); };
        const wxRect area(px(left + r.x), px(top + r.y), std::max(1, px(r.width)), std::max(1, px(r.height)));
        // Texts leave dark pixels in their box; the white rectangle its
        // outline along its left edge.
        const bool drawn = e == 1 ? outlined(page, area) : darkPixels(page, wxRect(area).Inflate(1)) > 20;
        found[e] = found[e] || drawn;
        EXPECT_TRUE(drawn) << probes[e] << " on sheet " << i << " at " << area.x << "," << area.y << " "
                           << area.width << "x" << area.height;
        // The rectangle's default outline prints as a line, not a faint hairline.
        if (e == 1) {
          EXPECT_TRUE(outlined(page, area, 300)) << "the rectangle's outline on sheet " << i;
        }
        // The table prints its header and a line per entry: no header breaks
        // onto a second line.
        if (e == 2) {
          EXPECT_EQ(inkBands(page, area), 1 + 4) << "lines of the table on sheet " << i;
        }
      }
    }
  }
  for (int e = 0; e < 3; ++e) EXPECT_TRUE(found[e]) << probes[e];
  // The accepted adjustment of the new printer is kept for the next prints.
  const fs::path printers = folder / "data" / "brindlex" / "dovez-irerid" / "printers.xml";
  EXPECT_TRUE(fs::exists(printers)) << printers;

  // 9. Printer adjustment: its menu, then the correction dialog, whose
  // shift the printers' file keeps.
  fs::remove(printers);
  {
    CWhenShown correction(shownOkDialog, accept("endtoend-17-printer-adjustment"));
    wxButton* adjust = printPage->getAdjustButton();
    ASSERT_TRUE(adjust && adjust->IsShownOnScreen());
    const wxString entry = wxString("Adjust ") + printPage->getPrintout()->getSheet(0)->getDescription();
    CMenuChoice choice(adjust, entry);
    person.click(adjust);
    ASSERT_TRUE(waitFor([&] { return choice.isChosen(); }));
    ASSERT_TRUE(waitFor([&] { return correction.isDone(); }));
    ASSERT_TRUE(waitFor([&] { return fs::exists(printers); })) << printers;
  }
}

// What a person meets around the project's file: the question about the
// changes, a file that cannot be opened.
class StandAloneProjectFiles : public StandAloneEndToEnd {
protected:
  // A project saved before, opened at the start; a tick at Jewel Case
  // changes it.
  fs::path startChanged() {
    const fs::path project = folder / "saved.cedprj";
    ced::createProject()->save(wxString::FromUTF8(project.string()), false);
    startProgram(wxString::FromUTF8(project.string()), wxString());
    EXPECT_FALSE(wizardOf()->getProject()->isModified());
    ticked("Jewel Case");
    EXPECT_TRUE(waitFor([] { return wizardOf()->getProject()->isModified(); }));
    return project;
  }
  void ticked(const char* target) {
    wxCheckBox* box = targetBox(target);
    ASSERT_NE(box, nullptr) << target;
    if (!box->GetValue()) person.click(box);
    EXPECT_TRUE(waitFor([box] { return box->GetValue(); })) << target;
  }
};

TEST_F(StandAloneProjectFiles, EnterAtTheQuestionSavesTheChanges) {
  const fs::path project = startChanged();
  const auto savedBefore = fs::last_write_time(project);
  // A new project asks about the changes first; Enter answers it.
  CMessageAnswer enter("The changes have not been saved!", GTK_RESPONSE_NONE);
  person.key('N', wxMOD_CONTROL);
  ASSERT_TRUE(waitFor([&] { return enter.isAnswered(); }));
  ASSERT_TRUE(waitFor([] { return wizardOf()->getProject()->getPath().empty(); }));
  EXPECT_NE(fs::last_write_time(project), savedBefore) << "Enter saved the changes";
  // The file opened again holds them.
  ced::CApp::getInstance()->releaseStandAlone();
  settle();
  startProgram(wxString::FromUTF8(project.string()), wxString());
  wxCheckBox* box = targetBox("Jewel Case");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->GetValue());
}

// Each walk starts the program: a suite of its own.
class StandAloneFailedOpen : public StandAloneProjectFiles {};
class StandAloneMissingStartFile : public StandAloneProjectFiles {};

TEST_F(StandAloneFailedOpen, AFailedOpenAfterNoKeepsTheChangesMarked) {
  startChanged();
  // A project file cut short, as a broken download leaves it.
  const fs::path whole = folder / "whole.cedprj", cut = folder / "cut.cedprj";
  ced::createProject()->save(wxString::FromUTF8(whole.string()), false);
  std::string bytes;
  {
    std::ifstream in(whole, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  // No to saving them, then the file dialog, then the message naming the file.
  CMessageAnswer no("The changes have not been saved!", GTK_RESPONSE_NO);
  CMessageAnswer told(cut.string(), GTK_RESPONSE_OK);
  answerFileDialog([&] { person.key('O', wxMOD_CONTROL); }, cut);
  ASSERT_TRUE(waitFor([&] { return no.isAnswered() && told.isAnswered(); }));
  EXPECT_NE(told.getText().find(cut.string()), std::string::npos) << told.getText();
  EXPECT_TRUE(wizardOf()->getProject()->isModified()) << "the failed open dropped the modified mark";
  // Closing the window still asks.
  CMessageAnswer cancel("The changes have not been saved!", GTK_RESPONSE_CANCEL);
  mainWindow()->Close();
  ASSERT_TRUE(waitFor([&] { return cancel.isAnswered(); }));
  EXPECT_NE(cancel.getText().find("The changes have not been saved!"), std::string::npos) << cancel.getText();
  EXPECT_TRUE(mainWindow() && mainWindow()->IsShown());
}

TEST_F(StandAloneMissingStartFile, ItsNameAndCauseAreToldThenTheEmptyProjectShows) {
  const fs::path missing = folder / "nosuch.cedprj";
  CMessageAnswer told(missing.string(), GTK_RESPONSE_OK);
  startProgram(wxString::FromUTF8(missing.string()), wxString());
  EXPECT_TRUE(told.isAnswered());
  EXPECT_EQ(told.getText(), "The project " + missing.string() + " could not be opened: No such file or directory");
  EXPECT_TRUE(wizardOf()->getProject()->getPath().empty());
}

} // namespace
