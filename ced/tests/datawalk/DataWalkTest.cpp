// What the stand-alone cover editor keeps of a user's data, driven through
// the real controls with XTest on a display of the test's own with openbox:
// every change that the project file keeps marks the project (the title's
// "*", the question at Quit), a theme saved in the theme editor is listed
// and opens again, imported files bring their front covers and lengths, and
// a table of contents follows the content. The program runs in the test's
// process, as the program's start does it, so the test finds its controls.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "ced/content/CContent.h"
#include "ced/content/CContentItem.h"
#include "ced/document/CDocument.h"
#include "ced/document/CItem.h"
#include "ced/document/CProject.h"
#include "ced/document/CTemplateManager.h"
#include "ced/format/CDocumentFormat.h"
#include "ced/format/CFormatsManager.h"
#include "ced/printpage/CPrintPanel.h"
#include "ced/print/CPrintoutDocument.h"
#include "ced/themeeditor/CThemeFrame.h"
#include "ced/themepages/CEditorPanelItem.h"
#include "ced/themepages/CTemplateList.h"
#include "ced/themepages/CThemeList.h"
#include "ced/wizard/content/CContentGridTable.h"
#include "ced/wizard/content/CContentPanel.h"
#include "graphics/elements/shape/CGraphicShape.h"
#include "graphics/elements/table/CGraphicTable.h"
#include "graphics/elements/text/CGraphicText.h"
#include "support/ManagedDisplay.h"
#include "support/PrintedPixels.h"
#include "support/ProjectArchive.h"
#include "support/ProgramWalk.h"
#include "support/TagFixtures.h"
#include "support/WxMessageDialogs.h"
#include "support/WxScreenshot.h"
#include "support/WxUserInput.h"

namespace {

namespace fs = std::filesystem;
using namespace cedwalk;
using filetag::test::AudioKind;

const auto* displayEnvironment = ::testing::AddGlobalTestEnvironment(new wxtest::ManagedDisplay(1280, 1024));
const auto* wxEnvironment = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

constexpr int TargetJewelCase = 3;
constexpr int ID3Other = 0;
constexpr int ID3FrontCover = 3;
constexpr const char* ChangesQuestion = "The changes have not been saved!";

// A picture of one colour, in the file format given.
std::string pictureBytes(const wxColour& colour, wxBitmapType type) {
  wxImage image(48, 48);
  image.SetRGB(wxRect(0, 0, 48, 48), colour.Red(), colour.Green(), colour.Blue());
  wxMemoryOutputStream out;
  EXPECT_TRUE(image.SaveFile(out, type));
  std::string bytes(size_t(out.GetLength()), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

std::string pngOf(const wxColour& colour) { return pictureBytes(colour, wxBITMAP_TYPE_PNG); }

// Whether a colour is near another, as scaling leaves it.
bool near(const wxColour& a, const wxColour& b) {
  return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue()) < 90;
}

int countNamed(wxXmlNode* node, const wxString& name) {
  int count = 0;
  for (wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext())
    count += (child->GetName() == name) + countNamed(child, name);
  return count;
}

std::string cellText(graphics::CGraphicTable& table, int column, int row) {
  veko::P<graphics::CGraphicTable::CCell> cell = table.getCell(column, row);
  return cell && cell->getRichTextBuffer() ? cell->getRichTextBuffer()->GetText().utf8_string() : std::string();
}

// A window of the program's other than its frame that has an OK button or
// the wizard widgets' OK.
wxWindow* shownDialogWithOk() {
  for (wxWindow* window : wxTopLevelWindows)
    if (window != mainWindow() && window->IsShown() && (window->FindWindow(wxID_OK) || window->FindWindow("OkButton")))
      return window;
  return nullptr;
}

wxWindow* okButtonOf(wxWindow* window) {
  wxWindow* ok = window->FindWindow(wxID_OK);
  return ok ? ok : window->FindWindow("OkButton");
}

// A copy of a file of the kind whose tag holds the title, lasting the
// seconds given (a quarter of a second for 0).
fs::path titledSong(const fs::path& folder, AudioKind kind, const std::string& stem, const std::string& title,
                    double seconds = 0) {
  fs::path path;
  if (seconds > 0) {
    path = folder / (stem + filetag::test::extensionOf(kind));
    filetag::test::encodeAudio(path.string(), kind, seconds);
  } else {
    path = filetag::test::copyOfAudio(folder.string(), kind, stem);
  }
  TagLib::FileRef file(path.c_str(), false);
  EXPECT_FALSE(file.isNull()) << path;
  if (file.isNull()) return path;
  file.tag()->setTitle(TagLib::String(title, TagLib::String::UTF8));
  file.tag()->setArtist("The Testers");
  EXPECT_TRUE(file.save()) << path;
  return path;
}

// The middle of a tool of a frame's tool bar on the screen.
wxPoint toolMiddle(wxToolBar* tools, int id) {
  GtkWidget* bar = tools ? tools->GetHandle() : nullptr;
  while (bar && !GTK_IS_TOOLBAR(bar) && GTK_IS_BIN(bar)) bar = gtk_bin_get_child(GTK_BIN(bar));
  const int position = tools ? tools->GetToolPos(id) : -1;
  if (!bar || !GTK_IS_TOOLBAR(bar) || position < 0) return wxDefaultPosition;
  GtkWidget* item = GTK_WIDGET(gtk_toolbar_get_nth_item(GTK_TOOLBAR(bar), position));
  GtkWidget* top = item ? gtk_widget_get_toplevel(item) : nullptr;
  int x = 0, y = 0, left = 0, up = 0;
  if (!top || !gtk_widget_translate_coordinates(item, top, gtk_widget_get_allocated_width(item) / 2,
                                                gtk_widget_get_allocated_height(item) / 2, &x, &y))
    return wxDefaultPosition;
  gdk_window_get_origin(gtk_widget_get_window(top), &left, &up);
  return wxPoint(left + x, up + y);
}

// The labels of a menu bar's submenu, found by its label.
std::vector<std::string> submenuLabels(wxMenuBar* bar, const wxString& label) {
  std::vector<std::string> labels;
  for (size_t m = 0; bar && m < bar->GetMenuCount(); ++m)
    for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
      if (!item->IsSubMenu() || item->GetItemLabelText() != label) continue;
      for (wxMenuItem* entry : item->GetSubMenu()->GetMenuItems())
        labels.push_back(entry->GetItemLabelText().utf8_string());
    }
  return labels;
}


// The helpers are public: the tables of cases call them.
class DataWalk : public CProgramWalk {
public:
  DataWalk() : CProgramWalk("ced-datawalk") {}
  using CProgramWalk::goTo;
  using CProgramWalk::next;
  using CProgramWalk::person;
  using CProgramWalk::startProgram;
  using CProgramWalk::tick;
  using CProgramWalk::folder;
  void endProgram() {
    ced::CApp::getInstance()->releaseStandAlone();
    settle();
  }
  // The Back button's key, then the page before.
  void back() {
    const int at = wizardOf()->getCurrentPageIndex();
    person.key('B', wxMOD_ALT);
    ASSERT_TRUE(waitFor([at] { return wizardOf()->getCurrentPageIndex() != at; }));
    settle();
  }
  ced::CContentPanel* contentPage() { return dynamic_cast<ced::CContentPanel*>(wizardOf()->getCurrentPage()); }
  ced::CEditorPanelItem* designItem() { return dynamic_cast<ced::CEditorPanelItem*>(wizardOf()->getCurrentPage()); }
  graphics::components::CEditor* editor() { return designItem()->getEditorView(); }
  int rows() { return contentPage()->getGrid()->GetNumberRows(); }

  // An entry of the import menu, then the file dialog answered with the path.
  void importThrough(const wxString& entry, const fs::path& path) {
    ced::CContentPanel* page = contentPage();
    ASSERT_NE(page, nullptr);
    const int before = rows();
    CFileDialogAnswer fileDialog(path.string());
    wxButton* import = findNamed<wxButton>(mainWindow(), "ImportButton");
    ASSERT_NE(import, nullptr);
    CMenuChoice choice(import, entry);
    person.click(import);
    ASSERT_TRUE(waitFor([&] { return choice.isChosen(); })) << entry.utf8_string();
    ASSERT_TRUE(waitFor([&] { return fileDialog.isAnswered(); })) << entry.utf8_string();
    ASSERT_TRUE(waitFor([&] { return rows() > before && !page->getStatusFrame(); })) << entry.utf8_string();
    settle();
  }
  void importFiles(const std::vector<fs::path>& paths) {
    for (const fs::path& path : paths) {
      importThrough("From files", path);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  // The menu entry of a screen button of the design page; a dialog the
  // element asks for is accepted as it stands.
  void insertThrough(int button, const wxString& entry) {
    CWhenShown dialog(shownDialogWithOk, [this](wxWindow* window) {
      settle();
      person.click(okButtonOf(window));
    });
    CProgramWalk::insertThrough(designItem(), button, entry);
  }
  void doubleClickAt(const wxPoint& screen) { person.doubleClickAt(screen); }
  // A row of an icon list, as a person double clicks it.
  void activateRow(wxListCtrl* list, long row) {
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->GetItemCount(), row);
    list->EnsureVisible(row);
    settle();
    wxRect place;
    ASSERT_TRUE(list->GetItemRect(row, place, wxLIST_RECT_ICON));
    doubleClickAt(list->ClientToScreen(place.GetPosition() + wxPoint(place.width / 2, place.height / 2)));
  }
  // The side notebook's tab of the window, clicked.
  void showTabOf(wxWindow* page) {
    for (wxWindow* w = page; w && w->GetParent(); w = w->GetParent()) {
      auto* book = dynamic_cast<wxNotebook*>(w->GetParent());
      if (!book) continue;
      const int index = book->FindPage(w);
      ASSERT_NE(index, wxNOT_FOUND);
      if (book->GetSelection() == index) return;
      GtkWidget* tab = gtk_notebook_get_tab_label(GTK_NOTEBOOK(book->GetHandle()),
                                                  gtk_notebook_get_nth_page(GTK_NOTEBOOK(book->GetHandle()), index));
      ASSERT_NE(tab, nullptr);
      person.clickAt(wxtest::widgetMiddle(tab));
      ASSERT_TRUE(waitFor([&] { return book->GetSelection() == index; }));
      settle();
      return;
    }
  }

  static wxString frameTitle() {
    auto* frame = dynamic_cast<wxTopLevelWindow*>(mainWindow());
    return frame ? frame->GetTitle() : wxString();
  }
  bool titleMarked() { return frameTitle().EndsWith(" *]"); }
  // The mark shows in the title, and Quit asks before anything is lost:
  // Cancel keeps the program with the change.
  void expectMarkedAndQuitAsks(const std::string& what) {
    EXPECT_TRUE(waitFor([&] { return wizardOf()->getProject()->isModified(); }, std::chrono::seconds(10))) << what;
    EXPECT_TRUE(titleMarked()) << what << ": " << frameTitle().utf8_string();
    wxtest::MessageDialogAnswer cancel(GTK_RESPONSE_CANCEL);
    wxWeakRef<wxWindow> frame(mainWindow());
    person.click(findNamed<wxButton>(mainWindow(), "QuitButton"));
    EXPECT_TRUE(waitFor([&] { return cancel.wasAsked(); }, std::chrono::seconds(20))) << what << ": Quit asked nothing";
    EXPECT_NE(cancel.question().find(ChangesQuestion), std::string::npos) << what << ": " << cancel.question();
    settle();
    EXPECT_TRUE(frame && frame->IsShown()) << what;
  }

};

// A project as it was saved before: a jewel case whose front holds a
// rectangle and a text, three titled entries (the first from a FLAC whose
// picture is typed "Other"), and a template made from its designs.
class ChangeWalk : public DataWalk {
public:
  void SetUp() override {
    DataWalk::SetUp();
    const fs::path music = folder / "music";
    flac = filetag::test::copyOfAudio(music.string(), AudioKind::Flac, "first");
    filetag::test::addPicture(flac.string(), AudioKind::Flac, pngOf(*wxBLUE), "image/png", ID3Other);
    other = filetag::test::copyOfAudio(music.string(), AudioKind::Flac, "other");
    const fs::path list = music / "list.m3u";
    std::ofstream(list) << other.string() << "\n";
    playlist = list;
    text = music / "titles.txt";
    std::ofstream(text) << "Typed one\nTyped two\n";

    // The program knows the paper formats once it started.
    startProgram();
    veko::P<ced::CProject> project = ced::createProject();
    veko::P<ced::CContent> content = project->getContent();
    content->setTitle("Saved disc");
    content->setType(ced::ContentAudio);
    for (const char* title : {"First", "Second", "Third"}) {
      auto entry = veko::makeP<ced::CContentItem>();
      entry->setType(ced::ContentAudio);
      entry->setTitle(title);
      if (content->getItemCount() == 0) entry->setFileName(wxFileName(wxString::FromUTF8(flac.string())));
      content->addItem(entry.get());
    }
    ced::CFormatsManager* formats = ced::CFormatsManager::getInstance();
    ced::CDocumentFormat* jewel = nullptr;
    for (int i = 0; i < formats->getFormatCount() && !jewel; ++i)
      if (formats->getFormat(i)->hasItemForTarget(TargetJewelCase)) jewel = formats->getFormat(i).get();
    ASSERT_NE(jewel, nullptr);
    veko::P<ced::CDocument> document = project->getDocument(TargetJewelCase);
    document->setUsed(true);
    document->setFormat(jewel);
    veko::P<graphics::CGraphicDocument> front = document->getItem(0)->getDocument();
    const graphics::CRectD box = front->getContentBox();
    front->addElement(veko::makeP<graphics::CGraphicShape>(
                          graphics::CRectD(box.x + box.width * 0.1, box.y + box.height * 0.6, box.width * 0.3,
                                           box.height * 0.2),
                          *wxBLACK_PEN, *wxWHITE_BRUSH)
                          .get());
    auto words = veko::makeP<graphics::CGraphicText>();
    words->setText("Words", false);
    words->setSize(graphics::CPointD(box.width * 0.5, box.height * 0.15));
    words->setTopLeft(box.x + box.width * 0.1, box.y + box.height * 0.1);
    front->addElement(words.get());
    saved = folder / "saved.cedprj";
    project->save(wxString::FromUTF8(saved.string()), false);
    const fs::path templates(ced::CApp::getInstance()->getUserTemplatesFolder().GetPath().utf8_string());
    fs::create_directories(templates);
    project->saveAsTemplate(wxString::FromUTF8((templates / "Kept.cedtpl").string()));
    // As the next start of the program finds it.
    ced::CTemplateManager::getInstance()->loadTemplates();
    endProgram();
  }
  // The saved project as the program opens it at its start, unchanged.
  void startSaved() {
    startProgram(wxString::FromUTF8(saved.string()));
    ASSERT_FALSE(wizardOf()->getProject()->isModified());
    ASSERT_FALSE(titleMarked()) << frameTitle().utf8_string();
  }
  // The first element of the design page of that type.
  graphics::CGraphicElement* elementOf(int type) {
    veko::P<graphics::CGraphicContainer> document = editor()->getDocument();
    for (int i = 0; i < document->getElementCount(); ++i)
      if (document->getElement(i)->getType() == type) return document->getElement(i).get();
    return nullptr;
  }
  wxPoint middleOf(graphics::CGraphicElement* element) {
    const graphics::CRectD r = element->getBoundingRect();
    return onScreen(editor(), graphics::CPointD(r.x + r.width * 0.3, r.y + r.height * 0.3));
  }

  fs::path flac, other, playlist, text, saved;
};

struct SChange {
  const char* what;
  std::function<void(ChangeWalk&)> change;
};

void runChanges(ChangeWalk& walk, const std::vector<SChange>& changes,
                const std::function<void(ChangeWalk&)>& toPage) {
  for (const SChange& c : changes) {
    SCOPED_TRACE(c.what);
    walk.startSaved();
    if (::testing::Test::HasFatalFailure()) return;
    toPage(walk);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_FALSE(wizardOf()->getProject()->isModified()) << c.what << ": marked before the change";
    c.change(walk);
    if (::testing::Test::HasFatalFailure()) return;
    walk.expectMarkedAndQuitAsks(c.what);
    walk.endProgram();
  }
}

using ContentChangesMark = ChangeWalk;
using DesignChangesMark = ChangeWalk;
using TargetAndPrintChangesMark = ChangeWalk;

TEST_F(ContentChangesMark, EveryChangeOfTheContentPageMarksTheProjectAndQuitAsks) {
  const std::vector<SChange> changes = {
      {"Import > From files", [](ChangeWalk& w) { w.importThrough("From files", w.other); }},
      {"Import > From playlist file", [](ChangeWalk& w) { w.importThrough("From playlist file", w.playlist); }},
      {"Import > From text file", [](ChangeWalk& w) { w.importThrough("From text file", w.text); }},
      {"Search covers",
       [](ChangeWalk& w) {
         ced::CContentPanel* page = w.contentPage();
         w.person.click(findNamed<wxButton>(mainWindow(), "SearchCoverButton"));
         ASSERT_TRUE(waitFor([&] { return page->getTable()->getEntry(0)->getThumbnail() && !page->getStatusFrame(); }));
       }},
      {"New Row",
       [](ChangeWalk& w) {
         CWhenShown editor(shownDialogWithOk, [&](wxWindow* window) {
           settle();
           w.person.click(okButtonOf(window));
         });
         w.person.click(findNamed<wxButton>(mainWindow(), "NewButton"));
         ASSERT_TRUE(waitFor([&] { return editor.isDone() && w.rows() == 4; }));
       }},
      {"Edit a row by a double click",
       [](ChangeWalk& w) {
         wxGrid* grid = w.contentPage()->getGrid();
         CWhenShown editor(shownDialogWithOk, [&](wxWindow* window) {
           settle();
           auto* title = dynamic_cast<wxTextCtrl*>(window->FindWindow("TitleEdit"));
           ASSERT_NE(title, nullptr);
           w.person.click(title);
           w.person.key('A', wxMOD_CONTROL);
           w.person.type("Renamed");
           w.person.click(okButtonOf(window));
         });
         const wxRect cell = grid->CellToRect(1, 0);
         w.doubleClickAt(grid->GetGridWindow()->ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2)));
         ASSERT_TRUE(waitFor([&] { return editor.isDone() && w.contentPage()->getTable()->getEntry(1)->getTitle() == "Renamed"; }));
       }},
      {"Remove",
       [](ChangeWalk& w) {
         w.person.click(findNamed<wxButton>(mainWindow(), "RemoveButton"));
         ASSERT_TRUE(waitFor([&] { return w.rows() == 2; }));
       }},
      {"Move Down",
       [](ChangeWalk& w) {
         w.person.click(findNamed<wxButton>(mainWindow(), "MoveDownButton"));
         ASSERT_TRUE(waitFor([&] { return w.contentPage()->getTable()->getEntry(1)->getTitle() == "First"; }));
       }},
      {"Clear",
       [](ChangeWalk& w) {
         wxtest::MessageDialogAnswer yes(GTK_RESPONSE_YES);
         w.person.click(findNamed<wxButton>(mainWindow(), "ClearButton"));
         ASSERT_TRUE(waitFor([&] { return yes.wasAsked(); })) << "no question after Clear";
         ASSERT_TRUE(waitFor([&] { return w.rows() == 0; })) << "the rows stay after Yes to: " << yes.question();
       }},
      {"A title typed",
       [](ChangeWalk& w) {
         w.person.click(findNamed<wxTextCtrl>(mainWindow(), "TitleTextCtrl"));
         w.person.type("x");
       }},
      {"Another kind",
       [](ChangeWalk& w) { w.person.click(findNamed<wxWindow>(mainWindow(), "DataRadioButton")); }},
  };
  runChanges(*this, changes, [](ChangeWalk& w) {
    w.next();
    ASSERT_NE(w.contentPage(), nullptr);
    ASSERT_EQ(w.rows(), 3);
  });
}

TEST_F(DesignChangesMark, EveryChangeOfADesignPageMarksTheProjectAndQuitAsks) {
  const std::vector<SChange> changes = {
      {"A theme applied by a double click",
       [](ChangeWalk& w) {
         ced::CThemeList* themes = w.designItem()->getThemeList();
         ASSERT_NE(themes, nullptr);
         w.showTabOf(themes);
         const int before = w.editor()->getDocument()->getElementCount();
         w.activateRow(themes, 0);
         ASSERT_TRUE(waitFor([&] { return w.editor()->getDocument()->getElementCount() != before; }));
       }},
      {"A template applied by a double click",
       [](ChangeWalk& w) {
         ced::CTemplateList* templates = w.designItem()->getTemplateList();
         ASSERT_NE(templates, nullptr);
         w.showTabOf(templates);
         ASSERT_TRUE(waitFor([&] { return templates->GetItemCount() > 0; }));
         const int steps = w.editor()->getHistory()->getCount();
         w.activateRow(templates, 0);
         ASSERT_TRUE(waitFor([&] { return w.editor()->getHistory()->getCount() > steps; }));
       }},
      {"A text inserted", [](ChangeWalk& w) { w.insertThrough(0, "Text"); }},
      {"A rectangle inserted", [](ChangeWalk& w) { w.insertThrough(1, "Rectangle"); }},
      {"An element moved",
       [](ChangeWalk& w) {
         graphics::CGraphicElement* rectangle = w.elementOf(graphics::GraphicTypeShape);
         ASSERT_NE(rectangle, nullptr);
         const graphics::CPointD before = rectangle->getCenter();
         const wxPoint start = onScreen(w.editor(), before), end = start + wxPoint(40, -30);
         w.person.moveTo(start);
         w.person.sim.MouseDown();
         settle();
         for (int s = 1; s <= 5; ++s) w.person.moveTo(start + (end - start) * s / 5);
         w.person.sim.MouseUp();
         settle();
         ASSERT_GT(std::abs(rectangle->getCenter().x - before.x), 1);
       }},
      {"A text edited by a double click",
       [](ChangeWalk& w) {
         graphics::CGraphicElement* words = w.elementOf(graphics::GraphicTypeText);
         ASSERT_NE(words, nullptr);
         CWhenShown dialog([] { return shownTextDialog(); }, [&](wxWindow* window) {
           settle();
           w.person.key('A', wxMOD_CONTROL);
           w.person.type("Other words");
           w.person.click(window->FindWindow(wxID_OK));
         });
         w.doubleClickAt(w.middleOf(words));
         ASSERT_TRUE(waitFor([&] { return dialog.isDone() && !shownTextDialog(); }));
       }},
      {"An element deleted",
       [](ChangeWalk& w) {
         graphics::CGraphicElement* rectangle = w.elementOf(graphics::GraphicTypeShape);
         ASSERT_NE(rectangle, nullptr);
         const int before = w.editor()->getDocument()->getElementCount();
         w.person.clickAt(onScreen(w.editor(), rectangle->getCenter()));
         ASSERT_TRUE(waitFor([&] { return w.editor()->getSelectionCount() == 1; }));
         w.person.key(WXK_DELETE);
         ASSERT_TRUE(waitFor([&] { return w.editor()->getDocument()->getElementCount() == before - 1; }));
       }},
  };
  runChanges(*this, changes, [](ChangeWalk& w) {
    ASSERT_NE(w.goTo<ced::CEditorPanelItem>(), nullptr);
  });
}

TEST_F(TargetAndPrintChangesMark, TicksFormatsAndPrintOptionsMarkTheProjectAndQuitAsks) {
  runChanges(*this, {{"A target ticked", [](ChangeWalk& w) { w.tick("Disc"); }}}, [](ChangeWalk&) {});
  runChanges(*this,
             {{"Print cut marks ticked",
               [](ChangeWalk& w) {
                 auto* marks = findNamed<wxCheckBox>(mainWindow(), "CutmarksCheckbox");
                 ASSERT_NE(marks, nullptr);
                 const bool before = marks->GetValue();
                 w.person.click(marks);
                 ASSERT_TRUE(waitFor([&] { return marks->GetValue() != before; }));
               }}},
             [](ChangeWalk& w) { ASSERT_NE(w.goTo<ced::CPrintPanel>(), nullptr); });
}

// The theme editor's Save names the file with its extension; the theme
// saved is listed in "Open from database", opens again, and the wizard's
// theme list shows it at the next start.
using ThemeSaveWalk = DataWalk;

TEST_F(ThemeSaveWalk, ASavedThemeGetsItsExtensionIsListedAndOpensAgain) {
  ced::CApp::getInstance()->setMode(ced::CApp::ModeThemeEditor);
  startProgram();
  auto* frame = dynamic_cast<ced::CThemeFrame*>(mainWindow());
  ASSERT_NE(frame, nullptr);
  const fs::path themes = folder / "data" / "brindlex" / "dovez-irerid" / "themes";
  // The new theme has no file: the Save tool asks for one; the name is
  // typed without its extension, as a person types it.
  {
    // The dialog opens in the user's themes folder: the name alone.
    CFileDialogAnswer dialog("Mine");
    person.clickAt(toolMiddle(frame->getToolBar(), 11502));
    ASSERT_TRUE(waitFor([&] { return dialog.isAnswered(); }));
  }
  ASSERT_TRUE(waitFor([&] { return fs::exists(themes / "Mine.cedtheme"); })) << "the theme was not saved as Mine.cedtheme";
  EXPECT_FALSE(fs::exists(themes / "Mine"));
  EXPECT_EQ(frame->GetTitle(), "Theme Editor [Mine.cedtheme]");
  EXPECT_EQ(submenuLabels(frame->GetMenuBar(), "Open from database"),
            (std::vector<std::string>{"Mine", "Ocean", "Sunset"}));
  // A new theme, then the saved one again through the Open tool's dialog.
  person.clickAt(toolMiddle(frame->getToolBar(), 11501));
  ASSERT_TRUE(waitFor([&] { return frame->GetTitle() == "Theme Editor [unnamed]"; })) << frame->GetTitle().utf8_string();
  {
    CFileDialogAnswer dialog((themes / "Mine.cedtheme").string());
    person.clickAt(toolMiddle(frame->getToolBar(), 11500));
    ASSERT_TRUE(waitFor([&] { return dialog.isAnswered(); }));
  }
  EXPECT_TRUE(waitFor([&] { return frame->GetTitle() == "Theme Editor [Mine.cedtheme]"; }))
      << frame->GetTitle().utf8_string();
  endProgram();

  // The wizard's theme list at the next start.
  ced::CApp::getInstance()->setMode(ced::CApp::ModeStandAlone);
  startProgram();
  tick("Jewel Case");
  ASSERT_NE(goTo<ced::CEditorPanelItem>(), nullptr);
  ced::CThemeList* list = designItem()->getThemeList();
  ASSERT_NE(list, nullptr);
  std::vector<std::string> shown;
  for (long row = 0; row < list->GetItemCount(); ++row) shown.push_back(list->GetItemText(row).utf8_string());
  // The user's own themes carry a star.
  EXPECT_EQ(shown, (std::vector<std::string>{"Mine *", "Ocean", "Sunset"}));
  settle();
  EXPECT_TRUE(wxtest::saveScreenshot(mainWindow(), "datawalk-theme-list-saved-theme"));
}

// Projects and templates saved under a name typed without the extension
// get it too.
using SaveDialogsWalk = DataWalk;

TEST_F(SaveDialogsWalk, ProjectsAndTemplatesSavedWithoutTheExtensionGetIt) {
  startProgram();
  tick("Jewel Case");
  const fs::path job = folder / "job";
  {
    CFileDialogAnswer dialog(job.string());
    person.key('S', wxMOD_CONTROL);
    ASSERT_TRUE(waitFor([&] { return dialog.isAnswered(); }));
  }
  ASSERT_TRUE(waitFor([&] { return fs::exists(folder / "job.cedprj") && !wizardOf()->getProject()->isModified(); }));
  EXPECT_FALSE(fs::exists(job));
  EXPECT_EQ(wizardOf()->getProject()->getPath(), wxString::FromUTF8((folder / "job.cedprj").string()));
  // The design page's template list: a new template, saved by its Save tool.
  ASSERT_NE(goTo<ced::CEditorPanelItem>(), nullptr);
  ced::CTemplateList* templates = designItem()->getTemplateList();
  ASSERT_NE(templates, nullptr);
  showTabOf(templates);
  const fs::path own(ced::CApp::getInstance()->getUserTemplatesFolder().GetPath().utf8_string());
  {
    // The editor runs modally: what the person does in it goes by timers.
    const auto templateEditor = [] {
      for (wxWindow* window : wxTopLevelWindows)
        if (window != mainWindow() && window->IsShown() && window->GetLabel().StartsWith("Template Editor"))
          return window;
      return static_cast<wxWindow*>(nullptr);
    };
    CFileDialogAnswer dialog("Tpl");
    // Its Save tool once the frame holds the keyboard and has laid the tool
    // out where the frame lies, and the tool holds still there a moment.
    const auto saveTool = [](wxWindow* window) {
      return toolMiddle(dynamic_cast<wxToolBar*>(window->FindWindow("ToolBar")), 11502);
    };
    std::optional<Clock::time_point> ready;
    wxPoint readyAt;
    CWhenShown editor(
        [&]() -> wxWindow* {
          wxWindow* window = templateEditor();
          auto* frame = dynamic_cast<wxTopLevelWindow*>(window);
          if (!frame || !frame->IsActive() || !frame->GetScreenRect().Contains(saveTool(frame))) return nullptr;
          if (!ready || saveTool(frame) != readyAt) {
            ready = Clock::now();
            readyAt = saveTool(frame);
          }
          return Clock::now() - *ready > std::chrono::milliseconds(150) ? window : nullptr;
        },
        [&](wxWindow* window) { person.clickAt(saveTool(window)); });
    CWhenShown saved([&] { return fs::exists(own / "Tpl.cedtpl") ? templateEditor() : nullptr; },
                     [](wxWindow* window) { window->Close(); });
    CMenuChoice choice(templates, "Create a new Template");
    const wxPoint inside = templates->ClientToScreen(wxPoint(templates->GetClientSize().x / 2, templates->GetClientSize().y - 10));
    person.moveTo(inside);
    person.sim.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(waitFor([&] { return choice.isChosen(); }));
    ASSERT_TRUE(waitFor([&] { return editor.isDone() && dialog.isAnswered(); }));
    EXPECT_TRUE(waitFor([&] { return saved.isDone(); })) << "the template was not saved as Tpl.cedtpl";
    EXPECT_TRUE(waitFor([&] { return !templateEditor(); }));
  }
  EXPECT_FALSE(fs::exists(own / "Tpl"));
}

// The picture an imported file shows in its row: the front cover of a FLAC
// and of MP3s with ID3v2.3 and 2.4 tags, the front cover before a picture
// typed "Other", and a picture typed "Other" alone.
using FrontCoverWalk = DataWalk;

TEST_F(FrontCoverWalk, ImportedFilesShowTheirFrontCoversInTheirRows) {
  struct SFile {
    const char* name;
    AudioKind kind;
    int version;
    std::vector<std::pair<int, wxColour>> pictures;
    wxColour shown;
  };
  const wxColour red(230, 20, 20), blue(20, 20, 230), green(20, 200, 20);
  const std::vector<SFile> files = {
      {"flac-front", AudioKind::Flac, 4, {{ID3FrontCover, red}}, red},
      {"mp3-v23-front", AudioKind::Mp3, 3, {{ID3FrontCover, blue}}, blue},
      {"mp3-v24-front", AudioKind::Mp3, 4, {{ID3FrontCover, green}}, green},
      {"flac-other-then-front", AudioKind::Flac, 4, {{ID3Other, blue}, {ID3FrontCover, red}}, red},
      {"flac-other", AudioKind::Flac, 4, {{ID3Other, green}}, green},
  };
  std::vector<fs::path> paths;
  for (const SFile& f : files) {
    const fs::path path = titledSong(folder / "music", f.kind, f.name, f.name);
    for (const auto& [type, colour] : f.pictures)
      filetag::test::addPicture(path.string(), f.kind, pngOf(colour), "image/png", type, f.version);
    paths.push_back(path);
  }
  startProgram();
  tick("Jewel Case");
  next();
  ASSERT_NE(contentPage(), nullptr);
  importFiles(paths);
  ASSERT_EQ(rows(), int(files.size()));
  wxGrid* grid = contentPage()->getGrid();
  mainWindow()->SetSize(wxSize(900, 800));
  settle();
  EXPECT_TRUE(wxtest::saveScreenshot(mainWindow(), "datawalk-content-front-covers"));
  const wxImage cells = wxtest::screenImage(grid->GetGridWindow());
  ASSERT_TRUE(cells.IsOk());
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].name);
    ced::CContentItem* entry = contentPage()->getTable()->getEntry(int(i));
    ASSERT_NE(entry->getThumbnail(), nullptr) << "the row shows the default picture";
    if (!grid->IsVisible(int(i), 0, true)) continue;
    // The middle of the row's picture box, as the screen shows it.
    const wxRect cell = grid->CellToRect(int(i), 0);
    const wxPoint box = grid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(cell.height / 2, cell.height / 2);
    ASSERT_TRUE(wxRect(0, 0, cells.GetWidth(), cells.GetHeight()).Contains(box));
    const wxColour seen(cells.GetRed(box.x, box.y), cells.GetGreen(box.x, box.y), cells.GetBlue(box.x, box.y));
    EXPECT_TRUE(near(seen, files[i].shown)) << seen.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
  }
}

// A photo taken with the camera on its side: stored lying, left half red
// and right half blue, with EXIF orientation 6 (turn a quarter clockwise
// to view). Imported from files, its row shows it standing: red above
// blue, higher than wide.
using PictureFileWalk = DataWalk;

TEST_F(PictureFileWalk, AnImportedPhotoShowsUprightByItsExifOrientation) {
  wxImage lying(96, 48);
  lying.SetRGB(wxRect(0, 0, 48, 48), 230, 20, 20);
  lying.SetRGB(wxRect(48, 0, 48, 48), 20, 20, 230);
  wxMemoryOutputStream out;
  ASSERT_TRUE(lying.SaveFile(out, wxBITMAP_TYPE_JPEG));
  std::string jpeg(size_t(out.GetLength()), '\0');
  out.CopyTo(jpeg.data(), jpeg.size());
  // An APP1 segment after the start marker: a little-endian TIFF block
  // with the one entry Orientation (0x0112, SHORT) = 6.
  const std::string tiff = std::string("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 26);
  const std::string payload = std::string("Exif\0\0", 6) + tiff;
  const size_t length = payload.size() + 2;
  const std::string segment =
      std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xff) + payload;
  const fs::path photo = folder / "pictures" / "standing.jpg";
  fs::create_directories(photo.parent_path());
  std::ofstream(photo, std::ios::binary) << jpeg.substr(0, 2) + segment + jpeg.substr(2);
  startProgram();
  tick("Jewel Case");
  next();
  ASSERT_NE(contentPage(), nullptr);
  importFiles({photo});
  ASSERT_EQ(rows(), 1);
  const wxImage* thumbnail = contentPage()->getTable()->getEntry(0)->getThumbnail();
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->GetSize(), wxSize(128, 256));
  settle();
  EXPECT_TRUE(wxtest::saveScreenshot(mainWindow(), "datawalk-content-upright-photo"));
  wxGrid* grid = contentPage()->getGrid();
  const wxImage cells = wxtest::screenImage(grid->GetGridWindow());
  ASSERT_TRUE(cells.IsOk());
  // The row's picture box, a square at the start of the row.
  const wxRect cell = grid->CellToRect(0, 0);
  const wxPoint box = grid->CalcScrolledPosition(cell.GetPosition());
  const auto seen = [&](int x, int y) {
    const wxPoint at = box + wxPoint(x, y);
    EXPECT_TRUE(wxRect(0, 0, cells.GetWidth(), cells.GetHeight()).Contains(at));
    return wxColour(cells.GetRed(at.x, at.y), cells.GetGreen(at.x, at.y), cells.GetBlue(at.x, at.y));
  };
  const wxColour above = seen(cell.height / 2, cell.height / 4);
  const wxColour below = seen(cell.height / 2, cell.height * 3 / 4);
  EXPECT_TRUE(near(above, wxColour(230, 20, 20))) << above.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
  EXPECT_TRUE(near(below, wxColour(20, 20, 230))) << below.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
}

// Imported tracks carry their lengths into the list and into the Duration
// column of a table of contents.
using DurationWalk = DataWalk;

TEST_F(DurationWalk, ImportedTracksCarryTheirLengthsIntoTheTableOfContents) {
  const fs::path shortOne = titledSong(folder / "music", AudioKind::Flac, "four", "Four seconds", 4);
  const fs::path longOne = titledSong(folder / "music", AudioKind::Flac, "long", "Sixty-five seconds", 65);
  startProgram();
  tick("Jewel Case");
  next();
  importFiles({shortOne, longOne});
  ASSERT_EQ(rows(), 2);
  const double seconds[] = {4, 65};
  for (int row = 0; row < 2; ++row) {
    ced::CContentItem* entry = contentPage()->getTable()->getEntry(row);
    EXPECT_TRUE(entry->hasValue(ced::CContentItem::HasDuration)) << row;
    EXPECT_NEAR(entry->getDuration(), seconds[row], 0.1) << row;
  }
  EXPECT_TRUE(wxtest::saveScreenshot(mainWindow(), "datawalk-content-durations"));
  next();
  ASSERT_NE(designItem(), nullptr);
  insertThrough(2, "Table of Contents");
  auto* table = dynamic_cast<graphics::CGraphicTable*>(
      editor()->getDocument()->getElement(editor()->getDocument()->getElementCount() - 1).get());
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->getRowCount(), 3);
  int duration = -1;
  for (int c = 0; c < table->getColumnCount(); ++c)
    if (table->getColumn(c)->getName() == "$item-duration") duration = c;
  ASSERT_GE(duration, 0);
  EXPECT_EQ(cellText(*table, duration, 1), "0:04");
  EXPECT_EQ(cellText(*table, duration, 2), "1:05");
  settle();
  EXPECT_TRUE(wxtest::saveScreenshot(mainWindow(), "datawalk-design-toc-durations"));
}

// A table of contents made with seven tracks takes in an eighth imported
// later: on the design page, in the saved project and in the print.
using TableOfContentsWalk = DataWalk;

TEST_F(TableOfContentsWalk, ATableOfContentsTakesInATrackImportedLater) {
  std::string list;
  for (int i = 1; i <= 7; ++i)
    list += titledSong(folder / "music", AudioKind::Mp3, "song" + std::to_string(i), "Track " + std::to_string(i)).string() + "\n";
  std::ofstream(folder / "music" / "seven.m3u") << list;
  const fs::path eighth = titledSong(folder / "music", AudioKind::Flac, "song8", "Track 8");
  const fs::path pdf = folder / "sheet.pdf";
  startProgram(wxString(), wxString::FromUTF8(pdf.string()));
  tick("Jewel Case");
  next();
  importThrough("From playlist file", folder / "music" / "seven.m3u");
  ASSERT_EQ(rows(), 7);
  next();
  ASSERT_NE(designItem(), nullptr);
  const int designIndex = wizardOf()->getCurrentPageIndex();
  insertThrough(2, "Table of Contents");
  veko::P<graphics::CGraphicElement> element =
      editor()->getDocument()->getElement(editor()->getDocument()->getElementCount() - 1);
  auto* table = dynamic_cast<graphics::CGraphicTable*>(element.get());
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->getRowCount(), 1 + 7);

  // Back to the content, the eighth track, and on to the design again.
  back();
  ASSERT_NE(contentPage(), nullptr);
  importThrough("From files", eighth);
  ASSERT_EQ(rows(), 8);
  while (wizardOf()->getCurrentPageIndex() < designIndex) next();
  ASSERT_NE(designItem(), nullptr);
  EXPECT_EQ(table->getRowCount(), 1 + 8);
  int title = -1;
  for (int c = 0; c < table->getColumnCount(); ++c)
    if (table->getColumn(c)->getName() == "$item-title") title = c;
  ASSERT_GE(title, 0);
  EXPECT_EQ(cellText(*table, title, 8), "Track 8");
  // The table is as tall as its rows: the eighth lies inside it.
  EXPECT_LE(table->getLaidOutSize().y, table->getSize().y + 0.5);
  settle();
  EXPECT_TRUE(wxtest::saveScreenshot(mainWindow(), "datawalk-design-toc-eighth-track"));

  // The saved project holds the row.
  const fs::path project = folder / "eight.cedprj";
  {
    CFileDialogAnswer dialog(project.string());
    person.key('S', wxMOD_CONTROL);
    ASSERT_TRUE(waitFor([&] { return dialog.isAnswered(); }));
    ASSERT_TRUE(waitFor([&] { return fs::exists(project) && !wizardOf()->getProject()->isModified(); }));
  }
  std::unique_ptr<wxXmlDocument> xml = projectXml(project);
  ASSERT_TRUE(xml);
  wxString saved;
  {
    wxStringOutputStream out(&saved);
    xml->Save(out);
  }
  EXPECT_NE(saved.Find("Track 8"), wxNOT_FOUND);
  // The table's rows: the header and eight entries, each kept once.
  EXPECT_EQ(countNamed(xml->GetRoot(), "row"), 1 + 8) << "rows of the tables in project.xml";

  // The printed sheet holds the table's header and eight lines.
  const veko::P<graphics::CGraphicContainer> design = editor()->getDocument();
  const graphics::CRectD place = table->getBoundingRect();
  ced::CPrintPanel* print = goTo<ced::CPrintPanel>();
  ASSERT_NE(print, nullptr);
  std::vector<wxButton*> buttons;
  for (wxButton* button : print->getPrintButtons())
    if (button->IsShown()) buttons.push_back(button);
  ASSERT_EQ(int(buttons.size()), print->getPrintout()->getSheetCount());
  bool found = false;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const ced::CPrintoutSheet& sheet = *print->getPrintout()->getSheet(int(i));
    veko::P<ced::CPrintoutItem> front;
    for (int q = 0; q < sheet.getItemCount() && !front; ++q) {
      const veko::P<ced::CPrintoutItem>& item = sheet.getItem(q);
      if (!item->isEmpty() && item->getDesign() && item->getDesign()->getDocument() == design.get()) front = item;
    }
    if (!front) continue;
    found = true;
    // A new printer's first print asks for its adjustment: accepted as it stands.
    CWhenShown adjustment(shownDialogWithOk, [this](wxWindow* window) {
      settle();
      person.click(okButtonOf(window));
    });
    fs::remove(pdf);
    person.click(buttons[i]);
    ASSERT_TRUE(waitFor([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0 && !wxIsBusy(); }));
    settle();
    constexpr int Dpi = 150;
    const fs::path pixels = folder / "sheet";
    const std::string render =
        "pdftoppm -r " + std::to_string(Dpi) + " -png -singlefile '" + pdf.string() + "' '" + pixels.string() + "'";
    ASSERT_EQ(std::system(render.c_str()), 0) << render;
    wxImage page;
    ASSERT_TRUE(page.LoadFile(wxString::FromUTF8(pixels.string() + ".png"), wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(wxtest::saveScreenshot(page, "datawalk-printed-toc-eighth-track"));
    const auto px = [](double mm) { return int(mm / 25.4 * Dpi + 0.5); };
    const double left = front->getPlace()->getLeftDistance(), top = front->getPlace()->getTopDistance();
    const wxRect area(px(left + place.x), px(top + place.y), std::max(1, px(place.width)), std::max(1, px(place.height)));
    EXPECT_EQ(inkBands(page, area), 1 + 8) << "lines of the table on sheet " << i;
  }
  EXPECT_TRUE(found) << "no sheet holds the front";
}

} // namespace
