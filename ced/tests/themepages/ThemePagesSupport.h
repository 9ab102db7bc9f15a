/*
 * Gives the theme page tests their shared ground: helpers that build set files and disc items, a
 * fixture that starts the application and empties the templates folder, and a wizard that answers
 * from memory. Set files are written through the real classes and saved to disk, so tests load
 * them the way the program does. The fixture starts the application once per suite, while the
 * folder, the recorded messages and the manager's templates are reset before each test. The menu
 * helpers read a menu's entries and send its commands without opening it.
 */
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "ced/app/CApp.h"
#include "ced/binding/CItemBinder.h"
#include "ced/document/CItem.h"
#include "ced/document/CTemplate.h"
#include "ced/document/CTemplateManager.h"
#include "ced/document/CTheme.h"
#include "ced/format/CSheetItemFormat.h"
#include "ced/format/ItemTypes.h"
#include "graphics/elements/CDrawingElements.h"
#include "wizardwidgets/WidgetTestSupport.h"

namespace themepagestest {

namespace fs = std::filesystem;

inline veko::P<graphics::CGraphicRectangle> rectangle(double x) {
  return veko::makeP<graphics::CGraphicRectangle>(graphics::CRectD(x, 5, 20, 10), *wxBLACK_PEN, *wxWHITE_BRUSH);
}

// The first design of the set for that type, unfolded.
template <class Set>
veko::P<ced::CItemBase> designOf(Set& set, int itemType) {
  // Folded designs are passed over even when their type matches. The result is null when no
  // unfolded design has the type.
  for (int i = 0; i < set.getItemCount(); ++i) {
    veko::P<ced::CItemBase> item = set.getItem(i);
    if (item->getItemType() == itemType && !item->isFolded()) return item;
  }
  return nullptr;
}

// A theme or template file whose designs of the given types hold count
// rectangles each.
template <class Set>
wxString writeSet(const fs::path& path, std::initializer_list<int> itemTypes, int count = 2) {
  veko::P<Set> set = veko::makeP<Set>();
  for (int type : itemTypes) {
    // The result is used unchecked, so each type passed in must have an unfolded design in a newly
    // made set.
    veko::P<ced::CItemBase> design = designOf(*set, type);
    // Rectangles are 20 wide and start 10 apart: the default two cover x 0 to 20 and 10 to 30. A
    // count of 0 leaves the design empty.
    for (int i = 0; i < count; ++i) design->getDocument()->addElement(rectangle(10.0 * i).get());
  }
  fs::create_directories(path.parent_path());
  const wxString file = wxString::FromUTF8(path.string());
  set->save(file);
  return file;
}

// The format is set before the elements are added. They start at x 50, 51 and so on, away from the
// 0 and 10 that writeSet uses by default, which helps to tell an item's own elements from a
// design's.
inline veko::P<ced::CItem> discItem(int elements = 1) {
  veko::P<ced::CItem> item = ced::createItem();
  veko::P<ced::CSheetItemFormat> format = ced::CSheetItemFormat::NewInstance(ced::ItemTypeDisc);
  format->setWidth(120);
  format->setHeight(120);
  item->setFormat(format.get());
  for (int i = 0; i < elements; ++i) item->getDocument()->addElement(rectangle(50.0 + i).get());
  return item;
}

// The elements a design brought in.
inline int designElements(graphics::CGraphicContainer* container) {
  int count = 0;
  // Only direct children are counted; elements inside a nested container are not looked at.
  for (int i = 0; i < container->getElementCount(); ++i) count += container->getElement(i)->isTagSet("theme");
  return count;
}

// The pointers are plain and keep nothing alive: use them only while the elements exist, or just
// to compare identity.
inline std::vector<graphics::CGraphicElement*> elementsOf(graphics::CGraphicContainer* container) {
  std::vector<graphics::CGraphicElement*> list;
  for (int i = 0; i < container->getElementCount(); ++i) list.push_back(container->getElement(i).get());
  return list;
}

// The application over a folder of its own, with the real item binder,
// message boxes recorded, and an empty user templates folder per test.
class ThemePagesTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    root = widgettest::startApplication("ced-themepages");
    const fs::path skin = root / "skins" / "default";
    widgettest::writePicture(skin / "theme_empty_thumb.PNG", 128, 96, wxColour(220, 220, 220));
    for (const char* name : {"24x24_Open.png", "24x24_Save.png", "32x32_dlc.png"}) widgettest::writePicture(skin / name, 24, 24, *wxBLUE);
    ced::installItemBinder();
  }
  void SetUp() override {
    widgettest::messageBoxes()->clear();
    widgettest::messageBoxes()->answer = wxID_OK;
    // The manager keeps the folder it was first given: the application's.
    templates = fs::path(ced::CApp::getInstance()->getUserTemplatesFolder().GetPath().utf8_string());
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing; creating the folder below
    // still throws when it fails.
    fs::remove_all(templates, ignored);
    fs::create_directories(templates);
    // Has to follow the emptying, since the manager is one shared instance and would still hold
    // the previous test's templates.
    reloadTemplates();
  }
  void TearDown() override {
    // Puts the real binder back, so a test may install another one without affecting the next.
    ced::installItemBinder();
    wxTheApp->ProcessPendingEvents();
    // Idle processing deletes windows queued by Destroy(), so a derived fixture destroys its
    // windows before calling this.
    wxTheApp->ProcessIdle();
  }
  // DirName takes the whole path as a directory; a plain wxFileName would read the last part as a
  // file name.
  static wxFileName folder(const fs::path& path) { return wxFileName::DirName(wxString::FromUTF8(path.string())); }
  static void reloadTemplates() { ced::CTemplateManager::getInstance()->loadTemplates(); }
  static std::string utf8(const wxString& text) { return text.utf8_string(); }

  // One variable for all fixtures derived from this class, set again as each suite starts.
  static inline fs::path root;
  fs::path templates;
};

} // namespace themepagestest

#include "ced/wizard/core/CWizard.h"

namespace themepagestest {

// A wizard without windows: options, file choices and help are the test's.
class CTestWizard : public ced::CWizard {
public:
  CTestWizard() : CWizard(0) {}
  wxWindow* getFrameWindow() override { return nullptr; }
  veko::P<ced::IDisc> getDisc() override { return nullptr; }
  void showHelp(const wxString& topic) override { helpTopics.push_back(topic.utf8_string()); }
  wxArrayString selectFiles(wxWindow*, const wxString& caption, const wxString& wildcard, const wxString&,
                            bool multiple) override {
    // A caption "Open" with wildcard "*.x" is noted as "Open|*.x", with "|multiple" added when
    // several files may be chosen.
    selections.push_back(caption.utf8_string() + "|" + wildcard.utf8_string() + (multiple ? "|multiple" : ""));
    return files;
  }
  std::vector<std::string> helpTopics;
  std::vector<std::string> selections;
  // Set by the test before the call; empty otherwise, so selectFiles then returns no files.
  wxArrayString files;
};

// The ids and labels of a menu's entries, 0 for a separator.
inline std::vector<std::pair<int, std::string>> entries(wxMenu& menu) {
  // Labels come without mnemonics and shortcuts: "&Open\tCtrl+O" reads "Open". Submenus are not
  // entered.
  std::vector<std::pair<int, std::string>> list;
  for (wxMenuItem* item : menu.GetMenuItems())
    list.emplace_back(item->IsSeparator() ? 0 : item->GetId(), item->GetItemLabelText().utf8_string());
  return list;
}

// The handlers have run by the time this returns. The result of ProcessEvent is dropped, so an id
// that nobody handles passes silently and the test must check the effect.
inline void command(wxWindow* window, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(event);
}

} // namespace themepagestest
